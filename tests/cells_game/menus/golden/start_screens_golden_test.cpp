// The start screens as the player sees them, drawn through the real plug-in
// from the program's data, against reference pictures (3 steps per channel).
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/LoadingScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include "golden_application.h"

#include <gtest/gtest.h>


namespace {

void expect_start_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_menu_golden(picture, name, "start_");
}

TEST(StartScreensGolden, LogoInItsHoldAndLoadingAtAQuarterAndFull) {
    kx::test_support::GoldenApplication golden("start_screens_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    auto game = golden.application().game_screen();

    auto splash = std::make_shared<kx::cells_game::NewSplashScreen>(game.get());
    // Shown as the screens manager would show it, at full colour.
    splash->set_colour(kx::image::Color4f(1, 1, 1, 1));
    splash->update_world_colours();
    splash->update(0.01f);  // the logo's clock starts
    splash->update(2.0f);   // held at full colour from 1 s to 3 s
    expect_start_golden(window->render_to_image(splash), "splash_hold");

    auto loading = std::make_shared<kx::cells_game::LoadingScreen>(game.get());
    loading->running_animations.clear();  // the glint moves with time: not part of the picture
    loading->set_progress(250000, 1000000);
    loading->update(0.0f);
    expect_start_golden(window->render_to_image(loading), "loading_quarter");
    loading->set_progress(1000000, 1000000);
    loading->update(0.0f);
    expect_start_golden(window->render_to_image(loading), "loading_full");
}

} // namespace
