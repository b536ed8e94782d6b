#pragma once

#include "platform/soft_device/Types.h"

#include <vector>

namespace platform {
namespace soft_device {

// Adapters are the displays SDL knows, in its order.
uint32_t adapter_count();

// The display's current desktop mode. False for an adapter that does not exist.
bool desktop_mode(uint32_t adapter, DisplayMode& mode);

// The full-screen modes of an adapter in one format, in SDL's order.
std::vector<DisplayMode> adapter_modes(uint32_t adapter, Format format);

// Every full-screen mode of an adapter, whatever its format, in SDL's order.
std::vector<DisplayMode> all_adapter_modes(uint32_t adapter);

} // namespace soft_device
} // namespace platform
