#pragma once

#include "kx/user_interface/BaseControl.h"

#include <functional>

namespace kx {
namespace user_interface {

// A control that turns hover and press into callbacks and clicks: a click is
// a left press while hovered followed by the release while still hovered.
class BaseButtonControl : public BaseControl {
    KX_DECLARE_TYPE_ID();

public:
    using Callback = std::function<void()>;
    using MoveCallback = std::function<void(const mathematics::Vector2f&)>;

    BaseButtonControl(const std::string& name, UserInterfaceContext* context) : BaseControl(name, context) {}
    // Keeps click, enter, leave, press and release; up, down and move start empty.
    BaseButtonControl(const BaseButtonControl& other);

    int32_t type_id() const override;
    Pointer on_clone() const override;
    void on_cursor_message(const Message& message, int32_t hit_state) override;
    void on_pressed() override;
    void on_released() override;
    void on_cursor_enter() override;
    void on_cursor_leave() override;
    virtual void on_clicked() {}

    // Tells a button renderable, then the click callback, then on_clicked.
    void click();

    Callback click_callback;
    Callback cursor_enter_callback;
    Callback cursor_leave_callback;
    Callback press_callback;
    Callback release_callback;
    Callback button_up_callback;
    Callback button_down_callback;
    MoveCallback cursor_move_callback;
};

} // namespace user_interface
} // namespace kx
