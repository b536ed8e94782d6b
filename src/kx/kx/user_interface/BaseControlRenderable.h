#pragma once

#include "kx/render_system/BaseRenderable.h"

namespace kx {
namespace user_interface {

class BaseControl;

// A renderable that its control keeps informed.
class BaseControlRenderable : public render_system::BaseRenderable {
    KX_DECLARE_TYPE_ID();

public:
    BaseControlRenderable() = default;
    // A copy starts without an owner; the control that takes it sets one.
    BaseControlRenderable(const BaseControlRenderable& other) : render_system::BaseRenderable(other) {}

    int32_t type_id() const override;
    // A renderable that does not know how to copy itself refuses.
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override;

    virtual void on_attached() {}
    virtual void on_detached() {}
    virtual void on_control_resized() {}
    virtual void on_control_colour_changed() {}
    virtual void on_cursor_enter() {}
    virtual void on_cursor_leave() {}
    virtual void on_pressed() {}
    virtual void on_released() {}

    BaseControl* owner() const { return owner_; }
    // Called by the control only.
    void set_owner(BaseControl* owner) { owner_ = owner; }

private:
    BaseControl* owner_ = nullptr;
};

} // namespace user_interface
} // namespace kx
