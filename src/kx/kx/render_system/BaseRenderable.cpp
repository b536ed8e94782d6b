/*
 * Supplies the base type id and an empty default hook for derived renderables.
 */
#include "kx/render_system/BaseRenderable.h"

namespace kx {
namespace render_system {

KX_DEFINE_TYPE_ID(BaseRenderable);

int32_t BaseRenderable::type_id() const {
    return s_type_id;
}

void BaseRenderable::custom_hook(int32_t) {}

} // namespace render_system
} // namespace kx
