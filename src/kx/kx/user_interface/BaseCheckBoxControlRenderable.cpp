/*
 * Makes on_clone throw for this class, so a derived renderable has to override it to be cloned.
 */
#include "kx/user_interface/BaseCheckBoxControlRenderable.h"

#include "kx/Exception.h"

namespace kx {
namespace user_interface {

std::shared_ptr<render_system::BaseRenderable> BaseCheckBoxControlRenderable::on_clone() const {
    throw make_unreachable("BaseCheckBoxControlRenderable", 33, "BaseCheckBoxControlRenderable::on_clone");
}

} // namespace user_interface
} // namespace kx
