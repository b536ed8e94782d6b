/*
 * Tracks whether a DirectInput keyboard is attached and reports each transition once. poll
 * compares the device status with attached_, and sends an event and calls the attachment hook only
 * when they differ.
 */
#include "kx/input_system_pc/DXInputDevice.h"

namespace kx {
namespace input_system_pc {

DXInputDevice::DXInputDevice(void* window, std::shared_ptr<DirectInputObject> direct_input)
    : input_system::BaseInputDevice(input_system::kDirectInputKeyboard),
      direct_input_(std::move(direct_input)),
      window_(window) {}

DXInputDevice::~DXInputDevice() {
    // Unacquired while still held, and released before direct_input_.
    if (native_) {
        native_->unacquire();
        native_.reset();
    }
    direct_input_.reset();
}

void DXInputDevice::set_acquired(bool acquired) {
    if (!native_) return;
    if (acquired) {
        native_->acquire();
    } else {
        native_->unacquire();
    }
}

void DXInputDevice::poll() {
    // The shared holder may exist yet be empty, hence both checks.
    if (!native_ || !direct_input_ || !*direct_input_) return;
    const platform::input::Result status = direct_input_->get()->device_status(native_->instance());
    if (status == platform::input::kOk && !attached_) {
        attached_ = true;
        send_device_event(input_system::kDeviceAttached);
        on_attachment_changed(true);
    } else if (status == platform::input::kNotAttached && attached_) {
        attached_ = false;
        send_device_event(input_system::kDeviceDetached);
        on_attachment_changed(false);
    }
}

} // namespace input_system_pc
} // namespace kx
