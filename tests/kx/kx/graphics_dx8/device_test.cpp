/*
 * Runs the Direct3D 8 graphics device headless on a hidden SDL window. One fixture constructs the
 * device directly and leaves initialize to the test, which can so choose adapter, size and full
 * screen; the other copies libraries into a folder and lets the loader pick a plugin from there.
 * Waits for the vertical blank, resets and device loss cannot be seen in a picture, so test hooks
 * count or simulate them. Teardown releases the device before the window and SDL's video part that
 * it was using.
 */
#include "../graphics/support/PluginUnderTest.h"
#include "../render_system/support/unreachable.h"
#include "../graphics_dx9/dds_fixture.h"

#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics_dx8/GraphicsDevice.h"
#include "kx/graphics_dx8/Texture.h"
#include "platform/direct3d8/TestHooks.h"
#include "platform/module/Module.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

using namespace kx::graphics;
using kx::graphics_dx8::GraphicsDevice;
namespace d3d8 = platform::direct3d8;
namespace fs = std::filesystem;

// Width and height of both the window and the back buffer, so a windowed device needs no scaling
// between them.
constexpr int kSize = 48;

// The device on the real Direct3D 8 stand-in, headless.
class Dx8DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp skips the test body, but TearDown still runs.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("dx8", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr);
        device_ = std::make_unique<GraphicsDevice>(nullptr);
    }
    void TearDown() override {
        // The device was given the window, so it has to go before the window is destroyed.
        device_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DeviceParameters parameters(int32_t adapter = 0) const {
        DeviceParameters p;
        p.width = kSize;
        p.height = kSize;
        p.adapter = adapter;
        p.window = window_;
        return p;
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<GraphicsDevice> device_;
};

TEST_F(Dx8DeviceTest, AdaptersBeyondTheSecondAreUnreachable) {
    // The adapter is converted inside initialize. Second converts to 1, so 2 is the first value
    // without a conversion.
    kx_test::expect_unreachable([&] { device_->initialize(parameters(2)); }, "GraphicsDeviceDx8", 96,
                                "to_dx8(const graphics::DisplayAdapter display_adapter)");
    EXPECT_EQ(kx::graphics_dx8::to_dx8(DisplayAdapter::Second), 1u);
    // The headless driver has one display, so the second adapter gives no device.
    GraphicsDevice second(nullptr);
    EXPECT_FALSE(second.initialize(parameters(1)));
}

TEST_F(Dx8DeviceTest, WindowedPresentWaitsForTheBlankAndAWindowedRestoreResetsTwice) {
    ASSERT_TRUE(device_->initialize(parameters()));
    EXPECT_EQ(device_->presentation_parameters().swap_effect, d3d8::swap_effect8::kFlip);
    EXPECT_EQ(device_->presentation_parameters().back_buffer_width, uint32_t(kSize));
    // The counter takes no device and may already have counted earlier presents, so the test
    // compares against its starting value.
    const uint64_t waits = d3d8::vertical_blank_waits();
    device_->present();
    device_->present();
    EXPECT_EQ(d3d8::vertical_blank_waits(), waits + 2);

    // The size does not change, yet the device reports not ready until restore has run.
    device_->set_resolution({kSize, kSize});
    EXPECT_FALSE(device_->is_ready());
    device_->restore();
    // The device has been through a single restore, and the count is already 2.
    EXPECT_EQ(d3d8::reset_count(*device_->native_device()), 2u);
    EXPECT_TRUE(device_->is_ready());
}

TEST_F(Dx8DeviceTest, FullScreenPresentsAtOnce) {
    SDL_DisplayMode desktop;
    // The desktop's current mode is used because full screen accepts listed sizes, and a fixed
    // size might not be listed on this display.
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    DeviceParameters p = parameters();
    p.fullscreen = true;
    p.width = desktop.w;
    p.height = desktop.h;
    ASSERT_TRUE(device_->initialize(p)) << "the desktop's own mode is listed";
    EXPECT_EQ(device_->presentation_parameters().swap_effect, d3d8::swap_effect::kDiscard);
    EXPECT_EQ(device_->presentation_parameters().presentation_interval, d3d8::present_interval::kOne);
    const uint64_t waits = d3d8::vertical_blank_waits();
    device_->present();
    // The count stays the same: in full screen the interval is part of the presentation
    // parameters, and present adds no wait of its own.
    EXPECT_EQ(d3d8::vertical_blank_waits(), waits);

    // A size the display does not list fails validation.
    GraphicsDevice odd(nullptr);
    // Nothing but the size differs from the parameters accepted above, so the size is what makes
    // initialize fail.
    p.width = 1234;
    p.height = 567;
    EXPECT_FALSE(odd.initialize(p));
}

TEST_F(Dx8DeviceTest, ALostDeviceIsNotReadyUntilItCanBeResetAndRestored) {
    ASSERT_TRUE(device_->initialize(parameters()));
    // The last argument says whether the device can be reset already. With false it is lost and
    // has to stay so for now.
    ASSERT_TRUE(d3d8::simulate_device_loss(*device_->native_device(), false));
    EXPECT_FALSE(device_->is_ready());
    device_->present();
    device_->restore();  // merely lost: waits
    // Restore did not even try a reset while the device could not take one.
    EXPECT_EQ(d3d8::reset_count(*device_->native_device()), 0u);
    ASSERT_TRUE(d3d8::simulate_device_loss(*device_->native_device(), true));
    device_->restore();
    EXPECT_TRUE(device_->is_ready());
}

TEST_F(Dx8DeviceTest, TheScissorRectangleAndItsStateHaveNoEffect) {
    ASSERT_TRUE(device_->initialize(parameters()));
    device_->set_render_state(RenderState::ScissorTestEnable, RenderStateValue::True);
    // If the scissor rectangle worked, the clear would reach one pixel and the loop would fail at
    // the next.
    device_->set_scissor_rect(0, 0, 1, 1);
    device_->set_clear_color(kx::image::Color4f(0.0f, 0.0f, 1.0f, 1.0f));
    device_->clear(kClearColor, 1.0f, 0);
    auto picture = device_->capture_back_buffer({0, 0}, {kSize, kSize});
    // Packed order: the third component is red. Every pixel is cleared.
    for (size_t i = 0; i < picture->pixels().size(); i += 4) {
        // The clear colour is pure blue, so the first byte of a pixel is 255 and the third, red,
        // is 0.
        ASSERT_EQ(picture->pixels()[i], 255) << i;
        ASSERT_EQ(picture->pixels()[i + 2], 0) << i;
    }
}

TEST_F(Dx8DeviceTest, DdsFilesOfTheShorterListOnly) {
    ASSERT_TRUE(device_->initialize(parameters()));
    using kx_test::DdsFixture;
    // Starts as a valid 32-bit file and is turned into one with a four-character code. G16R16F
    // also takes 4 bytes per pixel, so the amount of data still fits and the format alone decides.
    DdsFixture half_floats = DdsFixture::a8r8g8b8(4, 4, 1);
    half_floats.pixel_flags = 0x4;
    half_floats.code = 112;
    DdsFixture swapped = DdsFixture::a8r8g8b8(4, 4, 1);
    // Exchanging the red and blue masks turns A8R8G8B8 into A8B8G8R8.
    std::swap(swapped.masks[0], swapped.masks[2]);
    struct Case {
        const char* what;
        DdsFixture file;
        bool stored;
        uint8_t bits;
    };
    const Case cases[] = {
        {"A8R8G8B8", DdsFixture::a8r8g8b8(4, 4, 1), true, 32},
        {"DXT1", DdsFixture::dxt1(8, 8, 1), true, 4},
        {"G16R16F, a Direct3D 9 format", half_floats, false, 0},
        {"A8B8G8R8, a Direct3D 9 format", swapped, false, 0},
    };
    for (const Case& c : cases) {
        // A new texture for each file, so a native texture left by an earlier case cannot hide a
        // refusal.
        auto texture = std::dynamic_pointer_cast<kx::graphics_dx8::Texture>(device_->create_texture());
        const std::vector<uint8_t> bytes = c.file.bytes();
        // Built from an iterator range because the file contains zero bytes, which would end a C
        // string.
        std::istringstream stream(std::string(bytes.begin(), bytes.end()));
        texture->on_load_dds(stream);
        EXPECT_EQ(texture->native_texture() != nullptr, c.stored) << c.what;
        EXPECT_EQ(texture->bits_per_pixel(), c.bits) << c.what;
    }
    // The textures went away with their loop passes, and the device counts no texture memory any
    // more.
    EXPECT_EQ(device_->texture_memory(), 0u);
}

// Loading with the real libraries from a folder of their own.
class Dx8LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("dx8", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("dx8_loading_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The device's code lives in the loaded library, so both are given up together, before the
        // files, the window and SDL go.
        kx_test::unload_plugin(module_, device_);
        // The directory outlives the fixture, so it is put back for the tests that follow.
        platform::module::set_library_directory("");
        fs::remove_all(folder_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void copy(const std::string& library) {
        fs::copy_file(fs::path(KX_BIN_DIR) / library, folder_ / library, fs::copy_options::overwrite_existing);
    }

    SDL_Window* window_ = nullptr;
    fs::path folder_;
    std::shared_ptr<kx::user_interface_pc::DLLLoader> module_;
    std::shared_ptr<kx::graphics::GraphicsDevice> device_;
};

TEST_F(Dx8LoadingTest, WithoutTheDirect3D9LibraryTheDirect3D8PluginDrawsTheGoldenScene) {
    // The Direct3D 9 plugin is copied without the Direct3D 9 library it needs, while the Direct3D
    // 8 plugin has its library beside it. The loader therefore has to end up with the second
    // plugin.
    for (const char* library : {"libkx_dx_9.so", "libkx_dx_8.so", "libd3d8.so"}) copy(library);
    platform::module::set_library_directory(folder_.string());
    ASSERT_TRUE(load_graphics_device({kSize, kSize}, window_, module_, device_));
    EXPECT_EQ(kx_test::plugin_file(*module_), "libkx_dx_8.so");
    auto captured = kx_test::draw_tinted_quad(*device_);
    ASSERT_NE(captured, nullptr);
    // Drawing may differ from the reference by up to 3; the checks below also refuse a negative
    // result.
    const int worst = kx_test::compare_with_reference(*captured, kx_test::tinted_quad_reference(),
                                                      "textured_quad_fallback", 3);
    EXPECT_GE(worst, 0);
    EXPECT_LE(worst, 3);
}

} // namespace
