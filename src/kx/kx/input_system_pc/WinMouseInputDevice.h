#pragma once

#include "kx/input_system/BaseInputDevice.h"

#include <mutex>
#include <utility>
#include <vector>

namespace kx {
namespace input_system_pc {

// The mouse as the window sees it: the window queues changes (from any
// thread), the poll reports them in arrival order.
class WinMouseInputDevice : public input_system::BaseInputDevice {
public:
    enum Input : int32_t { kLeftButton = 0, kRightButton = 1, kAxisX = 8, kAxisY = 9 };

    explicit WinMouseInputDevice(void* window);

    // Queues a change; called by the window.
    void set_value(int32_t input_index, int32_t value);

    void dispatch_event(int32_t input_index, int32_t event_type) override;
    // Takes the queue under the lock and reports it after, so that a listener
    // may feed the device again.
    void poll() override;

private:
    [[maybe_unused]] void* window_;
    std::mutex mutex_;
    std::vector<std::pair<int32_t, int32_t>> queue_;
};

} // namespace input_system_pc
} // namespace kx
