/*
 * Makes cloning a slider renderable throw, so a subclass that is to be copied must override
 * on_clone.
 */
#include "kx/user_interface/BaseSliderControlRenderable.h"

#include "kx/Exception.h"

namespace kx {
namespace user_interface {

std::shared_ptr<render_system::BaseRenderable> BaseSliderControlRenderable::on_clone() const {
    throw make_unreachable("BaseSliderControlRenderable", 31, "BaseSliderControlRenderable::on_clone");
}

} // namespace user_interface
} // namespace kx
