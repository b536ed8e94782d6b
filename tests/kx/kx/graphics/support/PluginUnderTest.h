#pragma once

// Loading one named graphics plug-in for a test, and comparing what it drew
// with a reference picture. Header only: golden tests of several programs use it.

#include "PictureStates.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/DLLLoader.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/load_graphics_device.h"
#include "kx/image/Image.h"
#include "platform/gl_context/GlContext.h"

#include <SDL.h>
#include <dlfcn.h>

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

// The file name of the library a loaded plug-in's factory lies in.
inline std::string plugin_file(const kx::user_interface_pc::DLLLoader& module) {
    Dl_info info{};
    void* factory = module.find_export(kx::graphics::kCreateGraphicsDeviceExport);
    if (!factory || !dladdr(factory, &info) || !info.dli_fname) return "";
    const std::string path = info.dli_fname;
    return path.substr(path.find_last_of('/') + 1);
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


// The tinted-quad scene: an 8 x 8 picture of four coloured quarters (the
// bottom right one half transparent) drawn as a 32 x 32 quad with the states
// the render system sets, a material tint and a texture factor, over a
// coloured clear; returns the 48 x 48 capture.
constexpr int kTintedQuadSize = 48;

struct TexturedVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// An 8 x 8 picture: four coloured quarters, the bottom right half transparent.
inline std::vector<uint8_t> quarters() {
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[(y * 8 + x) * 4];
            const bool right = x >= 4;
            const bool bottom = y >= 4;
            p[0] = right ? 255 : 40;
            p[1] = bottom ? 200 : 60;
            p[2] = (right != bottom) ? 220 : 20;
            p[3] = (right && bottom) ? 128 : 255;
        }
    }
    return pixels;
}

inline std::string tinted_quad_reference() {
    return std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/graphics/data/textured_quad.png";
}

inline std::shared_ptr<kx::image::Image> draw_tinted_quad(kx::graphics::GraphicsDevice& device) {
    using namespace kx::graphics;
    using kx::image::Color4f;
    using kx::mathematics::Vector2l;
    constexpr int kSize = kTintedQuadSize;
    std::shared_ptr<kx::graphics::BaseTexture> texture = device.create_texture();
    texture->create(8, 8, TextureFormat::Color32);
    if (texture->width() != 8u) return nullptr;
    const std::vector<uint8_t> pixels = quarters();
    texture->lock(0, 0, 8, 8, kLockDiscard);
    texture->write_pixels(pixels.data(), 0, 0, 32, 0, 0, 8, 8);
    texture->unlock();

    set_picture_states(device, kSize, kSize);
    device.set_material(Color4f(1, 1, 1, 1), Color4f(1.0f, 0.5f, 1.0f, 0.9f), Color4f(0, 0, 0, 0));
    device.set_texture_factor(Color4f(0.0f, 0.1f, 0.0f, 0.0f));
    device.set_texture(texture, 0);

    // A 32 x 32 picture at (8, 8), shifted half a pixel up and left.
    const float l = 8 - 0.5f, t = 8 - 0.5f, r = 40 - 0.5f, b = 40 - 0.5f;
    const uint32_t white = 0xFFFFFFFF;
    const TexturedVertex quad[4] = {{l, t, 0, white, 0, 0}, {r, t, 0, white, 1, 0}, {r, b, 0, white, 1, 1},
                                    {l, b, 0, white, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

    device.set_clear_color(Color4f(0.6f, 0.3f, 0.1f, 1.0f));
    device.clear(kClearColor | kClearDepth | kClearStencil, 1.0f, 0);
    device.begin_scene();
    device.set_in_scene(true);
    device.draw_indexed_primitive(PrimitiveType::TriangleList, 2, 4, indices, quad, 0x821);
    device.end_scene();
    device.set_in_scene(false);
    device.present();

    return device.capture_back_buffer(Vector2l(0, 0), Vector2l(kSize, kSize));
}

} // namespace kx_test
