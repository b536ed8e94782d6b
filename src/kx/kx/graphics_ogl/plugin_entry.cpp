#include "kx/graphics_ogl/GraphicsDevice.h"

#include <new>

// The plug-in's one export: a new device for the host's device list, or
// null when none could be made. Nothing may leave through this C boundary.
extern "C" __attribute__((visibility("default"))) kx::graphics::GraphicsDevice* kx_create_graphics_device(
    kx::graphics::GraphicsDeviceContext* context) {
    try {
        return new (std::nothrow) kx::graphics_ogl::GraphicsDevice(context);
    } catch (...) {
        return nullptr;
    }
}
