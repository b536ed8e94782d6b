#include "kx/user_interface/OptionMarkRenderable.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(OptionMarkRenderable);

int32_t OptionMarkRenderable::type_id() const { return s_type_id; }

// The marks lie under the slider track in the UI picture; the glow is the
// slider knob's, a ring as round as they are.
OptionMarkRenderable::OptionMarkRenderable(const render_system::RenderContext* render_context)
    : SimpleCheckBoxRenderable(render_context, Pictures{{8, 180}, {50, 180}, {38, 38}, {44, 19}, {58, 58}, {-10, -10}}) {}

std::shared_ptr<render_system::BaseRenderable> OptionMarkRenderable::on_clone() const {
    return std::shared_ptr<OptionMarkRenderable>(new OptionMarkRenderable(*this));
}

} // namespace user_interface
} // namespace kx
