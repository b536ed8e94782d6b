/*
 * Keeps the device as a plain pointer without owning it, so the device must outlive its use here.
 */
#include "kx/sound_system/BaseSound2D.h"

namespace kx {
namespace sound_system {

KX_DEFINE_TYPE_ID(BaseSound2D);

BaseSound2D::BaseSound2D(BaseSoundDevice* device) : device_(device) {}

BaseSound2D::~BaseSound2D() = default;

int32_t BaseSound2D::type_id() const { return s_type_id; }

} // namespace sound_system
} // namespace kx
