/*
 * Gives a control's renderable its defaults: it draws nothing, reports pass order 16 and throws
 * when cloned, so a subclass that is to be copied has to override on_clone.
 */
#include "kx/user_interface/BaseControlRenderable.h"

#include "kx/Exception.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(BaseControlRenderable);

int32_t BaseControlRenderable::type_id() const {
    return s_type_id;
}

std::shared_ptr<render_system::BaseRenderable> BaseControlRenderable::on_clone() const {
    throw make_unreachable("BaseControlRenderable", 75, "BaseControlRenderable::on_clone");
}

void BaseControlRenderable::render(render_system::DrawState&) {}

int32_t BaseControlRenderable::pass_order() const {
    return 16;
}

} // namespace user_interface
} // namespace kx
