#pragma once

#include "platform/direct3d9/Direct3D9.h"
#include "platform/soft_device/TestHooks.h"

namespace platform {
namespace direct3d9 {

// While set, create_device refuses every device, as an adapter without a
// usable driver does.
KX_D3D9_API void fail_device_creation(bool fail);

} // namespace direct3d9
} // namespace platform
