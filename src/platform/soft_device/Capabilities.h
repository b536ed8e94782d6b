#pragma once

#include "platform/soft_device/Types.h"

namespace platform {
namespace soft_device {

// What every adapter and device of the software device reports; the texture
// bits follow the test hook.
Caps current_caps();

// Whether a resource of that format and usage can be made on an adapter
// showing adapter_format.
Result check_format(Format adapter_format, uint32_t usage, uint32_t resource_type, Format check_format);

} // namespace soft_device
} // namespace platform
