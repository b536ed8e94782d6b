#pragma once

#include <cstdint>

namespace platform {
namespace input {

// Key codes of the keyboard device: the PC keyboard's set-1 scan codes, with
// 0x80 added for the extended keys. The ones the UI names:
enum KeyCode : int32_t {
    kKeyEscape = 1,
    kKeyBackspace = 14,
    kKeyTab = 15,
    kKeyEnter = 28,
    kKeyLeftControl = 29,
    kKeyLeftShift = 42,
    kKeyRightShift = 54,
    kKeyLeftAlt = 56,
    kKeyRightControl = 157,
    kKeyRightAlt = 184,
    kKeyHome = 199,
    kKeyUp = 200,
    kKeyLeft = 203,
    kKeyRight = 205,
    kKeyEnd = 207,
    kKeyDown = 208,
    kKeyDelete = 211,
};

constexpr int32_t kKeyCount = 256;

// The key code of an SDL scancode; 0 for a key the table does not know.
int32_t key_code_of_scancode(int32_t sdl_scancode);

} // namespace input
} // namespace platform
