/*
 * Drives the input listener from device state through to the messages a focused control receives.
 * The fixture registers an SDL-backed keyboard, a mouse and a character device with one manager,
 * subscribes the listener to that manager's context, and focuses a sink that logs messages as
 * text. A test sets device values or pushes SDL key events and then runs a frame: polling comes
 * first, and the controllers that repeat held keys run after it. Assertions compare the shared
 * log, which is cleared once preparatory input has been delivered.
 */
#include "kx/input_system/InputDeviceManager.h"
#include "kx/input_system_pc/DXKeyboardInputDevice.h"
#include "kx/input_system_pc/WinKeyboardInputDevice.h"
#include "kx/input_system_pc/WinMouseInputDevice.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/MessageRepeaterController.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/user_interface_pc/WindowsUserInterfaceInputEventListener.h"
#include "platform/input/KeyboardState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using kx::mathematics::Vector2f;
using kx::user_interface::BaseControl;
using kx::user_interface::Message;
using kx::user_interface::UserInterfaceContext;
using kx::user_interface_pc::WindowsUserInterfaceInputEventListener;

// Receives everything the tree hands out and writes it down.
class ListenerSink : public BaseControl {
public:
    ListenerSink(UserInterfaceContext* context, std::vector<std::string>* log) : BaseControl("sink", context), log_(log) {}
    void on_cursor_message(const Message& m, int32_t) override {
        log_->push_back(std::to_string(m.kind) + "@" + std::to_string(m.x) + "," + std::to_string(m.y));
    }
    void on_command_message(const Message& m) override { log_->push_back(std::to_string(m.kind)); }
    void on_symbol_message(const Message& m) override { log_->push_back("char " + std::to_string(m.x)); }

private:
    std::vector<std::string>* log_;
};

// The window's input wiring, on the SDL keyboard, driven by pushed SDL events.
class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The key state belongs to the process, so a key left down by an earlier test would
        // otherwise still count here.
        keys().clear();
        context.root_control()->set_size(Vector2f(1024, 768));
        sink = std::make_shared<ListenerSink>(&context, &log);
        context.root_control()->add_child(sink);
        context.take_focus(sink.get());

        keyboard = std::make_shared<kx::input_system_pc::DXKeyboardInputDevice>(
            nullptr, std::make_shared<kx::input_system_pc::DirectInputObject>(platform::input::create_sdl_input_system()));
        mouse = std::make_shared<kx::input_system_pc::WinMouseInputDevice>(nullptr);
        characters = std::make_shared<kx::input_system_pc::WinKeyboardInputDevice>(nullptr);
        manager.add_device(keyboard);
        manager.add_device(mouse);
        manager.add_device(characters);
        listener = std::make_shared<WindowsUserInterfaceInputEventListener>(&context);
        kx::user_interface_pc::subscribe_input_listener(*manager.context(), listener);
        // One poll uses up whatever the devices report at first, and the clear drops it, so a test
        // starts with an empty log.
        manager.update_devices();
        log.clear();
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        keys().clear();
        SDL_Quit();
    }

    static platform::input::KeyboardState& keys() { return platform::input::KeyboardState::process_keyboard(); }
    // One frame: the devices are polled, then the controllers run.
    void frame(float dt = 0.0625f) {
        // The default step of 0.0625 s is exact in binary, so 12 frames add up to 0.75 s without
        // rounding and the repeat frames can be predicted.
        manager.update_devices();
        context.update_controllers(dt);
    }
    // A key event as the window system queues it.
    void key(SDL_Scancode scancode, bool down) {
        // A call also runs a frame, so 1/16 s passes for the repeat timers on a press and on a
        // release alike.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        frame();
    }
    std::vector<int> frames_with_messages(int frames) {
        std::vector<int> hits;
        for (int f = 1; f <= frames; ++f) {
            const size_t before = log.size();
            frame();
            if (log.size() != before) hits.push_back(f);
        }
        return hits;
    }

    // Declared first so that it is destroyed last, after the listener, which was built with its
    // address.
    UserInterfaceContext context{nullptr};
    std::vector<std::string> log;
    std::shared_ptr<ListenerSink> sink;
    kx::input_system::InputDeviceManager manager;
    std::shared_ptr<kx::input_system_pc::DXKeyboardInputDevice> keyboard;
    std::shared_ptr<kx::input_system_pc::WinMouseInputDevice> mouse;
    std::shared_ptr<kx::input_system_pc::WinKeyboardInputDevice> characters;
    std::shared_ptr<WindowsUserInterfaceInputEventListener> listener;
};

