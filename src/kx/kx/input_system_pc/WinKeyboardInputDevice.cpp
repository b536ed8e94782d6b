/*
 * Typed characters wait in a queue until the poll swaps it out under the lock and sends them on in
 * order.
 */
#include "kx/input_system_pc/WinKeyboardInputDevice.h"

namespace kx {
namespace input_system_pc {

WinKeyboardInputDevice::WinKeyboardInputDevice(void* window)
    : input_system::BaseInputDevice(input_system::kWindowCharacters), window_(window) {}

void WinKeyboardInputDevice::add_character(wchar_t character) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(character);
}

void WinKeyboardInputDevice::dispatch_character(wchar_t character) {
    send_character(character);
}

void WinKeyboardInputDevice::poll() {
    std::vector<wchar_t> characters;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        characters.swap(queue_);
    }
    // The lock is already released, so a character added during dispatch waits for the next poll
    // instead of blocking.
    for (wchar_t c : characters) dispatch_character(c);
}

} // namespace input_system_pc
} // namespace kx
