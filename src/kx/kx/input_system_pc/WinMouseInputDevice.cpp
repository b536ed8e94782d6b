/*
 * Window mouse changes are queued as index and value pairs and applied to the device's inputs at
 * the next poll. The mutex guards only the queue; listeners run without it.
 */
#include "kx/input_system_pc/WinMouseInputDevice.h"

namespace kx {
namespace input_system_pc {

WinMouseInputDevice::WinMouseInputDevice(void* window)
    : input_system::BaseInputDevice(input_system::kWindowMouse), window_(window) {
    add_input(std::make_shared<input_system::AnalogInput>(kAxisX));
    add_input(std::make_shared<input_system::AnalogInput>(kAxisY));
    // Buttons take indices 0 to 4, clear of the axes at 8 and 9.
    for (int32_t button = 0; button <= 4; ++button) {
        add_input(std::make_shared<input_system::DiscreteInput>(button));
    }
}

void WinMouseInputDevice::set_value(int32_t input_index, int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.emplace_back(input_index, value);
}

void WinMouseInputDevice::dispatch_event(int32_t input_index, int32_t event_type) {
    send_event(input_index, event_type);
}

void WinMouseInputDevice::poll() {
    std::vector<std::pair<int32_t, int32_t>> changes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changes.swap(queue_);
    }
    // Changes are not merged: a press and release queued between two polls are both applied.
    for (const auto& change : changes) change_input(change.first, change.second);
}

} // namespace input_system_pc
} // namespace kx
