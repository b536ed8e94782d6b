#pragma once

#include "platform/direct3d9/Api.h"
#include "platform/direct3d9/Device.h"

#include <cstdint>

namespace platform {
namespace direct3d9 {

// Takes the display away from a device the way a real one loses it:
// test_cooperative_level then reports kDeviceLost, or kDeviceNotReset when
// `resettable`, until a reset succeeds. False for a device not made here.
KX_D3D9_API bool simulate_device_loss(Device& device, bool resettable);

// The texture capability bits that adapters and devices made from now on
// report (the power-of-two bits decide texture sizes).
KX_D3D9_API void set_texture_caps(uint32_t caps);
KX_D3D9_API uint32_t default_texture_caps();

} // namespace direct3d9
} // namespace platform
