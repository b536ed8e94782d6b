#pragma once

#include "kx/input_system/InputContext.h"

#include <map>
#include <memory>

namespace kx {
namespace input_system {

class InputDeviceManager;

// Hands events to the listeners of the current context; shared by the manager
// and its devices. UI thread only.
class InputEventHandler {
public:
    explicit InputEventHandler(InputDeviceManager* manager) : manager_(manager) {}

    void dispatch(const InputEvent& event);
    void dispatch_character(int32_t device_class, wchar_t character);

    // Registers a context under a number; the first one also becomes current.
    void set_context(int32_t number, const std::shared_ptr<InputContext>& context);
    std::shared_ptr<InputContext> context(int32_t number) const;
    const std::shared_ptr<InputContext>& current_context() const { return current_; }
    InputDeviceManager* manager() const { return manager_; }

private:
    std::map<int32_t, std::shared_ptr<InputContext>> contexts_;
    InputDeviceManager* manager_;
    std::shared_ptr<InputContext> current_;
};

} // namespace input_system
} // namespace kx
