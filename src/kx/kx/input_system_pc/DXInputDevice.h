#pragma once

#include "kx/input_system/BaseInputDevice.h"
#include "kx/input_system_pc/DirectInputObject.h"

#include <memory>

namespace kx {
namespace input_system_pc {

// A device read through the platform's input system; reports being attached
// or detached when polled.
class DXInputDevice : public input_system::BaseInputDevice {
public:
    DXInputDevice(void* window, std::shared_ptr<DirectInputObject> direct_input);
    ~DXInputDevice() override;

    void set_acquired(bool acquired) override;
    void poll() override;

    bool is_attached() const { return attached_; }

protected:
    bool attached_ = false;
    std::shared_ptr<DirectInputObject> direct_input_;
    std::shared_ptr<platform::input::KeyboardDevice> native_;
    void* window_;
};

} // namespace input_system_pc
} // namespace kx
