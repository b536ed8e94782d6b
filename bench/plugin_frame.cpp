// One 1024 x 768 UI frame through each graphics plug-in, in one process: a
// background, 60 tinted sprites with alpha, a nine-part panel, 30 lines of
// text, check boxes and a slider; clear, begin, draw, end and a 1 x 1
// capture, no present. Prints the ratios to the Direct3D 9 plug-in.
// Run under SDL_VIDEODRIVER=offscreen so that the OpenGL plug-in has a context.

#include "support/RatioReporter.h"

// The golden scenes' picture states.
#include "../tests/kx/kx/graphics/support/PictureStates.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/DLLLoader.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/load_graphics_device.h"
#include "kx/image/Image.h"
#include "platform/gl_context/GlContext.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kx::graphics;
using kx::image::Color4f;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr VertexFormat kFormat = 0x821; // position, colour, one pair of coordinates

// The member order and the 24 bytes (12 for the position, 4 for the colour, 8 for the coordinates)
// have to agree with kFormat, because draw hands over the raw array.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Quads collected for one draw call.
struct Batch {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;

    // A w x h rectangle at (x, y) showing the texture part [u0, u1] x [v0, v1],
    // half a pixel up and left as the UI renderer places pictures.
    void quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
        // Indices count from the start of the batch and have 16 bits, so a batch can address 65536
        // vertices; the largest here, a line of text, has 160.
        const auto first = static_cast<uint16_t>(vertices.size());
        const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
        vertices.push_back({l, t, 0, 0xFFFFFFFF, u0, v0});
        vertices.push_back({r, t, 0, 0xFFFFFFFF, u1, v0});
        vertices.push_back({r, b, 0, 0xFFFFFFFF, u1, v1});
        vertices.push_back({l, b, 0, 0xFFFFFFFF, u0, v1});
        // Two triangles share the diagonal from the first to the third corner. The second quad of
        // a batch gets 4, 5, 6, 4, 6, 7.
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + i));
    }
    void draw(GraphicsDevice& device) const {
        device.draw_indexed_primitive(PrimitiveType::TriangleList, static_cast<uint32_t>(indices.size() / 3),
                                      static_cast<uint32_t>(vertices.size()), indices.data(), vertices.data(),
                                      kFormat);
    }
};

// The alpha parameter is a plain function pointer, so only lambdas without captures can be passed.
std::shared_ptr<BaseTexture> make_texture(GraphicsDevice& device, uint32_t w, uint32_t h,
                                          uint8_t (*alpha)(uint32_t x, uint32_t y)) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
            // The colour bytes wrap at 256: at x = 86 the product 258 is stored as 2. This gives a
            // varied picture without any image file.
            p[0] = uint8_t(x * 3);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t(x + y);
            p[3] = alpha(x, y);
        }
    }
    auto texture = device.create_texture();
    texture->create(w, h, TextureFormat::Color32);
    // The whole texture is written under this lock, so its former content can be discarded.
    texture->lock(0, 0, w, h, kLockDiscard);
    texture->write_pixels(pixels.data(), 0, 0, w * 4, 0, 0, w, h);
    texture->unlock();
    return texture;
}

