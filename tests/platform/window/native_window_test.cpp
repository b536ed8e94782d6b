/*
 * Checks how translate_event() turns one SDL event into a list of window messages, which may be
 * empty or hold several. The tests fill in events by hand, so no window is opened. Held keys reach
 * the translation through a query function, and holding() makes one from a fixed set, so the
 * character filter can be tried without a keyboard.
 */
#include "platform/window/NativeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

using platform::window::MessageKind;
using platform::window::translate_event;
using platform::window::WindowMessage;

namespace {

// Zeroing the event first leaves the fields a test does not set at known values.
SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event text_event(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds; with the event zeroed before, the text
    // stays terminated even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

platform::window::KeyHeldQuery holding(std::set<int> keys) {
    // The set is captured by copy because the parameter is gone once the query is returned.
    return [keys](int code) { return keys.count(code) != 0; };
}

TEST(WindowMessageTest, WindowEventsBecomeTheirMessages) {
    auto none = holding({});
    auto m = translate_event(window_event(SDL_WINDOWEVENT_FOCUS_GAINED), none);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::kActivate);
    EXPECT_TRUE(m[0].active);
    m = translate_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST), none);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FALSE(m[0].active);
    m = translate_event(window_event(SDL_WINDOWEVENT_CLOSE), none);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::kClose);
    // A window event with no message of its own gives an empty list, not a placeholder.
    EXPECT_TRUE(translate_event(window_event(SDL_WINDOWEVENT_MOVED), none).empty());
}

TEST(WindowMessageTest, MouseEventsKeepSignedClientPositions) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // A position left of the client area is negative and must not wrap to a large number.
    e.motion.x = -5;
    e.motion.y = 300;
    auto m = translate_event(e, holding({}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::kMouseMove);
    EXPECT_EQ(m[0].x, -5);
    EXPECT_EQ(m[0].y, 300);

    struct Case {
        Uint32 type;
        Uint8 button;
        MessageKind kind;
    } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, MessageKind::kLeftDown},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, MessageKind::kLeftUp},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, MessageKind::kRightDown},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, MessageKind::kRightUp},
    };
    for (const Case& c : cases) {
        SDL_Event b{};
        b.type = c.type;
        b.button.button = c.button;
        auto out = translate_event(b, holding({}));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind);
    }
    // The middle button has no message kind among the cases above, so its press is dropped.
    SDL_Event middle{};
    middle.type = SDL_MOUSEBUTTONDOWN;
    middle.button.button = SDL_BUTTON_MIDDLE;
    EXPECT_TRUE(translate_event(middle, holding({})).empty());
}

TEST(WindowMessageTest, KeysCarryTheirScancode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_TAB;
    auto m = translate_event(e, holding({}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::kKeyDown);
    EXPECT_EQ(m[0].scancode, SDL_SCANCODE_TAB);
}

TEST(WindowMessageTest, TextBecomesOneCharacterPerUtf16Unit) {
    // "Hé€" and a character outside the basic plane (two units).
    auto m = translate_event(text_event("H\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), holding({}));
    // The ten bytes hold four characters of 1, 2, 3 and 4 bytes. The last one, 0x1F600, splits
    // into two units: 0xF600 remains after taking off 0x10000, its upper ten bits 0x3D give 0xD83D
    // and its lower ten bits 0x200 give 0xDE00.
    ASSERT_EQ(m.size(), 5u);
    const uint16_t expected[] = {'H', 0x00E9, 0x20AC, 0xD83D, 0xDE00};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m[i].kind, MessageKind::kCharacter);
        EXPECT_EQ(m[i].character, expected[i]);
    }
}

TEST(WindowMessageTest, CharacterFilter) {
    // The query is asked in these codes, not in SDL scancodes; each right-hand key is its
    // left-hand one plus 0x80.
    constexpr int left_alt = 0x38, right_alt = 0xB8, left_control = 0x1D, right_control = 0x9D;
    struct Case {
        const char* text;
        std::set<int> held;
        size_t characters;
    } cases[] = {
        {"\b", {}, 0},
        {"\t", {}, 0},
        {"\n", {}, 0},
        {"\r", {}, 0},
        {"\x1B", {}, 0},
        {"a", {left_control}, 0},
        {"a", {right_control}, 0},
        {"a", {left_alt}, 0},
        {"\xE2\x82\xAC", {right_alt}, 1},                  // AltGr composes
        {"\xE2\x82\xAC", {right_alt, left_control}, 1},    // AltGr reported with Control
        {"%&'(", {}, 4},                                   // plain punctuation is typed
    };
    for (const Case& c : cases) {
        // The right Alt key lets text through even with Control held, while Control or left Alt
        // alone stops it.
        EXPECT_EQ(translate_event(text_event(c.text), holding(c.held)).size(), c.characters) << c.text;
    }
}

} // namespace
