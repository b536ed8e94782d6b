#include "platform/input/KeyboardState.h"

#include <SDL.h>

namespace platform {
namespace input {

namespace {

int watch_events(void* user, SDL_Event* event) {
    static_cast<KeyboardState*>(user)->on_event(*event);
    return 1;
}

} // namespace

KeyboardState& KeyboardState::process_keyboard() {
    static KeyboardState instance;
    return instance;
}

KeyboardState::KeyboardState() {
    clear();
}

void KeyboardState::on_key(int32_t sdl_scancode, bool down) {
    const int32_t code = key_code_of_scancode(sdl_scancode);
    if (code == 0) return;
    keys_[static_cast<size_t>(code)].store(down ? 0x80 : 0, std::memory_order_relaxed);
}

void KeyboardState::on_event(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        on_key(static_cast<int32_t>(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
    }
}

bool KeyboardState::is_held(int32_t key_code) const {
    if (key_code < 0 || key_code >= kKeyCount) return false;
    return keys_[static_cast<size_t>(key_code)].load(std::memory_order_relaxed) != 0;
}

void KeyboardState::read(uint8_t (&state)[kKeyCount]) const {
    for (size_t i = 0; i < keys_.size(); ++i) state[i] = keys_[i].load(std::memory_order_relaxed);
}

void KeyboardState::clear() {
    for (auto& key : keys_) key.store(0, std::memory_order_relaxed);
}

void KeyboardState::watch() {
    // Watchers see every event as it enters the queue, also those pushed by
    // code, whichever thread does it. SDL forgets its watchers when its event
    // loop stops, so the watch is put in place afresh every time.
    SDL_DelEventWatch(&watch_events, this);
    SDL_AddEventWatch(&watch_events, this);
}

} // namespace input
} // namespace platform
