/*
 * Builds a nameless check box drawn by a SimpleCheckBoxRenderable.
 */
#include "kx/user_interface/CheckboxControl.h"

#include "kx/user_interface/SimpleCheckBoxRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

CheckboxControl::CheckboxControl(UserInterfaceContext* context) : BaseCheckboxControl("", context) {
    // A null context is not dereferenced here; the renderable then gets a null render context.
    set_renderable(std::make_shared<SimpleCheckBoxRenderable>(context ? context->render_context().get() : nullptr));
}

BaseControl::Pointer CheckboxControl::on_clone() const { return Pointer(new CheckboxControl(*this)); }

} // namespace user_interface
} // namespace kx
