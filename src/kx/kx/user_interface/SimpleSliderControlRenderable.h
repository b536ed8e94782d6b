#pragma once

#include "kx/user_interface/BaseSliderControlRenderable.h"

#include <memory>

namespace kx {
namespace render_system {
class RenderContext;
} // namespace render_system

namespace user_interface {

class RectanglePrimitive;
class StretchRectanglePrimitive;

// The slider's track stretched over the control, its knob at the value and a
// glow around the knob while hovered.
class SimpleSliderControlRenderable : public BaseSliderControlRenderable {
public:
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override;

    explicit SimpleSliderControlRenderable(const render_system::RenderContext* render_context);
    ~SimpleSliderControlRenderable() override;

    // A working copy, so a copied slider draws.
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override { return 16; }
    void on_control_resized() override;
    void on_control_colour_changed() override;

    StretchRectanglePrimitive& track() { return *track_; }
    RectanglePrimitive& knob() { return *knob_; }
    RectanglePrimitive& hover_knob() { return *hover_knob_; }

protected:
    SimpleSliderControlRenderable(const SimpleSliderControlRenderable& other);

private:
    std::shared_ptr<StretchRectanglePrimitive> track_;
    std::shared_ptr<RectanglePrimitive> knob_;
    std::shared_ptr<RectanglePrimitive> hover_knob_;
};

} // namespace user_interface
} // namespace kx
