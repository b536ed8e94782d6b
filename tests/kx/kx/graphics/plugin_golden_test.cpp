/*
 * Draws through real graphics plug-ins and checks the pixels read back. The fixture starts SDL
 * video, makes a hidden window and loads the plug-in named by the test parameter; each test then
 * draws, captures the back buffer and compares. Device and library are released before the window
 * they were initialised for, and SDL video stops last. Builds without KX_TEST_GL add a test that
 * loads two plug-ins in turn and demands identical bytes.
 */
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
        // A failed load leaves module_ and device_ empty. TearDown still runs after a skip or a
        // fatal failure here, and unload_plugin accepts the empty pointers.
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

    // Owned by the fixture as a raw pointer. A null value means creation failed, and TearDown then
    // has no window to destroy.
    SDL_Window* window_ = nullptr;
    std::shared_ptr<kx::user_interface_pc::DLLLoader> module_;
    std::shared_ptr<GraphicsDevice> device_;
};

TEST_P(PluginGoldenTest, TexturedTintedQuadMatchesTheGoldenPicture) {
    std::shared_ptr<kx::image::Image> captured = kx_test::draw_tinted_quad(*device_);
    ASSERT_NE(captured, nullptr);
    const std::string golden_path = kx_test::tinted_quad_reference();
    // The result is -1 when there is no usable reference. That would pass the upper limit below,
    // so the lower limit is checked as well.
    const int worst =
        kx_test::compare_with_reference(*captured, golden_path, "textured_quad_" + GetParam(), kx_test::golden_tolerance(GetParam()));
    EXPECT_GE(worst, 0) << "no reference picture of that size: " << golden_path;
    EXPECT_LE(worst, kx_test::golden_tolerance(GetParam())) << "see the test output folder";
}

// A wallpaper asks for 1024 x 768 from a window of 800 x 600: the copy stays
// inside the back buffer and the rest of the picture is black.
TEST_P(PluginGoldenTest, CaptureBeyondASmallerBackBufferIsBlackThere) {
    // SetUp loaded the plug-in for a 48 x 48 window. Device and library go first, then that
    // window, so the device never outlives the window it was given.
    kx_test::unload_plugin(module_, device_);
    SDL_DestroyWindow(window_);
    window_ = kx_test::create_plugin_window(GetParam(), 800, 600);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    std::string why;
    ASSERT_TRUE(kx_test::load_plugin(GetParam(), 800, 600, window_, module_, device_, why)) << why;
    device_->set_clear_color(Color4f(0.0f, 1.0f, 0.0f, 1.0f));
    device_->clear(kClearColor, 1.0f, 0);
    const auto picture = device_->capture_back_buffer(Vector2l(0, 0), Vector2l(1024, 768));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 1024);
    ASSERT_EQ(picture->height(), 768);
    // Bottom row first: back-buffer row y is picture row 767 - y.
    const auto green_at = [&](int x, int y) { return picture->pixels()[(size_t(767 - y) * 1024 + x) * 4 + 1]; };
    // Alpha is left out of the sum, so zero means black whatever the alpha. For (800, 0) the pixel
    // index is 767 * 1024 + 800 = 786208.
    const auto sum_at = [&](int x, int y) {
        const uint8_t* p = &picture->pixels()[(size_t(767 - y) * 1024 + x) * 4];
        return p[0] + p[1] + p[2];
    };
    // The four extreme corners of the 800 x 600 area; 799 and 599 are its last column and row.
    for (const auto& inside : {std::make_pair(0, 0), std::make_pair(799, 0), std::make_pair(0, 599),
                               std::make_pair(799, 599)}) {
        EXPECT_EQ(green_at(inside.first, inside.second), 255) << inside.first << "," << inside.second;
    }
    // Points one step past the right and bottom edges, plus the far corner of the picture, so an
    // off-by-one in the copied area shows up.
    for (const auto& outside : {std::make_pair(800, 0), std::make_pair(0, 600), std::make_pair(1023, 767),
                                std::make_pair(800, 599), std::make_pair(799, 600)}) {
        EXPECT_EQ(sum_at(outside.first, outside.second), 0) << outside.first << "," << outside.second;
    }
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
        // The bytes are copied out because the device and its library are gone before the
        // comparison.
        pixels[i++] = captured->pixels();
        // The picture came from the plug-in's device, so its last reference is dropped before the
        // library is unloaded.
        captured.reset();
        kx_test::unload_plugin(module, device);
        SDL_DestroyWindow(window);
    }
    // No tolerance here, unlike the golden comparison: one differing byte, or a different size,
    // fails.
    EXPECT_EQ(pixels[0], pixels[1]);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
#endif
