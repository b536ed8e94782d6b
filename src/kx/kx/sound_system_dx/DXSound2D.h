#pragma once

#include "kx/sound_system/BaseSound2D.h"

namespace kx {
namespace sound_system_dx {

// Sits between the engine's base and the output-specific implementation; adds nothing.
class DXSound2D : public sound_system::BaseSound2D {
public:
    using sound_system::BaseSound2D::BaseSound2D;
};

} // namespace sound_system_dx
} // namespace kx
