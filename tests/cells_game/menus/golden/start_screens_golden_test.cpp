// The start screens as the player sees them, drawn through the real plug-in
// from the program's data, against reference pictures (3 steps per channel).
#include "ProgramBody.h"
#include "WindowApplication.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/menus/LoadingScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include "../../../kx/kx/image/support/channel_difference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kx::cells_game_application::WindowApplication;

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    ASSERT_TRUE(picture);
    std::stringstream png;
    picture->save(png, kx::image::ImageType::Png);
    const std::string actual_path = std::string(KX_TEST_OUTPUT_DIR) + "/start_" + name + ".png";
    std::ofstream(actual_path, std::ios::binary) << png.str();
    kx::image::Image actual;
    actual.load(png, kx::image::ImageType::Png);
    const std::string golden_path = std::string(KX_TEST_SOURCE_DIR) + "/cells_game/menus/golden/data/" + name + ".png";
    std::ifstream golden_file(golden_path, std::ios::binary);
    ASSERT_TRUE(golden_file.good()) << "no reference picture; the drawn one is " << actual_path;
    kx::image::Image golden;
    golden.load(golden_file, kx::image::ImageType::Png);
    const int worst = kx::test_support::largest_channel_difference(golden, actual);
    EXPECT_GE(worst, 0) << "sizes differ: " << golden_path << " and " << actual_path;
    EXPECT_LE(worst, 3) << "compare " << golden_path << " with " << actual_path;
}

TEST(StartScreensGolden, LogoInItsHoldAndLoadingAtAQuarterAndFull) {
    const fs::path home = fs::path(KX_TEST_OUTPUT_DIR) / "start_screens_golden";
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // As the program body does before the application starts.
    kx::file_system::FileSystemManager::instance().file_systems[L"file"] =
        std::make_shared<kx::file_system_pc::PCFileSystem>();
    struct Release {
        ~Release() { kx::cells_game_application::release_process_services(); }
    } release;
    WindowApplication application(L"TARVO", 1024, 768);
    ASSERT_TRUE(application.init(nullptr));
    application.set_fullscreen(false);
    auto* window = application.window();
    auto game = application.game_screen();

    auto splash = std::make_shared<kx::cells_game::NewSplashScreen>(game.get());
    // Shown as the screens manager would show it, at full colour.
    splash->set_colour(kx::image::Color4f(1, 1, 1, 1));
    splash->update_world_colours();
    splash->update(0.01f);  // the logo's clock starts
    splash->update(2.0f);   // held at full colour from 1 s to 3 s
    expect_golden(window->render_to_image(splash), "splash_hold");

    auto loading = std::make_shared<kx::cells_game::LoadingScreen>(game.get());
    loading->running_animations.clear();  // the glint moves with time: not part of the picture
    loading->set_progress(250000, 1000000);
    loading->update(0.0f);
    expect_golden(window->render_to_image(loading), "loading_quarter");
    loading->set_progress(1000000, 1000000);
    loading->update(0.0f);
    expect_golden(window->render_to_image(loading), "loading_full");
}

} // namespace
