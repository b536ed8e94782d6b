#pragma once

#include "kx/input_system/BaseInputDevice.h"

#include <mutex>
#include <vector>

namespace kx {
namespace input_system_pc {

// Characters typed into the window: queued by the window (from any thread),
// handed to the character listeners when polled.
class WinKeyboardInputDevice : public input_system::BaseInputDevice {
public:
    explicit WinKeyboardInputDevice(void* window);

    // One UTF-16 unit; called by the window.
    void add_character(wchar_t character);

    void dispatch_character(wchar_t character) override;
    // Takes the queue under the lock and hands it on after.
    void poll() override;

private:
    [[maybe_unused]] void* window_;
    std::mutex mutex_;
    std::vector<wchar_t> queue_;
};

} // namespace input_system_pc
} // namespace kx
