#pragma once

#include "kx/sound_system/BaseSound3D.h"

namespace kx {
namespace sound_system_dx {

// Sits between the engine's base and the output-specific implementation; adds nothing.
class DXSound3D : public sound_system::BaseSound3D {
public:
    using sound_system::BaseSound3D::BaseSound3D;
};

} // namespace sound_system_dx
} // namespace kx
