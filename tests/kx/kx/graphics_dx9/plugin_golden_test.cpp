/*
 * Draws one tinted, half-transparent textured quad through a device loaded as a plug-in, and
 * compares the captured back buffer with a stored PNG. The fixture owns the window, the library
 * and the device, and takes them down in the order their dependencies demand. The test sets
 * states, texture and projection first, draws a single scene, captures it and brings the capture
 * into the row order of the stored picture. The drawn picture is also written to the output
 * directory, so a mismatch can be looked at.
 */
#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/load_graphics_device.h"
#include "kx/image/Image.h"
#include "platform/module/Module.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using namespace kx::graphics;
using kx::image::Color4f;
using kx::mathematics::Vector2l;

// Side of the window, of the capture and of the area the projection maps, in pixels. The golden
// picture must have the same size.
constexpr int kSize = 48;

// Laid out as the vertex format 0x821 in the draw call says: 12 bytes of position, 4 of colour and
// 8 of texture coordinates, 24 in all. Changing one means changing the other.
struct TexturedVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// An 8 x 8 picture: four coloured quarters, the bottom right half transparent.
std::vector<uint8_t> quarters() {
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[(y * 8 + x) * 4];
            // The four quarters in red, green, blue, alpha: top left 40 60 20 255, top right 255
            // 60 220 255, bottom left 40 200 220 255, bottom right 255 200 20 128. They all
            // differ, so a flipped or mirrored texture shows.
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

// The picture read top row first, as the PNG reader gives it.
kx::image::Image top_row_first(const kx::image::Image& drawn) {
    // Captures hold the bottom row first. Saving to a PNG in memory and reading it back turns the
    // rows over, and sends the picture through the same reader as the golden one.
    std::stringstream png;
    drawn.save(png, kx::image::ImageType::Png);
    kx::image::Image picture;
    picture.load(png, kx::image::ImageType::Png);
    return picture;
}

class PluginGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("golden", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    // Also runs when SetUp or the test stopped half way, hence the null checks.
    void TearDown() override {
        if (device_) {
            // The context knows the device by a raw pointer, so the device is taken out of it
            // while it still exists.
            if (auto context = graphics_device_context()) context->unregister_device(device_.get());
            device_->shutdown();
        }
        // The device's code lives in the plug-in library. Its last reference must go before the
        // module is released, or its destructor would run in unloaded code.
        device_.reset();
        module_.reset();
        set_graphics_device_context(nullptr);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window_ = nullptr;
    std::shared_ptr<kx::user_interface_pc::DLLLoader> module_;
    std::shared_ptr<GraphicsDevice> device_;
};

TEST_F(PluginGoldenTest, TexturedTintedQuadMatchesTheGoldenPicture) {
    ASSERT_TRUE(load_graphics_device(Vector2l(kSize, kSize), window_, module_, device_));
    ASSERT_NE(device_, nullptr);
    // Loading must also have registered the device in the shared context under its own index.
    ASSERT_EQ(graphics_device_context()->device(device_->device_index()), device_.get());
    ASSERT_EQ(platform::module::find_export(module_->handle(), "kx_create_graphics_device") != nullptr, true);

    std::shared_ptr<BaseTexture> texture = device_->create_texture();
    texture->create(8, 8, TextureFormat::Color32);
    ASSERT_EQ(texture->width(), 8u);
    const std::vector<uint8_t> pixels = quarters();
    texture->lock(0, 0, 8, 8, kLockDiscard);
    // 32 is the length of a source row in bytes, 8 pixels of 4 bytes. Writing is allowed between
    // lock() and unlock().
    texture->write_pixels(pixels.data(), 0, 0, 32, 0, 0, 8, 8);
    texture->unlock();

    // The fixed-function states the render system sets for a picture.
    device_->set_render_state(RenderState::Lighting, RenderStateValue::True);
    device_->set_render_state(RenderState::AmbientColor, RenderStateValue::WhiteAmbient);
    device_->set_render_state(RenderState::Dithering, RenderStateValue::False);
    device_->set_render_state(RenderState::SpecularEnable, RenderStateValue::False);
    device_->set_render_state(RenderState::DiffuseMaterialSource, RenderStateValue::MaterialColorSource);
    device_->set_render_state(RenderState::CullMode, RenderStateValue::CullNone);
    // Source alpha blending lets the clear colour show through the quarter whose texture alpha is
    // 128.
    device_->set_render_state(RenderState::AlphaBlendEnable, RenderStateValue::True);
    device_->set_render_state(RenderState::SourceBlend, RenderStateValue::BlendSourceAlpha);
    device_->set_render_state(RenderState::DestinationBlend, RenderStateValue::BlendInverseSourceAlpha);
    // The second colour is the tint: it halves green and lowers alpha to 0.9.
    device_->set_material(Color4f(1, 1, 1, 1), Color4f(1.0f, 0.5f, 1.0f, 0.9f), Color4f(0, 0, 0, 0));
    device_->set_texture_factor(Color4f(0.0f, 0.1f, 0.0f, 0.0f));
    device_->set_texture(texture, 0);
    // Stage 0 multiplies the texture with the lit colour. Clamping keeps the linear filter from
    // mixing in the opposite edge of the picture.
    const std::pair<SamplerState, SamplerStateValue> stage0[] = {
        {SamplerState::AddressU, SamplerStateValue::AddressClamp},
        {SamplerState::AddressV, SamplerStateValue::AddressClamp},
        {SamplerState::MagnificationFilter, SamplerStateValue::FilterLinear},
        {SamplerState::MinificationFilter, SamplerStateValue::FilterLinear},
        {SamplerState::ColorOperation, SamplerStateValue::OperationModulate},
        {SamplerState::ColorArgument1, SamplerStateValue::ArgumentTexture},
        {SamplerState::ColorArgument2, SamplerStateValue::ArgumentDiffuse},
        {SamplerState::AlphaOperation, SamplerStateValue::OperationModulate},
        {SamplerState::AlphaArgument1, SamplerStateValue::ArgumentTexture},
        {SamplerState::AlphaArgument2, SamplerStateValue::ArgumentDiffuse},
    };
    for (const auto& s : stage0) device_->set_sampler_state(0, s.first, s.second);
    // Stage 1 adds the texture factor to that result, 0.1 of green and nothing elsewhere. A
    // texture green of 200 with a diffuse green of 0.5 gives 200 x 0.5 + 25.5 = 125.5 before
    // blending.
    const std::pair<SamplerState, SamplerStateValue> stage1[] = {
        {SamplerState::ColorOperation, SamplerStateValue::OperationAdd},
        {SamplerState::ColorArgument1, SamplerStateValue::ArgumentCurrent},
        {SamplerState::ColorArgument2, SamplerStateValue::ArgumentTextureFactor},
        {SamplerState::AlphaOperation, SamplerStateValue::OperationAdd},
        {SamplerState::AlphaArgument1, SamplerStateValue::ArgumentCurrent},
        {SamplerState::AlphaArgument2, SamplerStateValue::ArgumentTextureFactor},
    };
    for (const auto& s : stage1) device_->set_sampler_state(1, s.first, s.second);

    // Window pixels to clip space, as the UI renderer projects.
    kx::mathematics::Matrix4x4<float> projection(2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1,
                                                 0, 1);
    // x becomes 2x / 48 - 1 and y becomes 1 - 2y / 48, so pixel (0, 0) maps to (-1, 1) and (48,
    // 48) to (1, -1). The translation stands in the last row, as row vectors need it.
    device_->set_view_matrix(projection);
    // A 32 x 32 picture at (8, 8), shifted half a pixel up and left.
    const float l = 8 - 0.5f, t = 8 - 0.5f, r = 40 - 0.5f, b = 40 - 0.5f;
    const uint32_t white = 0xFFFFFFFF;
    const TexturedVertex quad[4] = {{l, t, 0, white, 0, 0}, {r, t, 0, white, 1, 0}, {r, b, 0, white, 1, 1},
                                    {l, b, 0, white, 0, 1}};
    // Two triangles sharing the diagonal from top left to bottom right.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

    device_->set_clear_color(Color4f(0.6f, 0.3f, 0.1f, 1.0f));
    device_->clear(kClearColor | kClearDepth | kClearStencil, 1.0f, 0);
    device_->begin_scene();
    // The flag is kept apart from the native scene call, so it is set after begin_scene() and
    // taken back after end_scene().
    device_->set_in_scene(true);
    device_->draw_indexed_primitive(PrimitiveType::TriangleList, 2, 4, indices, quad, 0x821);
    device_->end_scene();
    device_->set_in_scene(false);
    device_->present();

    std::shared_ptr<kx::image::Image> captured = device_->capture_back_buffer(Vector2l(0, 0), Vector2l(kSize, kSize));
    ASSERT_NE(captured, nullptr);
    const kx::image::Image actual = top_row_first(*captured);

    const std::string golden_path = std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/graphics_dx9/data/textured_quad.png";
    const std::string actual_path = std::string(KX_TEST_OUTPUT_DIR) + "/textured_quad_actual.png";
    {
        // Written before the golden picture is opened, so it is there even if that one is missing.
        // The capture is saved and not its turned copy, because saving turns the rows itself.
        std::ofstream out(actual_path, std::ios::binary);
        captured->save(out, kx::image::ImageType::Png);
    }
    std::ifstream golden_file(golden_path, std::ios::binary);
    ASSERT_TRUE(golden_file.good()) << "no golden picture; the drawn one is " << actual_path;
    kx::image::Image golden;
    golden.load(golden_file, kx::image::ImageType::Png);
    ASSERT_EQ(golden.width(), actual.width());
    ASSERT_EQ(golden.height(), actual.height());
    // The rasteriser's fast paths may differ from its reference by a few steps.
    int worst = 0;
    // Goes over single channel bytes, alpha included, and keeps the largest difference. The size
    // checks above make the index valid for both pictures.
    for (size_t i = 0; i < golden.pixels().size(); ++i) {
        worst = std::max(worst, std::abs(int(golden.pixels()[i]) - int(actual.pixels()[i])));
    }
    EXPECT_LE(worst, 3) << "compare " << golden_path << " with " << actual_path;
}

} // namespace
