#pragma once

#include "kx/graphics/graphics_types.h"

#include <cstdint>

namespace kx {
namespace graphics {

// The window a device draws into, as the platform's window layer hands it out.
using WindowHandle = void*;

// The parameter block of GraphicsDevice::initialize, copied whole into the device.
struct DeviceParameters {
    int32_t width = 640;
    int32_t height = 480;
    bool fullscreen = false;
    int32_t color_format = 0;  // native display format; 0 the desktop's
    bool flag = false;
    int32_t adapter = static_cast<int32_t>(DisplayAdapter::Default);
    WindowHandle window = nullptr;
};

} // namespace graphics
} // namespace kx
