#pragma once

#include "kx/sound_system/BaseSoundDevice.h"

namespace kx {
namespace sound_system_dx {

// Sits between the engine's base and the output-specific implementation; adds nothing.
class DXSoundDevice : public sound_system::BaseSoundDevice {
public:
    using sound_system::BaseSoundDevice::BaseSoundDevice;
};

} // namespace sound_system_dx
} // namespace kx
