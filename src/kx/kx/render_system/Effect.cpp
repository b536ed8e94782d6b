#include "kx/render_system/Effect.h"

namespace kx {
namespace render_system {

KX_DEFINE_TYPE_ID(Effect);

int32_t Effect::type_id() const { return s_type_id; }

} // namespace render_system
} // namespace kx
