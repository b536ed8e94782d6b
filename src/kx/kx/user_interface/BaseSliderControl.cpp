#include "kx/user_interface/BaseSliderControl.h"

#include <algorithm>

namespace kx {
namespace user_interface {

BaseSliderControl::BaseSliderControl(const std::string& name, UserInterfaceContext* context)
    : BaseControl(name, context) {}

BaseControl::Pointer BaseSliderControl::on_clone() const { return Pointer(new BaseSliderControl(*this)); }

void BaseSliderControl::set_value(float value) { value_ = std::min(1.0f, std::max(0.0f, value)); }

void BaseSliderControl::on_cursor_message(const Message& message, int32_t hit_state) {
    const bool dragging = message.kind == kCursorMove && is_pressed();
    const bool pressing = message.kind == kLeftButtonDown && hit_state == kHit;
    if (!dragging && !pressing) return;
    const float x = float(message.x);
    const float travel = size().x - 32.0f;
    // A slider no wider than its margins has no travel: it is at one end or the other.
    set_value(travel > 0.0f ? (x - 16.0f) / travel : (x > size().x * 0.5f ? 1.0f : 0.0f));
    if (change_callback) change_callback(value_);
}

} // namespace user_interface
} // namespace kx
