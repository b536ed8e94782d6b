/*
 * Checks the PC keyboard, mouse and character devices without real hardware. For the keyboard, a
 * fake input system and a fake device share one FakeKeyboardWorld: the test sets results and key
 * bytes there, and the calls made by the device under test are logged in the same struct. The
 * mouse and character devices are fed by hand through set_value() and add_character(). Events then
 * pass through the InputDeviceManager to the context, where listen_to_all() has subscribed a
 * single recorder.
 */
#include "kx/input_system/InputDeviceManager.h"
#include "kx/input_system_pc/DXKeyboardInputDevice.h"
#include "kx/input_system_pc/WinKeyboardInputDevice.h"
#include "kx/input_system_pc/WinMouseInputDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kx::input_system;
using namespace kx::input_system_pc;
namespace pi = platform::input;

// A keyboard and input system that record the calls made and answer as the test says.
struct FakeKeyboardWorld {
    std::vector<std::string> calls;
    pi::Result create_result = pi::kOk;
    pi::Result format_result = pi::kOk;
    pi::Result status = pi::kOk;
    std::vector<pi::Result> state_results;  // consumed front first; kOk when empty
    std::vector<pi::Result> acquire_results;
    uint8_t keys[pi::kKeyCount] = {};
    uint32_t cooperative_flags = 0;
};

// Logs the calls in order, including its own destruction as "release", so the world must outlive
// it. instance() is not logged and so does not appear in the expected lists.
class FakeKeyboard : public pi::KeyboardDevice {
public:
    explicit FakeKeyboard(FakeKeyboardWorld* w) : w_(w) {}
    pi::Result set_keyboard_data_format() override { return record("format", w_->format_result); }
    pi::Result set_cooperative_level(void*, uint32_t flags) override {
        w_->cooperative_flags = flags;
        return record("cooperative", pi::kOk);
    }
    pi::Result acquire() override { return record("acquire", next(w_->acquire_results)); }
    pi::Result unacquire() override { return record("unacquire", pi::kOk); }
    pi::Result get_device_state(uint8_t (&state)[pi::kKeyCount]) override {
        const pi::Result r = next(w_->state_results);
        // A failed read leaves the caller's array as it was, so the device must not take it for a
        // new frame.
        if (r == pi::kOk) std::memcpy(state, w_->keys, sizeof state);
        return record("state", r);
    }
    pi::DeviceInstance instance() const override { return 7; }
    ~FakeKeyboard() override { w_->calls.push_back("release"); }

private:
    static pi::Result next(std::vector<pi::Result>& results) {
        if (results.empty()) return pi::kOk;
        const pi::Result r = results.front();
        results.erase(results.begin());
        return r;
    }
    pi::Result record(const char* call, pi::Result r) {
        w_->calls.push_back(call);
        return r;
    }
    FakeKeyboardWorld* w_;
};

class FakeInputSystem : public pi::InputSystem {
public:
    explicit FakeInputSystem(FakeKeyboardWorld* w) : w_(w) {}
    pi::Result create_keyboard(std::shared_ptr<pi::KeyboardDevice>& device) override {
        w_->calls.push_back("create");
        // On failure the pointer stays as it was and no fake is made, so no "release" can follow.
        if (w_->create_result == pi::kOk) device = std::make_shared<FakeKeyboard>(w_);
        return w_->create_result;
    }
    pi::Result device_status(pi::DeviceInstance instance) override {
        // The 7 must match FakeKeyboard::instance(); a query for another instance is answered as
        // not attached.
        return instance == 7 ? w_->status : pi::kNotAttached;
    }

private:
    FakeKeyboardWorld* w_;
};

// Stores each event or character first and then runs the optional during callback, still inside
// the dispatch, so a test can call back into a device that is being heard.
class Recorder : public InputEventListener {
public:
    void on_input_event(const InputEvent& e) override {
        events.push_back(e);
        if (during) during();
    }
    void on_character(wchar_t c) override {
        characters.push_back(c);
        if (during) during();
    }
    std::vector<InputEvent> events;
    std::wstring characters;
    std::function<void()> during;
};

