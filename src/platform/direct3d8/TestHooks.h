#pragma once

#include "platform/direct3d8/Device.h"
#include "platform/soft_device/TestHooks.h"

#include <cstdint>

namespace platform {
namespace direct3d8 {

// As the shared hook, for a device of this version. False for a device not made here.
KX_D3D8_API bool simulate_device_loss(Device& device, bool resettable);

// How many resets the device took, successful or not; 0 for a device not made here.
KX_D3D8_API uint32_t reset_count(Device& device);

// How many vertical-blank waits the DirectDraw objects of this library made.
KX_D3D8_API uint64_t vertical_blank_waits();

} // namespace direct3d8
} // namespace platform
