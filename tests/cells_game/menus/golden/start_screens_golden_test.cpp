// The start screens as the player sees them, drawn through the real plug-in
// from the program's data, against reference pictures (3 steps per channel).
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/LoadingScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include "golden_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Where a layer of the screen is drawn: the box of the pixels that change when it is hidden.
struct DrawnBox {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

DrawnBox drawn_box(kx::user_interface_pc::Window& window, const std::shared_ptr<kx::user_interface::BaseControl>& root,
                   const std::string& layer) {
    std::shared_ptr<kx::user_interface::BaseControl> found;
    std::function<void(const std::shared_ptr<kx::user_interface::BaseControl>&)> look =
        [&](const std::shared_ptr<kx::user_interface::BaseControl>& c) {
            if (c->name() == layer) found = c;
            for (const auto& child : c->children()) look(child);
        };
    look(root);
    DrawnBox box;
    if (!found) return box;
    const auto with = window.render_to_image(root);
    found->set_visible(false);
    const auto without = window.render_to_image(root);
    found->set_visible(true);
    for (int y = 0; y < with->height(); ++y)
        for (int x = 0; x < with->width(); ++x) {
            const size_t i = static_cast<size_t>((y * with->width() + x) * 4);
            int change = 0;
            for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(with->pixels()[i + c] - without->pixels()[i + c]));
            if (change < 24) continue;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
}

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

// The fill grows from the frame's left end and never leaves it (its 2 px rim included).
TEST(StartScreensGolden, TheLoadingBarsFillGrowsInsideItsFrame) {
    kx::test_support::GoldenApplication golden("start_screens_fill");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    auto loading = std::make_shared<kx::cells_game::LoadingScreen>(golden.application().game_screen().get());
    loading->running_animations.clear();
    DrawnBox first;
    for (const uint32_t part : {10000u, 250000u, 1000000u}) {
        SCOPED_TRACE(part);
        loading->set_progress(part, 1000000);
        loading->update(0.0f);
        const DrawnBox fill = drawn_box(*window, loading, "bar");
        const DrawnBox frame = drawn_box(*window, loading, "bar_frame");
        ASSERT_GE(fill.right, fill.left);
        EXPECT_GE(fill.left, frame.left + 2);
        EXPECT_LE(fill.right, frame.right - 2);
        EXPECT_GE(fill.top, frame.top + 2);
        EXPECT_LE(fill.bottom, frame.bottom - 2);
        if (part == 10000u) first = fill;
        EXPECT_EQ(fill.left, first.left) << "the fill starts where it started";
    }
}

// While the loading screen waits, nothing but the fill moves: a glint over the bar's empty part or its rim
// read as a stray mark.
TEST(StartScreensGolden, OnlyTheFillMovesOnTheLoadingScreen) {
    kx::test_support::GoldenApplication golden("start_screens_still");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    auto loading = std::make_shared<kx::cells_game::LoadingScreen>(golden.application().game_screen().get());
    loading->set_progress(250000, 1000000);
    loading->update(0.0f);
    const auto first = window->render_to_image(loading);
    for (const float step : {0.3f, 0.9f, 1.0f}) {
        loading->update(step);
        const auto later = window->render_to_image(loading);
        ASSERT_TRUE(first && later);
        EXPECT_TRUE(first->pixels() == later->pixels()) << "the picture changed " << step << " s on";
    }
}

} // namespace