TEST_F(ListenerTest, ADiagonalMoveGivesTwoCursorMessagesXFirst) {
    // Indexes 8 and 9 move the cursor, 0 and 1 are the buttons. The six changes precede a single
    // poll, yet both presses and both releases are logged in the order they were set, so the
    // device has to keep each change and not just the final value. The first message has y at 0
    // because x is reported before y arrives.
    mouse->set_value(8, 100);
    mouse->set_value(9, 200);
    mouse->set_value(0, 1);
    mouse->set_value(1, 1);
    mouse->set_value(1, 0);
    mouse->set_value(0, 0);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"6@100,0", "6@100,200", "0@100,200", "2@100,200", "3@100,200",
                                             "1@100,200"}));
    EXPECT_EQ(context.cursor_position, Vector2f(100, 200));
}

TEST_F(ListenerTest, TheOffsetIsTakenOffTheCursorButNotTheRawPosition) {
    // The offset is taken off per axis as its change arrives: 110 - 10 = 100 comes first with y
    // still 0, not -20, and then 220 - 20 = 200.
    listener->set_offset(10, 20);
    mouse->set_value(8, 110);
    mouse->set_value(9, 220);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"6@100,0", "6@100,200"}));
    EXPECT_EQ(context.raw_pointer_position, Vector2f(110, 220));
}

TEST_F(ListenerTest, TabGivesTheFieldMoveOfTheShiftKeys) {
    struct Case {
        std::vector<SDL_Scancode> held;
        const char* field;
    };
    const Case cases[] = {
        {{}, "17"},
        {{SDL_SCANCODE_LSHIFT}, "18"},
        {{SDL_SCANCODE_RSHIFT}, "18"},
        {{SDL_SCANCODE_LCTRL}, "17"},
        {{SDL_SCANCODE_RCTRL, SDL_SCANCODE_LSHIFT}, "18"},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode s : c.held) key(s, true);
        log.clear();
        key(SDL_SCANCODE_TAB, true);
        key(SDL_SCANCODE_TAB, false);
        // Kind 23 comes first, then the field move: 17, or 18 when either Shift is held. Control
        // makes no difference.
        EXPECT_EQ(log, (std::vector<std::string>{"23", c.field})) << c.held.size() << " keys held";
        for (SDL_Scancode s : c.held) key(s, false);
    }
}

TEST_F(ListenerTest, EditingAndArrowKeysRepeatWhileHeldOthersNever) {
    struct Case {
        SDL_Scancode scancode;
        const char* kind;
        bool repeats;
    };
    const Case cases[] = {
        {SDL_SCANCODE_BACKSPACE, "9", true}, {SDL_SCANCODE_DELETE, "10", true}, {SDL_SCANCODE_LEFT, "11", true},
        {SDL_SCANCODE_RIGHT, "12", true},    {SDL_SCANCODE_UP, "13", true},     {SDL_SCANCODE_DOWN, "14", true},
        {SDL_SCANCODE_RETURN, "22", true},   {SDL_SCANCODE_HOME, "15", false},  {SDL_SCANCODE_END, "16", false},
        {SDL_SCANCODE_ESCAPE, "21", false},
    };
    for (const Case& c : cases) {
        log.clear();
        key(c.scancode, true);
        EXPECT_EQ(log, (std::vector<std::string>{c.kind})) << c.kind;
        // Frames of 1/16 s: 0.75 s is frame 11 after the press frame, then every 0.1 s.
        const std::vector<int> expected = c.repeats ? std::vector<int>{11, 13, 15} : std::vector<int>{};
        // The press frame already counts, so 0.75 s is 12 frames in total. An interval of 0.1 s
        // takes two frames of 0.0625 s, and the surplus is not carried over: otherwise 1.05 s
        // would give a hit in frame 16 as well.
        EXPECT_EQ(frames_with_messages(16), expected) << c.kind;
        EXPECT_EQ(log.back(), c.kind);
        key(c.scancode, false);
        // 20 frames are 1.25 s, longer than the first delay, so a repeat that survived the release
        // would show.
        EXPECT_TRUE(frames_with_messages(20).empty()) << c.kind;
    }
}

