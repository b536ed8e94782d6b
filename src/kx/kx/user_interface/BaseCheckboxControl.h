#pragma once

#include "kx/user_interface/BaseButtonControl.h"

#include <functional>

namespace kx {
namespace user_interface {

// A box that toggles when released while hovered; it is a button without
// release or click callbacks.
class BaseCheckboxControl : public BaseButtonControl {
public:
    BaseCheckboxControl(const std::string& name, UserInterfaceContext* context);

    // A copy keeps its class, state and change callback.
    Pointer on_clone() const override;
    void on_released() override;

    bool is_checked() const { return unchecked == 0; }

    // 1 while not checked, 0 while checked; callers write it to show a state.
    int32_t unchecked = 1;
    // Receives the new checked state.
    std::function<void(bool)> change_callback;

protected:
    BaseCheckboxControl(const BaseCheckboxControl& other) = default;
};

} // namespace user_interface
} // namespace kx
