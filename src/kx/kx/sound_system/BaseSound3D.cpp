/*
 * Stores the device as a plain pointer it does not own; the device must outlive its use here.
 */
#include "kx/sound_system/BaseSound3D.h"

namespace kx {
namespace sound_system {

KX_DEFINE_TYPE_ID(BaseSound3D);

BaseSound3D::BaseSound3D(BaseSoundDevice* device) : device_(device) {}

BaseSound3D::~BaseSound3D() = default;

int32_t BaseSound3D::type_id() const { return s_type_id; }

} // namespace sound_system
} // namespace kx
