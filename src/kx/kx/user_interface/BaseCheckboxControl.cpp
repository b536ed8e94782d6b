/*
 * Toggles the state on a release while hovered and then reports it; the button's on_released is
 * not called, so neither release_callback nor click runs.
 */
#include "kx/user_interface/BaseCheckboxControl.h"

namespace kx {
namespace user_interface {

BaseCheckboxControl::BaseCheckboxControl(const std::string& name, UserInterfaceContext* context)
    : BaseButtonControl(name, context) {}

BaseControl::Pointer BaseCheckboxControl::on_clone() const { return Pointer(new BaseCheckboxControl(*this)); }

void BaseCheckboxControl::on_released() {
    if (!is_hovered()) return;
    unchecked = unchecked ? 0 : 1;
    if (change_callback) change_callback(unchecked == 0);
}

} // namespace user_interface
} // namespace kx
