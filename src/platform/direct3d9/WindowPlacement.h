#pragma once

#include "platform/direct3d9/Api.h"
#include "platform/direct3d9/Types.h"

namespace platform {
namespace direct3d9 {

// The usable area of the display the window is on (the first display when
// it is on none), in desktop coordinates.
KX_D3D9_API Rect work_area_of(WindowHandle window);

// Moves and sizes a window by its client area, keeps it below always-on-top
// windows and shows it.
KX_D3D9_API void place_window(WindowHandle window, int32_t x, int32_t y, int32_t client_width, int32_t client_height);

} // namespace direct3d9
} // namespace platform
