#pragma once

#include "kx/input_system/BaseInputDevice.h"
#include "kx/input_system/InputContext.h"
#include "kx/input_system/InputEventHandler.h"

#include <memory>
#include <vector>

namespace kx {
namespace input_system {

// The window's devices and their dispatcher; polled at the start of every update.
class InputDeviceManager {
public:
    InputDeviceManager();
    ~InputDeviceManager();
    InputDeviceManager(const InputDeviceManager&) = delete;
    InputDeviceManager& operator=(const InputDeviceManager&) = delete;

    void add_device(const std::shared_ptr<BaseInputDevice>& device);
    // A new, empty context under number 0; the first one also becomes current.
    std::shared_ptr<InputContext> context();
    // Characters of the window's keyboard (class 6), in context 0 when there is one.
    void add_character_listener(const std::shared_ptr<InputEventListener>& listener);
    void update_devices();

    const std::shared_ptr<InputEventHandler>& event_handler() const { return handler_; }
    const std::vector<std::shared_ptr<BaseInputDevice>>& devices() const { return *devices_; }

private:
    std::shared_ptr<InputEventHandler> handler_;
    std::shared_ptr<std::vector<std::shared_ptr<BaseInputDevice>>> devices_;
};

} // namespace input_system
} // namespace kx
