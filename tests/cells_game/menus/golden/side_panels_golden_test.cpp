// A wide display: the design area in the middle and the side panels on the
// bars either side, drawn through each Direct3D plug-in from the program's data.
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/LoadingScreen.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"
#include "platform/module/Module.h"

#include "golden_application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class SidePanelsGolden : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Without the Direct3D 9 library the program falls back to the Direct3D 8 plug-in.
        if (GetParam() == "kx_dx_8") {
            plugins_ = fs::path(KX_TEST_OUTPUT_DIR) / "side_panels_dx8_plugins";
            fs::remove_all(plugins_);
            fs::create_directories(plugins_);
            for (const char* library : {"libkx_dx_9.so", "libkx_dx_8.so", "libd3d8.so"})
                fs::copy_file(fs::path(KX_BIN_DIR) / library, plugins_ / library);
            platform::module::set_library_directory(plugins_.string());
        }
        golden_ = std::make_unique<kx::test_support::GoldenApplication>("side_panels_golden_" + GetParam(), 1280, 768);
        platform::module::set_library_directory("");
    }
    void TearDown() override { golden_.reset(); }

    fs::path plugins_;
    std::unique_ptr<kx::test_support::GoldenApplication> golden_;
};

TEST_P(SidePanelsGolden, PanelsShowBesideTheScreenAt1280By768) {
    ASSERT_TRUE(golden_->started());
    auto& application = golden_->application();
    auto game = application.game_screen();
    // The full-screen layout of a 1280 x 768 mode: unscaled, 1280 wide.
    game->set_size(kx::mathematics::Vector2f(1280, 768));
    auto wide = std::make_shared<kx::user_interface::BaseControl>("wide", game->context());
    wide->set_size(kx::mathematics::Vector2f(1280, 768));
    auto loading = std::make_shared<kx::cells_game::LoadingScreen>(game.get());
    loading->running_animations.clear();
    loading->set_progress(1000000, 1000000);
    wide->add_child(loading);
    loading->update(0.0f);
    kx::test_support::expect_menu_golden(application.window()->render_to_image(wide), "side_panels_wide",
                                         GetParam() + "_");
}

INSTANTIATE_TEST_SUITE_P(Plugins, SidePanelsGolden, ::testing::Values("kx_dx_9", "kx_dx_8"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
