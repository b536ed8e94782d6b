#pragma once

#include "kx/input_system_pc/DXInputDevice.h"

namespace kx {
namespace input_system_pc {

// The keyboard of command keys: 256 keys by key code, 128 while held.
class DXKeyboardInputDevice : public DXInputDevice {
public:
    DXKeyboardInputDevice(void* window, std::shared_ptr<DirectInputObject> direct_input);

    void dispatch_event(int32_t input_index, int32_t event_type) override;
    void poll() override;

    bool has_native_device() const { return native_ != nullptr; }
};

} // namespace input_system_pc
} // namespace kx