class Frame {
public:
    // Textures and vertices are all prepared here, which leaves only the drawing inside the timed
    // loop.
    explicit Frame(GraphicsDevice& device) : device_(device) {
        background_ = make_texture(device, 1024, 1024, [](uint32_t, uint32_t) -> uint8_t { return 255; });
        sprite_ = make_texture(device, 64, 64, [](uint32_t x, uint32_t y) -> uint8_t {
            const int dx = int(x) - 32, dy = int(y) - 32;
            // Compares squared distances: opaque within 30 pixels of the centre, half transparent
            // up to 32, and clear in the corners.
            return dx * dx + dy * dy < 900 ? 255 : (dx * dx + dy * dy < 1024 ? 128 : 0);
        });
        ui_ = make_texture(device, 256, 256, [](uint32_t x, uint32_t y) -> uint8_t {
            return (x / 8 + y / 8) % 3 == 0 ? 0 : 255;
        });
        glyphs_ = make_texture(device, 256, 256, [](uint32_t x, uint32_t y) -> uint8_t {
            // Each 16 x 16 cell has a 10 x 12 glyph whose alpha falls from 255 in its first column
            // to 75 in its tenth; the rest is clear.
            return uint8_t((x % 16 < 10 && y % 16 < 12) ? 255 - (x % 16) * 20 : 0);
        });
        // The texture is 1024 high and the frame 768, so 0.75 shows one texel per pixel.
        background_batch_.quad(0, 0, kWidth, kHeight, 0, 0, 1, 0.75f);
        for (int i = 0; i < 60; ++i) {
            Batch b;
            // Twelve columns and five rows; the last sprite stands at (920, 400). Each has its own
            // batch because the tint changes between draws.
            b.quad(float(40 + (i % 12) * 80), float(40 + (i / 12) * 90), 64, 64, 0, 0, 1, 1);
            sprites_.push_back(b);
        }
        // Nine parts of a 32 x 32 frame stretched over 600 x 400.
        const float px = 200, py = 180, pw = 600, ph = 400, c = 6, cu = 6.0f / 256, u0 = 160.0f / 256,
                    u1 = 192.0f / 256;
        const float xs[4] = {px, px + c, px + pw - c, px + pw};
        const float ys[4] = {py, py + c, py + ph - c, py + ph};
        // The same four values serve both axes, since the source is a square from texel 160 to
        // 192. The 6-pixel corners keep their size, while the middle 20 x 20 texels are stretched
        // to 588 x 388.
        const float us[4] = {u0, u0 + cu, u1 - cu, u1};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                panel_.quad(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], us[i], us[j], us[i + 1], us[j + 1]);
            }
        }
        for (int line = 0; line < 30; ++line) {
            Batch b;
            for (int g = 0; g < 40; ++g) {
                const float u = float((g * 7 + line) % 16) * 16 / 256, v = float((g * 3 + line) % 16) * 16 / 256;
                b.quad(float(220 + g * 14), float(190 + line * 12), 10, 12, u, v, u + 10.0f / 256, v + 12.0f / 256);
            }
            // One batch per line makes 30 draw calls of 40 quads each.
            text_.push_back(b);
        }
        for (int i = 0; i < 4; ++i) boxes_.quad(float(220 + i * 50), 560, 38, 38, 69.0f / 256, 85.0f / 256,
                                                107.0f / 256, 123.0f / 256);
        slider_.quad(500, 560, 250, 27, 27.0f / 256, 143.0f / 256, 130.0f / 256, 170.0f / 256);
        // Shares the batch with the bar before it; triangles are drawn in index order, so this
        // square lies on top.
        slider_.quad(600, 558, 33, 33, 13.0f / 256, 89.0f / 256, 46.0f / 256, 122.0f / 256);
    }

    void draw() {
        GraphicsDevice& d = device_;
        d.clear(kClearColor | kClearDepth | kClearStencil, 1.0f, 0);
        d.begin_scene();
        d.set_in_scene(true);
        kx_test::set_picture_states(d, kWidth, kHeight);
        d.set_texture_factor(Color4f(0, 0, 0, 0));
        const Color4f white(1, 1, 1, 1);
        d.set_material(white, white, Color4f(0, 0, 0, 0));
        d.set_texture(background_, 0);
        background_batch_.draw(d);
        d.set_texture(sprite_, 0);
        for (size_t i = 0; i < sprites_.size(); ++i) {
            // Takes the values 0, 1/7 up to 6/7 in turn, so neighbouring sprites never share a
            // material. At 0 the tint is (1, 0.5, 0) with alpha 0.5.
            const float t = float(i % 7) / 7;
            d.set_material(white, Color4f(1.0f - t, 0.5f + t / 2, t, 0.5f + t / 2), Color4f(0, 0, 0, 0));
            sprites_[i].draw(d);
        }
        // Without this the panel, text and controls would keep the last sprite's tint.
        d.set_material(white, white, Color4f(0, 0, 0, 0));
        d.set_texture(ui_, 0);
        panel_.draw(d);
        d.set_texture(glyphs_, 0);
        for (const Batch& line : text_) line.draw(d);
        // The text needed its own texture, so the interface texture has to be set a second time.
        d.set_texture(ui_, 0);
        boxes_.draw(d);
        slider_.draw(d);
        d.end_scene();
        d.set_in_scene(false);
        // Reading a pixel back needs the finished picture, so drawing that was merely queued is
        // counted in the frame's time too.
        captured_ = d.capture_back_buffer({0, 0}, {1, 1});
    }

    void release() { captured_.reset(); }

