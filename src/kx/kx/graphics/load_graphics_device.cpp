/*
 * Brings up rendering for a window by loading a plug-in library, calling its exported factory and
 * initialising the device it returns. A failure at any step of the first choice leads to the
 * second. Device and module are held in the caller's two pointers, and the device has to be
 * dropped first because its code lives in the module.
 */
#include "kx/graphics/load_graphics_device.h"

#include "kx/graphics/GraphicsDeviceContext.h"
#include "platform/module/Module.h"

namespace kx {
namespace graphics {

namespace {

// Makes a device with the module's factory; empty when the module or its
// export is missing or the factory gives nothing.
std::shared_ptr<GraphicsDevice> create_device(const user_interface_pc::DLLLoader& module,
                                              GraphicsDeviceContext* context) {
    if (!module.handle()) return nullptr;
    auto factory = reinterpret_cast<CreateGraphicsDevice>(module.find_export(kCreateGraphicsDeviceExport));
    if (!factory) return nullptr;
    // The shared pointer takes ownership and will delete the device, so the module must still be
    // loaded when the last owner lets go.
    return std::shared_ptr<GraphicsDevice>(factory(context));
}

} // namespace

bool load_graphics_device(const mathematics::Vector2l& window_size, WindowHandle window,
                          std::shared_ptr<user_interface_pc::DLLLoader>& graphics_module,
                          std::shared_ptr<GraphicsDevice>& graphics_device) {
    DeviceParameters parameters;
    parameters.width = window_size.x;
    parameters.height = window_size.y;
    parameters.fullscreen = false;
    parameters.color_format = 0;
    parameters.flag = false;
    parameters.adapter = static_cast<int32_t>(DisplayAdapter::Default);
    parameters.window = window;

    // The list is put in place before a factory runs and stays there if both attempts fail, with
    // no device registered by this function.
    auto context = std::make_shared<GraphicsDeviceContext>();
    set_graphics_device_context(context);

    // Only whether the Direct3D 9 library can be loaded matters.
    bool direct3d9 = false;
    if (platform::module::ModuleHandle probe = platform::module::load_library("d3d9.dll")) {
        platform::module::free_library(probe);
        direct3d9 = true;
    }

    bool chosen = false;
    if (direct3d9) {
        // Drops a device left from an earlier call before the next line replaces the module
        // pointer.
        graphics_device.reset();
        graphics_module = std::make_shared<user_interface_pc::DLLLoader>("kx_dx_9");
        graphics_device = create_device(*graphics_module, context.get());
        // A device that exists but fails to initialise also counts as not chosen.
        chosen = graphics_device && graphics_device->initialize(parameters);
    }
    if (!chosen) {
        // The first device goes while its library is still loaded.
        graphics_device.reset();
        graphics_module = std::make_shared<user_interface_pc::DLLLoader>("kx_dx_8");
        graphics_device = create_device(*graphics_module, context.get());
        if (!graphics_device || !graphics_device->initialize(parameters)) {
            graphics_device.reset();
            graphics_module.reset();
            return false;
        }
    }

    // Registered only once initialised, and as a plain pointer: graphics_device remains the owner
    // seen here.
    context->register_device(graphics_device.get());
    graphics_device->set_clear_color(image::Color4f(0.0f, 0.0f, 0.0f, 0.0f));
    return true;
}

} // namespace graphics
} // namespace kx
