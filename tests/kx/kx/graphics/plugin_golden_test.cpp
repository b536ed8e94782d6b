#include "support/PluginUnderTest.h"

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

constexpr int kSize = 48;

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

class PluginGoldenTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = kx_test::create_plugin_window(GetParam(), kSize, kSize);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        std::string why;
        if (!kx_test::load_plugin(GetParam(), kSize, kSize, window_, module_, device_, why)) {
            // Only the OpenGL plug-in depends on the machine's drivers.
            if (GetParam() == "kx_ogl") GTEST_SKIP() << "no OpenGL here: " << why;
            FAIL() << why;
        }
    }
    void TearDown() override {
        kx_test::unload_plugin(module_, device_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window_ = nullptr;
    std::shared_ptr<kx::user_interface_pc::DLLLoader> module_;
    std::shared_ptr<GraphicsDevice> device_;
};

TEST_P(PluginGoldenTest, TexturedTintedQuadMatchesTheGoldenPicture) {
    std::shared_ptr<BaseTexture> texture = device_->create_texture();
    texture->create(8, 8, TextureFormat::Color32);
    ASSERT_EQ(texture->width(), 8u);
    const std::vector<uint8_t> pixels = quarters();
    texture->lock(0, 0, 8, 8, kLockDiscard);
    texture->write_pixels(pixels.data(), 0, 0, 32, 0, 0, 8, 8);
    texture->unlock();

    // The fixed-function states the render system sets for a picture.
    device_->set_render_state(RenderState::Lighting, RenderStateValue::True);
    device_->set_render_state(RenderState::AmbientColor, RenderStateValue::WhiteAmbient);
    device_->set_render_state(RenderState::Dithering, RenderStateValue::False);
    device_->set_render_state(RenderState::SpecularEnable, RenderStateValue::False);
    device_->set_render_state(RenderState::DiffuseMaterialSource, RenderStateValue::MaterialColorSource);
    device_->set_render_state(RenderState::CullMode, RenderStateValue::CullNone);
    device_->set_render_state(RenderState::AlphaBlendEnable, RenderStateValue::True);
    device_->set_render_state(RenderState::SourceBlend, RenderStateValue::BlendSourceAlpha);
    device_->set_render_state(RenderState::DestinationBlend, RenderStateValue::BlendInverseSourceAlpha);
    device_->set_material(Color4f(1, 1, 1, 1), Color4f(1.0f, 0.5f, 1.0f, 0.9f), Color4f(0, 0, 0, 0));
    device_->set_texture_factor(Color4f(0.0f, 0.1f, 0.0f, 0.0f));
    device_->set_texture(texture, 0);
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
    device_->set_view_matrix(projection);
    // A 32 x 32 picture at (8, 8), shifted half a pixel up and left.
    const float l = 8 - 0.5f, t = 8 - 0.5f, r = 40 - 0.5f, b = 40 - 0.5f;
    const uint32_t white = 0xFFFFFFFF;
    const TexturedVertex quad[4] = {{l, t, 0, white, 0, 0}, {r, t, 0, white, 1, 0}, {r, b, 0, white, 1, 1},
                                    {l, b, 0, white, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

    device_->set_clear_color(Color4f(0.6f, 0.3f, 0.1f, 1.0f));
    device_->clear(kClearColor | kClearDepth | kClearStencil, 1.0f, 0);
    device_->begin_scene();
    device_->set_in_scene(true);
    device_->draw_indexed_primitive(PrimitiveType::TriangleList, 2, 4, indices, quad, 0x821);
    device_->end_scene();
    device_->set_in_scene(false);
    device_->present();

    std::shared_ptr<kx::image::Image> captured = device_->capture_back_buffer(Vector2l(0, 0), Vector2l(kSize, kSize));
    ASSERT_NE(captured, nullptr);
    const std::string golden_path = std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/graphics/data/textured_quad.png";
    const int worst =
        kx_test::compare_with_reference(*captured, golden_path, "textured_quad_" + GetParam(), kx_test::golden_tolerance(GetParam()));
    EXPECT_GE(worst, 0) << "no reference picture of that size: " << golden_path;
    EXPECT_LE(worst, kx_test::golden_tolerance(GetParam())) << "see the test output folder";
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginGoldenTest, ::testing::ValuesIn(kx_test::golden_plugins()),
                         [](const auto& info) { return info.param; });

} // namespace
