#pragma once

#include <cstdint>

namespace platform {
namespace window {

// What the OS window tells its owner; the counterpart of the messages a
// top-level window procedure handles.
enum class MessageKind {
    kActivate,    // active: true when the window gained focus
    kPaint,
    kClose,       // the user asked to close; the window stays open
    kCharacter,   // character: one UTF-16 unit typed
    kMouseMove,   // x, y: client pixels
    kLeftDown,
    kLeftUp,
    kRightDown,
    kRightUp,
    kKeyDown,     // scancode: SDL scancode, for the keyboard stand-in
    kKeyUp,
};

struct WindowMessage {
    MessageKind kind = MessageKind::kPaint;
    int32_t x = 0;
    int32_t y = 0;
    bool active = false;
    uint16_t character = 0;
    int32_t scancode = 0;
};

} // namespace window
} // namespace platform
