#pragma once

#include "platform/soft_device/Api.h"
#include "platform/soft_device/Types.h"

namespace platform {
namespace soft_device {

// The usable area of the display the window is on (the first display when
// it is on none), in desktop coordinates.
KX_SOFT_DEVICE_API Rect work_area_of(WindowHandle window);

// Moves and sizes a window by its client area, keeps it below always-on-top
// windows and shows it.
KX_SOFT_DEVICE_API void place_window(WindowHandle window, int32_t x, int32_t y, int32_t client_width, int32_t client_height);

} // namespace soft_device
} // namespace platform
