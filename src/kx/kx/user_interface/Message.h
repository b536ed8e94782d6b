#pragma once

#include <cstdint>

namespace kx {
namespace user_interface {

// What a UI message means; the value selects its handler (cursor 0-7,
// symbol 8, command 9-23).
enum MessageKind : int32_t {
    kLeftButtonDown = 0,
    kLeftButtonUp = 1,
    kRightButtonDown = 2,
    kRightButtonUp = 3,
    kCursorMove = 6,
    kCursorWithExtras = 7,
    kCharacter = 8,
    kBackspace = 9,
    kDelete = 10,
    kLeft = 11,
    kRight = 12,
    kUp = 13,
    kDown = 14,
    kHome = 15,
    kEnd = 16,
    kNextField = 17,
    kPreviousField = 18,
    kWindowActivated = 19,
    kWindowDeactivated = 20,
    kEscape = 21,
    kEnter = 22,
    kTab = 23,
};

// Hit states passed with every cursor message.
enum HitState : int32_t {
    kHit = 0,
    kNotHit = 1,
    kChildHit = 2,
};

// For cursor kinds x and y are the position in the receiver's coordinates;
// for a character, x holds the UTF-16 unit in its low 16 bits.
struct Message {
    int32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t extra1 = 0;
    int32_t extra2 = 0;

    wchar_t character() const { return static_cast<wchar_t>(static_cast<uint32_t>(x) & 0xFFFFu); }

    static Message of_kind(int32_t kind) {
        Message m;
        m.kind = kind;
        return m;
    }
    static Message at(int32_t kind, int32_t x, int32_t y) {
        Message m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        return m;
    }
    static Message of_character(wchar_t c) {
        Message m;
        m.kind = kCharacter;
        m.x = static_cast<int32_t>(static_cast<uint16_t>(c));
        return m;
    }
};

inline bool operator==(const Message& a, const Message& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.extra1 == b.extra1 && a.extra2 == b.extra2;
}

inline bool is_cursor_kind(int32_t kind) { return kind >= 0 && kind <= 7; }
inline bool is_command_kind(int32_t kind) { return kind >= kBackspace && kind <= kTab; }

} // namespace user_interface
} // namespace kx
