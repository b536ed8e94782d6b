/*
 * Passes the cursor events detected by BaseControl on to optional callbacks; an empty callback is
 * skipped. On a left release on_cursor_message runs first, so button_up_callback comes before
 * release_callback, and the click follows last if the control is still hovered.
 */
#include "kx/user_interface/BaseButtonControl.h"

#include "kx/user_interface/BaseButtonControlRenderable.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(BaseButtonControl);

BaseButtonControl::BaseButtonControl(const BaseButtonControl& other)
    : BaseControl(other),
      click_callback(other.click_callback),
      cursor_enter_callback(other.cursor_enter_callback),
      cursor_leave_callback(other.cursor_leave_callback),
      press_callback(other.press_callback),
      release_callback(other.release_callback) {}

int32_t BaseButtonControl::type_id() const {
    return s_type_id;
}

BaseControl::Pointer BaseButtonControl::on_clone() const {
    // Builds exactly a BaseButtonControl, so a derived class has to override this to keep its own
    // type and fields, as BaseCheckboxControl does.
    return std::make_shared<BaseButtonControl>(*this);
}

void BaseButtonControl::on_cursor_message(const Message& message, int32_t hit_state) {
    if (hit_state != hit_mode) return;
    if (message.kind == kCursorMove) {
        if (cursor_move_callback) {
            cursor_move_callback(mathematics::Vector2f(static_cast<float>(message.x), static_cast<float>(message.y)));
        }
    } else if (message.kind == kLeftButtonUp) {
        if (button_up_callback) button_up_callback();
    } else if (message.kind == kLeftButtonDown) {
        if (button_down_callback) button_down_callback();
    }
}

void BaseButtonControl::on_pressed() {
    if (press_callback) press_callback();
}

void BaseButtonControl::on_released() {
    if (release_callback) release_callback();
    // When a pressed control is hidden or disabled, its hover is cleared first, so that forced
    // release runs release_callback but makes no click.
    if (is_hovered()) click();
}

void BaseButtonControl::on_cursor_enter() {
    if (cursor_enter_callback) cursor_enter_callback();
}

void BaseButtonControl::on_cursor_leave() {
    if (cursor_leave_callback) cursor_leave_callback();
}

void BaseButtonControl::click() {
    if (auto renderable = std::dynamic_pointer_cast<BaseButtonControlRenderable>(this->renderable())) {
        renderable->on_clicked();
    }
    // Copied so that a callback may replace itself.
    if (const Callback callback = click_callback) callback();
    on_clicked();
}

} // namespace user_interface
} // namespace kx
