#include "../graphics/support/PluginUnderTest.h"
#include "kx/user_interface_pc/Window.h"

#include "DemoScene.h"
#include "kx/graphics/DLLLoader.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/image/Image.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "platform/input/KeyboardState.h"
#include "platform/module/Module.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kx::mathematics::Vector2l;
using kx::user_interface_pc::Window;

// A real window headless, with the plug-in from the program folder and the
// demo scene in its client control, driven through SDL's event queue.
// Through either Direct3D plug-in: the Direct3D 8 one is what the program
// loads from a folder without the Direct3D 9 library.
class WindowEndToEndTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        keys().clear();
        folder_ = (std::filesystem::temp_directory_path() / "window_e2e.XXXXXX").string();
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
        window_demo::write_scene_data(folder_);
        if (GetParam() == "kx_dx_8") {
            plugins_ = folder_ + "/plugins";
            std::filesystem::create_directories(plugins_);
            for (const char* library : {"libkx_dx_9.so", "libkx_dx_8.so", "libd3d8.so"}) {
                std::filesystem::copy_file(std::filesystem::path(KX_BIN_DIR) / library,
                                           std::filesystem::path(plugins_) / library);
            }
            platform::module::set_library_directory(plugins_);
        }
        resources_ = std::make_unique<window_demo::SceneResources>(folder_);
        window_ = std::make_unique<Window>(L"End to end");
        ASSERT_TRUE(window_->create(Vector2l(window_demo::kPanelWidth, window_demo::kPanelHeight), Vector2l(0, 0)));
        platform::module::set_library_directory("");
        scene_ = window_demo::build_scene(*window_->ui_context(), *window_->client_control());
    }
    void TearDown() override {
        scene_ = window_demo::SceneControls();
        window_.reset();
        resources_.reset();
        kx::graphics::set_graphics_device_context(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        keys().clear();
        SDL_Quit();
    }

    static platform::input::KeyboardState& keys() { return platform::input::KeyboardState::process_keyboard(); }
    // One turn of the main loop.
    void frame() {
        window_->process_messages();
        window_->update();
        window_->render();
    }
    void click(Vector2l at) {
        window_demo::push_mouse_move(at);
        window_demo::push_left_button(at, true);
        window_demo::push_left_button(at, false);
        frame();
    }
    // The keyboard is read once a frame, so a key stays down for one.
    void tap(SDL_Scancode key) {
        window_demo::push_key(key, true);
        frame();
        window_demo::push_key(key, false);
        frame();
    }

    std::string folder_;
    std::string plugins_;
    std::unique_ptr<window_demo::SceneResources> resources_;
    std::unique_ptr<Window> window_;
    window_demo::SceneControls scene_;
};

TEST_P(WindowEndToEndTest, InputReachesTheControlsAndThePanelIsDrawnAsExpected) {
    // The real plug-in, not a stand-in.
    ASSERT_NE(window_->graphics_module()->handle(), nullptr);
    EXPECT_NE(window_->graphics_module()->find_export("kx_create_graphics_device"), nullptr);
    frame();

    EXPECT_FALSE(scene_.check_box->is_checked());
    click(window_demo::centre_of(*scene_.check_box));
    EXPECT_TRUE(scene_.check_box->is_checked());

    // Pressed at the middle of its travel, dragged a quarter of it to the
    // right and below the slider, released; later moves leave it alone.
    const Vector2l knob = window_demo::centre_of(*scene_.slider);
    window_demo::push_mouse_move(knob);
    window_demo::push_left_button(knob, true);
    frame();
    EXPECT_NEAR(scene_.slider->value(), 0.5f, 0.01f);
    const Vector2l dragged(knob.x + 52, knob.y + 30);
    window_demo::push_mouse_move(dragged);
    frame();
    EXPECT_NEAR(scene_.slider->value(), 0.75f, 0.01f);
    window_demo::push_left_button(dragged, false);
    window_demo::push_mouse_move(Vector2l(knob.x - 100, knob.y));
    frame();
    EXPECT_NEAR(scene_.slider->value(), 0.75f, 0.01f);

    click(window_demo::centre_of(*scene_.edit));
    EXPECT_EQ(window_->ui_context()->focus_control(), scene_.edit.get());
    window_demo::push_text("H\xC3\xA9llo!");
    // A Control shortcut types nothing; AltGr composes.
    window_demo::push_key(SDL_SCANCODE_LCTRL, true);
    window_demo::push_text("a");
    window_demo::push_key(SDL_SCANCODE_LCTRL, false);
    window_demo::push_key(SDL_SCANCODE_RALT, true);
    window_demo::push_text("\xE2\x82\xAC");
    window_demo::push_key(SDL_SCANCODE_RALT, false);
    frame();
    EXPECT_EQ(scene_.edit->text(), L"H\u00E9llo!\u20AC");
    // Editing keys come through the keyboard, not as characters.
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(scene_.edit->text(), L"H\u00E9llo\u20AC");

    const auto drawn = window_->render_to_image(scene_.panel);
    ASSERT_NE(drawn, nullptr);
    const std::string golden_path = std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/user_interface_pc/data/window_end_to_end.png";
    const int worst = kx_test::compare_with_reference(*drawn, golden_path, "window_end_to_end_" + GetParam(), 3);
    EXPECT_GE(worst, 0) << "no reference picture of that size: " << golden_path;
    EXPECT_LE(worst, 3) << "see the test output folder";

    // The next frame draws the whole window again.
    frame();
    EXPECT_TRUE(window_->is_running());
}

INSTANTIATE_TEST_SUITE_P(Plugins, WindowEndToEndTest, ::testing::Values("kx_dx_9", "kx_dx_8"),
                         [](const auto& info) { return info.param; });

} // namespace
