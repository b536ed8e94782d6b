#include "../graphics/support/PluginUnderTest.h"

#include "kx/graphics/load_graphics_device.h"
#include "platform/direct3d9/TestHooks.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// The Direct3D 9 library is there but makes no device: the program ends on
// the Direct3D 8 plug-in, after releasing the first device inside its library.
TEST(Direct3D9FallbackTest, ADeviceTheStandInRefusesEndsOnTheDirect3D8Plugin) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("fallback", 0, 0, 48, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    platform::direct3d9::fail_device_creation(true);
    std::shared_ptr<kx::user_interface_pc::DLLLoader> module;
    std::shared_ptr<kx::graphics::GraphicsDevice> device;
    const bool loaded = kx::graphics::load_graphics_device({48, 48}, window, module, device);
    platform::direct3d9::fail_device_creation(false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(kx_test::plugin_file(*module), "libkx_dx_8.so");
    auto captured = kx_test::draw_tinted_quad(*device);
    ASSERT_NE(captured, nullptr);
    EXPECT_LE(kx_test::compare_with_reference(*captured, kx_test::tinted_quad_reference(), "textured_quad_refused", 3),
              3);
    // The picture was made inside the plug-in: it goes before the library.
    captured.reset();
    kx_test::unload_plugin(module, device);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