class PcDevicesTest : public ::testing::Test {
protected:
    // Construction already runs the set-up calls against world, so set its create and format
    // results before calling this, and clear world.calls afterwards if only later calls matter.
    std::shared_ptr<DXKeyboardInputDevice> make_keyboard() {
        auto keyboard = std::make_shared<DXKeyboardInputDevice>(
            nullptr, std::make_shared<DirectInputObject>(std::make_shared<FakeInputSystem>(&world)));
        manager.add_device(keyboard);
        return keyboard;
    }
    // Every event of one device class.
    void listen_to_all(int32_t device_class) {
        // Types 0 to 4 are value change, press, release, attachment and detachment. The last two
        // arrive with index 0, so the same loop catches them.
        for (int32_t type = 0; type <= 4; ++type) {
            for (int32_t index = 0; index < 256; ++index) context->subscribe(EventKey{device_class, type, index}, recorder);
        }
        context->subscribe_characters(device_class, recorder);
    }

    // Declared first and so destroyed last: the manager holds the keyboard, whose fake still
    // writes "release" into world.calls. The context likewise needs the manager to be built before
    // it.
    FakeKeyboardWorld world;
    InputDeviceManager manager;
    std::shared_ptr<InputContext> context = manager.context();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(PcDevicesTest, KeyboardSetUpStopsAtTheFirstFailingStepAndReleasesWhatItMade) {
    struct Case {
        pi::Result create, format;
        std::vector<std::string> calls;
        std::vector<std::string> on_destruction;
    };
    // A failing format call stops set-up before the cooperative level and acquire, yet the
    // keyboard exists by then and is unacquired and released. A failing creation leaves nothing to
    // undo.
    const Case cases[] = {
        {pi::kOk, pi::kOk, {"create", "format", "cooperative", "acquire"}, {"unacquire", "release"}},
        {pi::kOk, pi::kInvalidParameter, {"create", "format"}, {"unacquire", "release"}},
        {pi::kInvalidParameter, pi::kOk, {"create"}, {}},
    };
    for (const Case& c : cases) {
        FakeKeyboardWorld w;
        w.create_result = c.create;
        w.format_result = c.format;
        auto keyboard = std::make_shared<DXKeyboardInputDevice>(
            nullptr, std::make_shared<DirectInputObject>(std::make_shared<FakeInputSystem>(&w)));
        EXPECT_EQ(w.calls, c.calls);
        // Only the complete set-up of four calls reaches the cooperative level; in the other cases
        // the flags are still 0.
        if (c.calls.size() == 4) {
            EXPECT_EQ(w.cooperative_flags, 6u);
        }
        w.calls.clear();
        // Drops the last reference, so the destructor's calls are in the log before the next line
        // reads it.
        keyboard.reset();
        EXPECT_EQ(w.calls, c.on_destruction);
    }
}

TEST_F(PcDevicesTest, KeyboardReportsAttachmentThenKeyChangesOnce) {
    auto keyboard = make_keyboard();
    listen_to_all(kDirectInputKeyboard);
    keyboard->poll();
    // With all keys up, the first poll yields the attachment alone.
    EXPECT_EQ(recorder->events, (std::vector<InputEvent>{{4, 3, 0, 0, 0}}));

    recorder->events.clear();
    world.keys[28] = 0x81;  // only the high bit counts
    keyboard->poll();
    // The second poll sees the same state and must add nothing.
    keyboard->poll();
    world.keys[28] = 0;
    keyboard->poll();
    // Each change gives two events, the value first and then the press or release. 0x81 is
    // reported as 128, its high bit alone.
    EXPECT_EQ(recorder->events,
              (std::vector<InputEvent>{{4, 0, 28, 28, 128}, {4, 1, 28, 28, 128}, {4, 0, 28, 28, 0}, {4, 2, 28, 28, 0}}));

    recorder->events.clear();
    world.status = pi::kNotAttached;
    // Two polls while detached give one detachment event, and the poll after the return gives one
    // attachment event.
    keyboard->poll();
    keyboard->poll();
    world.status = pi::kOk;
    keyboard->poll();
    EXPECT_EQ(recorder->events, (std::vector<InputEvent>{{4, 4, 0, 0, 0}, {4, 3, 0, 0, 0}}));
}

TEST_F(PcDevicesTest, AnUnreadableFrameReacquiresAndTheNextReadReportsWhatHappened) {
    auto keyboard = make_keyboard();
    listen_to_all(kDirectInputKeyboard);
    keyboard->poll();
    // The first poll has used up the attachment event, so what follows is about keys alone.
    recorder->events.clear();
    world.calls.clear();

    world.state_results = {pi::kInputLost};
    // Two failures and a success make three acquires within one poll. The state is not read again
    // in that poll, so key 14 goes unreported until the next one.
    world.acquire_results = {pi::kInputLost, pi::kInputLost, pi::kOk};
    world.keys[14] = 0x80;
    keyboard->poll();
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(world.calls, (std::vector<std::string>{"state", "acquire", "acquire", "acquire"}));
    keyboard->poll();
    EXPECT_EQ(recorder->events, (std::vector<InputEvent>{{4, 0, 14, 14, 128}, {4, 1, 14, 14, 128}}));

    // Input that stays lost does not hold the frame forever.
    world.state_results = {pi::kInputLost};
    world.acquire_results.assign(1000, pi::kInputLost);
    keyboard->poll();
    // Each attempt takes one entry from the list, so entries left over prove that the poll gave up
    // before 1000 tries.
    EXPECT_GT(world.acquire_results.size(), 0u);
}

TEST_F(PcDevicesTest, MouseReportsEveryQueuedChangeInArrivalOrder) {
    auto mouse = std::make_shared<WinMouseInputDevice>(nullptr);
    manager.add_device(mouse);
    listen_to_all(kWindowMouse);
    mouse->set_value(0, 1);
    mouse->set_value(0, 0);
    mouse->set_value(8, 10);
    mouse->set_value(8, 10);
    mouse->set_value(42, 1);  // no such input
    manager.update_devices();
    // The press and release both survive although the button ends where it began; the second 10
    // changes nothing and index 42 is ignored.
    EXPECT_EQ(recorder->events, (std::vector<InputEvent>{
                                    {7, 0, 0, 0, 1}, {7, 1, 0, 0, 1}, {7, 0, 0, 0, 0}, {7, 2, 0, 0, 0}, {7, 0, 8, 8, 10}}));
    recorder->events.clear();
    manager.update_devices();
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(PcDevicesTest, ListenersMayFeedTheDeviceTheyAreHearingFrom) {
    auto mouse = std::make_shared<WinMouseInputDevice>(nullptr);
    auto characters = std::make_shared<WinKeyboardInputDevice>(nullptr);
    manager.add_device(mouse);
    manager.add_device(characters);
    listen_to_all(kWindowMouse);
    listen_to_all(kWindowCharacters);
    bool fed = false;
    recorder->during = [&] {
        // Feeds once, during the first callback, which here is for 'a'. Without the guard each
        // character heard would queue another.
        if (fed) return;
        fed = true;
        mouse->set_value(9, 5);
        characters->add_character(L'!');
    };
    characters->add_character(L'a');
    characters->add_character(L'b');
    manager.update_devices();
    // The '!' arrives while the characters are being delivered and waits for the next update, so a
    // listener cannot prolong the current one. The mouse change waits too.
    EXPECT_EQ(recorder->characters, L"ab");
    manager.update_devices();
    EXPECT_EQ(recorder->characters, L"ab!");
    EXPECT_EQ(recorder->events.back(), (InputEvent{7, 0, 9, 9, 5}));
}

} // namespace
