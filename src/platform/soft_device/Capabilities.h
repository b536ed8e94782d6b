#pragma once

#include "platform/soft_device/Types.h"

#include <vector>

namespace platform {
namespace soft_device {

// What every adapter and device of the software device reports; the texture
// bits follow the test hook.
Caps current_caps();

// The capabilities of an adapter; kInvalidCall for an adapter that does not
// exist or a device type other than hardware.
Result adapter_caps(uint32_t adapter, uint32_t device_type, Caps& caps);

// Whether a resource of that format and usage can be made on an adapter
// showing adapter_format (kInvalidCall as above).
Result check_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                    uint32_t resource_type, Format check_format);

// Mode number `number` of a list; kInvalidCall past its end.
Result mode_at(const std::vector<DisplayMode>& modes, uint32_t number, DisplayMode& mode);

} // namespace soft_device
} // namespace platform
