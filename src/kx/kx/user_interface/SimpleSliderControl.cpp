/*
 * Gives the base slider its look by attaching a SimpleSliderControlRenderable, built with a null
 * render context when there is no context.
 */
#include "kx/user_interface/SimpleSliderControl.h"

#include "kx/user_interface/SimpleSliderControlRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

SimpleSliderControl::SimpleSliderControl(UserInterfaceContext* context) : BaseSliderControl("", context) {
    // The knob overhangs the control's box, starting at x -10 for value 0, and clipping would cut
    // it.
    clip_children = false;
    set_renderable(
        std::make_shared<SimpleSliderControlRenderable>(context ? context->render_context().get() : nullptr));
}

BaseControl::Pointer SimpleSliderControl::on_clone() const { return Pointer(new SimpleSliderControl(*this)); }

} // namespace user_interface
} // namespace kx
