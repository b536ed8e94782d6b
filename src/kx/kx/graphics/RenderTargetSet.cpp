/*
 * Applying a set passes it to its own device; without one nothing happens.
 */
#include "kx/graphics/RenderTargetSet.h"

#include "kx/graphics/GraphicsDevice.h"

namespace kx {
namespace graphics {

void RenderTargetSet::apply() {
    if (GraphicsDevice* owner = device()) owner->set_render_target_set(*this);
}

} // namespace graphics
} // namespace kx
