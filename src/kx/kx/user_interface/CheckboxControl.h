#pragma once

#include "kx/user_interface/BaseCheckboxControl.h"

namespace kx {
namespace user_interface {

// The check box with the UI picture's look.
class CheckboxControl : public BaseCheckboxControl {
public:
    explicit CheckboxControl(UserInterfaceContext* context);

    Pointer on_clone() const override;

protected:
    CheckboxControl(const CheckboxControl& other) = default;
};

} // namespace user_interface
} // namespace kx
