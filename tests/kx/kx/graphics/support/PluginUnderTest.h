#pragma once

// Loading one named graphics plug-in for a test, and comparing what it drew
// with a reference picture. Header only: golden tests of several programs use it.

#include "kx/graphics/DLLLoader.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/load_graphics_device.h"
#include "kx/image/Image.h"
#include "platform/gl_context/GlContext.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kx_test {

// The plug-ins the golden pictures of this program are drawn through: the
// OpenGL one in the programs that run under an OpenGL-capable video driver.
inline std::vector<std::string> golden_plugins() {
#ifdef KX_TEST_GL
    return {"kx_ogl"};
#else
    return {"kx_dx_9", "kx_dx_8"};
#endif
}

// A hidden window the plug-in can draw into: an OpenGL one for kx_ogl.
inline SDL_Window* create_plugin_window(const std::string& plugin, int width, int height) {
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (plugin == "kx_ogl") {
        platform::gl_context::set_window_attributes();
        flags |= SDL_WINDOW_OPENGL;
    }
    return SDL_CreateWindow("golden", 0, 0, width, height, flags);
}

// Per 8-bit channel. The software devices differ from the reference pictures
// only by their fast paths; OpenGL filters and blends on its own terms.
inline int golden_tolerance(const std::string& plugin) { return plugin == "kx_ogl" ? 4 : 3; }

// Loads the plug-in library of that name from the program folder and
// initialises its device for the window, registered in a new device list, as
// the program's loader does. False with the reason when that fails.
inline bool load_plugin(const std::string& plugin, int width, int height, SDL_Window* window,
                        std::shared_ptr<kx::user_interface_pc::DLLLoader>& module,
                        std::shared_ptr<kx::graphics::GraphicsDevice>& device, std::string& why) {
    using namespace kx::graphics;
    auto context = std::make_shared<GraphicsDeviceContext>();
    set_graphics_device_context(context);
    module = std::make_shared<kx::user_interface_pc::DLLLoader>(plugin);
    auto factory = reinterpret_cast<CreateGraphicsDevice>(module->find_export(kCreateGraphicsDeviceExport));
    if (!factory) {
        why = "lib" + plugin + ".so cannot be loaded";
        module.reset();
        return false;
    }
    device.reset(factory(context.get()));
    DeviceParameters parameters;
    parameters.width = width;
    parameters.height = height;
    parameters.window = window;
    if (!device || !device->initialize(parameters)) {
        why = plugin + " gives no initialised device (" + SDL_GetError() + ")";
        device.reset();
        module.reset();
        return false;
    }
    context->register_device(device.get());
    device->set_clear_color(kx::image::Color4f(0.0f, 0.0f, 0.0f, 0.0f));
    return true;
}

// Releases the device before its library, as the window does.
inline void unload_plugin(std::shared_ptr<kx::user_interface_pc::DLLLoader>& module,
                          std::shared_ptr<kx::graphics::GraphicsDevice>& device) {
    if (device) {
        if (auto context = kx::graphics::graphics_device_context()) context->unregister_device(device.get());
        device->shutdown();
    }
    device.reset();
    module.reset();
    kx::graphics::set_graphics_device_context(nullptr);
}

// A captured picture (bottom row first) as the PNG reader gives it: top row first.
inline kx::image::Image top_row_first(const kx::image::Image& drawn) {
    std::stringstream png;
    drawn.save(png, kx::image::ImageType::Png);
    kx::image::Image picture;
    picture.load(png, kx::image::ImageType::Png);
    return picture;
}

// The largest difference of any channel between the captured picture and the
// reference PNG; -1 when the reference is missing or of another size. A
// difference above the tolerance writes the drawn picture and a difference
// picture (4 x the difference, alpha 255) to the test output folder as
// <name>_actual.png and <name>_difference.png.
inline int compare_with_reference(const kx::image::Image& captured, const std::string& reference_path,
                                  const std::string& name, int tolerance) {
    const kx::image::Image actual = top_row_first(captured);
    std::ifstream file(reference_path, std::ios::binary);
    int worst = -1;
    kx::image::Image reference;
    if (file.good()) {
        reference.load(file, kx::image::ImageType::Png);
        if (reference.width() == actual.width() && reference.height() == actual.height()) {
            worst = 0;
            for (size_t i = 0; i < reference.pixels().size(); ++i) {
                worst = std::max(worst, std::abs(int(reference.pixels()[i]) - int(actual.pixels()[i])));
            }
        }
    }
    if (worst >= 0 && worst <= tolerance) return worst;
    const std::string prefix = std::string(KX_TEST_OUTPUT_DIR) + "/" + name;
    std::ofstream(prefix + "_actual.png", std::ios::binary) << [&] {
        std::stringstream png;
        captured.save(png, kx::image::ImageType::Png);
        return png.str();
    }();
    if (worst >= 0) {
        // Written bottom row first, as the writer expects.
        kx::image::Image difference(kx::mathematics::Vector2l(actual.width(), actual.height()));
        const size_t row = size_t(actual.width()) * 4;
        for (int32_t y = 0; y < actual.height(); ++y) {
            for (size_t i = 0; i < row; ++i) {
                const size_t from = size_t(y) * row + i;
                const size_t to = size_t(actual.height() - 1 - y) * row + i;
                const int d = std::abs(int(reference.pixels()[from]) - int(actual.pixels()[from]));
                difference.pixels()[to] = (i % 4 == 3) ? 255 : uint8_t(std::min(255, d * 4));
            }
        }
        std::stringstream png;
        difference.save(png, kx::image::ImageType::Png);
        std::ofstream(prefix + "_difference.png", std::ios::binary) << png.str();
    }
    return worst;
}

} // namespace kx_test
