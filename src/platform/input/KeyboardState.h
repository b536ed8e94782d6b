#pragma once

#include "platform/input/KeyCodes.h"

#include <array>
#include <atomic>
#include <cstdint>

union SDL_Event;

namespace platform {
namespace input {

// The held keys, by key code, kept from SDL's key events as they are queued
// (events pushed by tests included), never from SDL's own key table. SDL may
// queue events on any thread, so each entry is atomic.
class KeyboardState {
public:
    // The process's keyboard; it follows SDL's events once watch() was called.
    static KeyboardState& process_keyboard();

    KeyboardState();

    void on_key(int32_t sdl_scancode, bool down);
    // Key events change the state; everything else is ignored.
    void on_event(const SDL_Event& event);
    bool is_held(int32_t key_code) const;
    // 0x80 for a held key, 0 otherwise, one byte per key code.
    void read(uint8_t (&state)[kKeyCount]) const;
    void clear();

    // Follows SDL's event queue from now on; calling it again is harmless.
    void watch();

private:
    std::array<std::atomic<uint8_t>, kKeyCount> keys_;
};

} // namespace input
} // namespace platform
