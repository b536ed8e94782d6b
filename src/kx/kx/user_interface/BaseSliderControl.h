#pragma once

#include "kx/user_interface/BaseControl.h"

#include <functional>

namespace kx {
namespace user_interface {

// A value from 0 to 1 taken from the cursor between 16-pixel margins; it
// follows the cursor while pressed, even outside the slider.
class BaseSliderControl : public BaseControl {
public:
    BaseSliderControl(const std::string& name, UserInterfaceContext* context);

    // A copy keeps its class, value and change callback.
    Pointer on_clone() const override;
    void on_cursor_message(const Message& message, int32_t hit_state) override;

    float value() const { return value_; }
    // Clamped to [0, 1]; the change callback is not called.
    void set_value(float value);

    std::function<void(float)> change_callback;

protected:
    BaseSliderControl(const BaseSliderControl& other) = default;

private:
    float value_ = 0.3f;
};

} // namespace user_interface
} // namespace kx