private:
    GraphicsDevice& device_;
    std::shared_ptr<BaseTexture> background_, sprite_, ui_, glyphs_;
    Batch background_batch_, panel_, boxes_, slider_;
    std::vector<Batch> sprites_, text_;
    std::shared_ptr<kx::image::Image> captured_;
};

void run_frame(benchmark::State& state, const std::string& plugin) {
    SDL_Window* window = nullptr;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (plugin == "kx_ogl") {
        // SDL reads the OpenGL attributes when it creates the window, so they must be set first.
        platform::gl_context::set_window_attributes();
        flags |= SDL_WINDOW_OPENGL;
    }
    window = SDL_CreateWindow("frame", 0, 0, kWidth, kHeight, flags);
    auto context = std::make_shared<GraphicsDeviceContext>();
    // The context is in place before the plug-in is loaded, and the shared pointer keeps it alive
    // while the device holds its raw address.
    set_graphics_device_context(context);
    auto module = std::make_shared<kx::user_interface_pc::DLLLoader>(plugin);
    auto factory = reinterpret_cast<CreateGraphicsDevice>(module->find_export(kCreateGraphicsDeviceExport));
    std::unique_ptr<GraphicsDevice> device(factory ? factory(context.get()) : nullptr);
    DeviceParameters parameters;
    parameters.width = kWidth;
    parameters.height = kHeight;
    parameters.window = window;
    // Tested from left to right, so initialize runs only with both a window and a device. A
    // failure still passes through the cleanup at the end.
    if (!window || !device || !device->initialize(parameters)) {
        state.SkipWithError((plugin + " gives no device here").c_str());
    } else {
        context->register_device(device.get());
        {
            // The inner block destroys the frame, and with it its textures, before the device is
            // unregistered and shut down.
            Frame frame(*device);
            for (auto _ : state) frame.draw();
            frame.release();
        }
        context->unregister_device(device.get());
        device->shutdown();
    }
    // The device's code lives in the plug-in, so the device must be destroyed before the module is
    // let go. The window goes last, since the device was set up with it.
    device.reset();
    module.reset();
    set_graphics_device_context(nullptr);
    if (window) SDL_DestroyWindow(window);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    for (const char* plugin : {"kx_dx_9", "kx_dx_8", "kx_ogl"}) {
        // The lambda runs long after this loop, but it copies a pointer to a string literal, which
        // stays valid.
        benchmark::RegisterBenchmark((std::string("BM_UiFrame/") + plugin).c_str(),
                                     [plugin](benchmark::State& state) { run_frame(state, plugin); })
            ->Unit(benchmark::kMillisecond);
    }
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.times.find("BM_UiFrame/kx_dx_9");
    for (const char* other : {"BM_UiFrame/kx_dx_8", "BM_UiFrame/kx_ogl"}) {
        const auto found = reporter.times.find(other);
        // Nothing is printed when a filter or a failed plug-in leaves either time out. Above 1
        // means slower than Direct3D 9.
        if (base != reporter.times.end() && found != reporter.times.end() && base->second > 0) {
            std::printf("%s / BM_UiFrame/kx_dx_9: %.3f\n", other, found->second / base->second);
        }
    }
    benchmark::Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
