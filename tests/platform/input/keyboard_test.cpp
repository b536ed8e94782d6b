/*
 * Checks how SDL key events become key codes and held-key state. The tests go from the plain
 * scancode mapping, through the table of held keys, to a keyboard device that picks up events
 * pushed into the SDL queue. The device has rules of order: acquire() is refused until a data
 * format is set, and state can be read only between acquire() and unacquire().
 */
#include "platform/input/InputSystem.h"
#include "platform/input/KeyboardState.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace platform::input;

TEST(KeyCodesTest, ScancodesMapToTheCodesTheUserInterfaceUses) {
    // The last three rows are an unknown, a negative and a one-past-the-end scancode. All must
    // give 0, so the range has to be checked before any table lookup.
    const std::pair<int32_t, int32_t> cases[] = {
        {SDL_SCANCODE_ESCAPE, kKeyEscape},     {SDL_SCANCODE_BACKSPACE, kKeyBackspace},
        {SDL_SCANCODE_TAB, kKeyTab},           {SDL_SCANCODE_RETURN, kKeyEnter},
        {SDL_SCANCODE_LCTRL, kKeyLeftControl}, {SDL_SCANCODE_RCTRL, kKeyRightControl},
        {SDL_SCANCODE_LSHIFT, kKeyLeftShift},  {SDL_SCANCODE_RSHIFT, kKeyRightShift},
        {SDL_SCANCODE_LALT, kKeyLeftAlt},      {SDL_SCANCODE_RALT, kKeyRightAlt},
        {SDL_SCANCODE_HOME, kKeyHome},         {SDL_SCANCODE_END, kKeyEnd},
        {SDL_SCANCODE_UP, kKeyUp},             {SDL_SCANCODE_DOWN, kKeyDown},
        {SDL_SCANCODE_LEFT, kKeyLeft},         {SDL_SCANCODE_RIGHT, kKeyRight},
        {SDL_SCANCODE_DELETE, kKeyDelete},     {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_KP_ENTER, 0x9C},         {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_UNKNOWN, 0},             {-5, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(key_code_of_scancode(c.first), c.second) << "scancode " << c.first;
}

TEST(KeyboardStateTest, KeepsHeldKeysByCode) {
    KeyboardState keys;
    keys.on_key(SDL_SCANCODE_TAB, true);
    keys.on_key(SDL_SCANCODE_LSHIFT, true);
    keys.on_key(SDL_SCANCODE_LSHIFT, false);
    // An unknown scancode maps to code 0. The loop below expects 0 at that index too, so this
    // press must leave no mark.
    keys.on_key(SDL_SCANCODE_UNKNOWN, true);
    // Left uninitialised on purpose to be filled by read(), which must write all kKeyCount bytes,
    // not just those of held keys.
    uint8_t state[kKeyCount];
    keys.read(state);
    for (int32_t code = 0; code < kKeyCount; ++code) {
        EXPECT_EQ(state[code], code == kKeyTab ? 0x80 : 0) << "code " << code;
    }
    EXPECT_TRUE(keys.is_held(kKeyTab));
    // These are the nearest codes on either side of the valid range, 0 to kKeyCount - 1.
    EXPECT_FALSE(keys.is_held(-1));
    EXPECT_FALSE(keys.is_held(kKeyCount));
    keys.clear();
    EXPECT_FALSE(keys.is_held(kKeyTab));
}

// Queues a made-up key event. SDL_PushEvent returns 1 only if the event was queued; 0 means a
// filter dropped it. A failed assertion here leaves this helper only, and the calling test carries
// on.
void push_key(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(SdlKeyboardTest, PushedKeyEventsReachAnAcquiredKeyboard) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // The state from process_keyboard() outlives a single test, so keys left held earlier are
    // cleared first.
    KeyboardState::process_keyboard().clear();
    auto system = create_sdl_input_system();
    std::shared_ptr<KeyboardDevice> keyboard;
    ASSERT_EQ(system->create_keyboard(keyboard), kOk);
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(system->device_status(keyboard->instance()), kOk);

    uint8_t state[kKeyCount] = {};
    EXPECT_EQ(keyboard->get_device_state(state), kNotAcquired);
    EXPECT_EQ(keyboard->acquire(), kInvalidParameter);  // no data format yet
    EXPECT_EQ(keyboard->set_keyboard_data_format(), kOk);
    // Exclusive and non-exclusive contradict each other, so the combination is refused; the next
    // call drops one of them and succeeds.
    EXPECT_EQ(keyboard->set_cooperative_level(nullptr, kExclusive | kNonExclusive | kForeground), kInvalidParameter);
    EXPECT_EQ(keyboard->set_cooperative_level(nullptr, kNonExclusive | kForeground), kOk);
    EXPECT_EQ(keyboard->acquire(), kOk);

    push_key(SDL_SCANCODE_BACKSPACE, true);
    push_key(SDL_SCANCODE_RSHIFT, true);
    // Right shift goes down and up before any read. Events apply in queue order, so it reads 0
    // while backspace, still down, reads 0x80.
    push_key(SDL_SCANCODE_RSHIFT, false);
    ASSERT_EQ(keyboard->get_device_state(state), kOk);
    EXPECT_EQ(state[kKeyBackspace], 0x80);
    EXPECT_EQ(state[kKeyRightShift], 0);
    push_key(SDL_SCANCODE_BACKSPACE, false);
    ASSERT_EQ(keyboard->get_device_state(state), kOk);
    EXPECT_EQ(state[kKeyBackspace], 0);

    keyboard->unacquire();
    EXPECT_EQ(keyboard->get_device_state(state), kNotAcquired);
    // Empties the queue so no pushed event is left behind before SDL shuts down.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Quit();
}

} // namespace
