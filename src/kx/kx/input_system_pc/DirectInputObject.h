#pragma once

#include "platform/input/InputSystem.h"

#include <memory>

namespace kx {
namespace input_system_pc {

// Shared owner of the platform's input system that the window creates once;
// the last holder releases it.
class DirectInputObject {
public:
    explicit DirectInputObject(std::shared_ptr<platform::input::InputSystem> system) : system_(std::move(system)) {}

    platform::input::InputSystem* get() const { return system_.get(); }
    explicit operator bool() const { return system_ != nullptr; }

private:
    std::shared_ptr<platform::input::InputSystem> system_;
};

} // namespace input_system_pc
} // namespace kx
