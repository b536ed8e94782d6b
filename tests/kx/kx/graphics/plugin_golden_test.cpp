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

class PluginGoldenTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = kx_test::create_plugin_window(GetParam(), kx_test::kTintedQuadSize, kx_test::kTintedQuadSize);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        std::string why;
        if (!kx_test::load_plugin(GetParam(), kx_test::kTintedQuadSize, kx_test::kTintedQuadSize, window_, module_, device_, why)) {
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
    std::shared_ptr<kx::image::Image> captured = kx_test::draw_tinted_quad(*device_);
    ASSERT_NE(captured, nullptr);
    const std::string golden_path = kx_test::tinted_quad_reference();
    const int worst =
        kx_test::compare_with_reference(*captured, golden_path, "textured_quad_" + GetParam(), kx_test::golden_tolerance(GetParam()));
    EXPECT_GE(worst, 0) << "no reference picture of that size: " << golden_path;
    EXPECT_LE(worst, kx_test::golden_tolerance(GetParam())) << "see the test output folder";
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginGoldenTest, ::testing::ValuesIn(kx_test::golden_plugins()),
                         [](const auto& info) { return info.param; });

} // namespace

#ifndef KX_TEST_GL
namespace {

// The Direct3D 8 plug-in draws on the same software device: the same pixels.
TEST(PluginPixelsTest, TheDirect3D8PluginGivesTheDirect3D9PixelsExactly) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::vector<uint8_t> pixels[2];
    int i = 0;
    for (const char* plugin : {"kx_dx_9", "kx_dx_8"}) {
        SDL_Window* window = kx_test::create_plugin_window(plugin, kx_test::kTintedQuadSize, kx_test::kTintedQuadSize);
        std::shared_ptr<kx::user_interface_pc::DLLLoader> module;
        std::shared_ptr<GraphicsDevice> device;
        std::string why;
        ASSERT_TRUE(kx_test::load_plugin(plugin, kx_test::kTintedQuadSize, kx_test::kTintedQuadSize, window, module,
                                         device, why))
            << why;
        auto captured = kx_test::draw_tinted_quad(*device);
        ASSERT_NE(captured, nullptr);
        pixels[i++] = captured->pixels();
        captured.reset();
        kx_test::unload_plugin(module, device);
        SDL_DestroyWindow(window);
    }
    EXPECT_EQ(pixels[0], pixels[1]);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
#endif
