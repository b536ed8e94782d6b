#pragma once

#include "kx/graphics/DLLLoader.h"
#include "kx/graphics/DeviceParameters.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/mathematics/Vector2.h"

#include <memory>

namespace kx {
namespace graphics {

// The factory every plug-in exports.
using CreateGraphicsDevice = GraphicsDevice* (*)(GraphicsDeviceContext* context);
constexpr const char* kCreateGraphicsDeviceExport = "kx_create_graphics_device";

// Chooses, loads and binds a graphics plug-in for a window of the given
// client size: the Direct3D 9 one when "d3d9.dll" can be loaded, otherwise
// (or when anything in that attempt fails) the Direct3D 8 one. A new device
// list becomes the process-wide one and holds the initialised device, whose
// clear colour is then (0, 0, 0, 0). The window's module and device members
// are given in and receive the plug-in and its device; false, with both
// members empty, when neither plug-in gives an initialised device. A device
// is always released before its library is unloaded.
bool load_graphics_device(const mathematics::Vector2l& window_size, WindowHandle window,
                          std::shared_ptr<user_interface_pc::DLLLoader>& graphics_module,
                          std::shared_ptr<GraphicsDevice>& graphics_device);

} // namespace graphics
} // namespace kx
