#pragma once

#include "kx/user_interface/BaseSliderControl.h"

namespace kx {
namespace user_interface {

// The slider with the UI picture's look.
class SimpleSliderControl : public BaseSliderControl {
public:
    explicit SimpleSliderControl(UserInterfaceContext* context);

    Pointer on_clone() const override;

protected:
    SimpleSliderControl(const SimpleSliderControl& other) = default;
};

} // namespace user_interface
} // namespace kx