TEST_F(ListenerTest, TheNewestHeldArrowRepeatsUntilItsOwnRelease) {
    key(SDL_SCANCODE_LEFT, true);
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_LEFT, false);
    log.clear();
    // Right's press and Left's release took two frames, so 12 more bring the time since Right went
    // down to 0.875 s, past the 0.75 s delay.
    EXPECT_FALSE(frames_with_messages(12).empty());
    EXPECT_EQ(log.back(), "12");
    key(SDL_SCANCODE_RIGHT, false);
    EXPECT_TRUE(frames_with_messages(20).empty());
}

TEST_F(ListenerTest, ModifierFlagsFollowBothKeysOfAPair) {
    key(SDL_SCANCODE_LSHIFT, true);
    key(SDL_SCANCODE_LSHIFT, false);
    EXPECT_FALSE(context.shift_held);
    key(SDL_SCANCODE_LSHIFT, true);
    key(SDL_SCANCODE_RSHIFT, true);
    key(SDL_SCANCODE_LSHIFT, false);
    EXPECT_TRUE(context.shift_held);
    key(SDL_SCANCODE_RCTRL, true);
    EXPECT_TRUE(context.control_held);
    key(SDL_SCANCODE_RALT, true);
    EXPECT_TRUE(listener->right_alt_held());

    // Losing the window forgets them all, so Tab no longer means "back".
    listener->reset_modifiers();
    // The right-hand Shift, Control and Alt have not been released; the flags stay clear because
    // no new press of them arrives.
    EXPECT_FALSE(context.shift_held || context.control_held || listener->right_alt_held());
    log.clear();
    key(SDL_SCANCODE_TAB, true);
    EXPECT_EQ(log, (std::vector<std::string>{"23", "17"}));
}

TEST_F(ListenerTest, CharactersArriveOneMessageEachInTypingOrder) {
    key(SDL_SCANCODE_LSHIFT, true);
    log.clear();
    characters->add_character(L'A');
    characters->add_character(static_cast<wchar_t>(0x0410));
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"char 65", "char 1040"}));
}

TEST_F(ListenerTest, AGoneListenerLeavesNoRepeaterBehind) {
    auto other = std::make_shared<WindowsUserInterfaceInputEventListener>(&context);
    const auto repeater = other->key_repeater();
    repeater->start_repeat(Message::of_kind(kx::user_interface::kBackspace));
    ASSERT_EQ(context.controllers().size(), 2u);
    other.reset();
    // A step of 1 s is past the 0.75 s delay, so a repeat still running would log here; afterwards
    // the second listener's repeater must be off the list.
    context.update_controllers(1.0f);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(context.controllers().size(), 1u);
    EXPECT_EQ(context.controllers().front(), listener->key_repeater());
}

} // namespace

TEST(ListenerSubscriptions, MouseThenCommandKeysBackspaceFirstThenModifiers) {
    // Entries are device class, event type and input index. Order matters, as the vectors are
    // compared element by element: six mouse entries, then two for each of the 17 key codes, 40 in
    // total.
    std::vector<std::array<int32_t, 3>> expected = {{7, 0, 8}, {7, 0, 9}, {7, 1, 0}, {7, 1, 1}, {7, 2, 0}, {7, 2, 1}};
    for (int32_t code : {14, 211, 1, 28, 15, 203, 205, 200, 208, 199, 207, 42, 54, 29, 157, 56, 184}) {
        expected.push_back({4, 1, code});
        expected.push_back({4, 2, code});
    }
    std::vector<std::array<int32_t, 3>> keys;
    for (const auto& key : kx::user_interface_pc::input_listener_event_keys()) {
        keys.push_back({key.device_class, key.event_type, key.input_index});
    }
    EXPECT_EQ(keys, expected);
}
