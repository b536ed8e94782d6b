/*
 * Owns the device list and shares one event handler with every device added. Polling the devices
 * is what drives them. context() has to come before add_character_listener, which otherwise drops
 * the listener silently.
 */
#include "kx/input_system/InputDeviceManager.h"

namespace kx {
namespace input_system {

InputDeviceManager::InputDeviceManager()
    : handler_(std::make_shared<InputEventHandler>(this)),
      devices_(std::make_shared<std::vector<std::shared_ptr<BaseInputDevice>>>()) {}

// Devices hold the handler too, so it outlives this reset if a device is still owned elsewhere.
InputDeviceManager::~InputDeviceManager() {
    devices_.reset();
    handler_.reset();
}

void InputDeviceManager::add_device(const std::shared_ptr<BaseInputDevice>& device) {
    if (!device) return;
    device->set_event_handler(handler_);
    devices_->push_back(device);
}

std::shared_ptr<InputContext> InputDeviceManager::context() {
    auto made = std::make_shared<InputContext>();
    handler_->set_context(0, made);
    return made;
}

void InputDeviceManager::add_character_listener(const std::shared_ptr<InputEventListener>& listener) {
    if (const auto existing = handler_->context(0)) existing->subscribe_characters(kWindowCharacters, listener);
}

// A device added during the walk is first polled on the next update.
void InputDeviceManager::update_devices() {
    // A copy, so that a listener adding a device does not disturb the walk.
    const auto devices = *devices_;
    for (const auto& device : devices) device->poll();
}

} // namespace input_system
} // namespace kx
