#pragma once

#include "platform/direct3d9/Types.h"

#include <vector>

namespace platform {
namespace direct3d9 {

// Adapters are the displays SDL knows, in its order.
uint32_t adapter_count();

// The display's current desktop mode. False for an adapter that does not exist.
bool desktop_mode(uint32_t adapter, DisplayMode& mode);

// The full-screen modes of an adapter in one format, in SDL's order.
std::vector<DisplayMode> adapter_modes(uint32_t adapter, Format format);

} // namespace direct3d9
} // namespace platform
