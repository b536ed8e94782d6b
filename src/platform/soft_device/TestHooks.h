#pragma once

#include "platform/soft_device/Api.h"
#include "platform/soft_device/Device.h"

#include <cstdint>

namespace platform {
namespace soft_device {

// Takes the display away from a device the way a real one loses it:
// test_cooperative_level then reports kDeviceLost, or kDeviceNotReset when
// `resettable`, until a reset succeeds. False for a device not made here.
KX_SOFT_DEVICE_API bool simulate_device_loss(Device& device, bool resettable);

// The texture capability bits that adapters and devices made from now on
// report (the power-of-two bits decide texture sizes).
KX_SOFT_DEVICE_API void set_texture_caps(uint32_t caps);
KX_SOFT_DEVICE_API uint32_t default_texture_caps();

} // namespace soft_device
} // namespace platform
