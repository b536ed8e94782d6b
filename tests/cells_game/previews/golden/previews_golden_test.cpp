// The previews of a stored game as the player sees them, and the wallpaper
// pictures as their callback receives them, drawn through the real plug-in
// from the program's data against reference pictures.
#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/Hero.h"
#include "cells_game/previews/CityPreviewScreen.h"
#include "cells_game/previews/HeroPreviewScreen.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLNode.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::cells_game;
using kx::mathematics::Vector2f;

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_golden_picture(
        picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/previews/golden/data/" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/previews_" + name + ".png");
}

class PreviewsGolden : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("previews_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }
    kx::user_interface_pc::Window& window() { return *golden.application().window(); }

    // The new game of a hero or heroine as its snapshot, the draws seeded.
    std::shared_ptr<kx::xml_parser::XMLNode> snapshot(bool male) {
        game().hero->reset();
        game().hero->is_male = male;
        auto root = std::make_shared<kx::xml_parser::XMLNode>("game_data");
        game().write_snapshot_data(*root);
        kx::system_tools::seed_random(5);
        return root;
    }
    // The picture a wallpaper press hands its callback at the next turn.
    std::shared_ptr<kx::image::Image> wallpaper_picture() {
        std::shared_ptr<kx::image::Image> delivered;
        game().capture_callback = [&delivered](const std::shared_ptr<kx::image::Image>& picture) {
            delivered = picture;
        };
        golden.application().tick();
        return delivered;
    }
};

TEST_F(PreviewsGolden, CityPreviewAfterItsScrollAndItsWallpaper) {
    ASSERT_TRUE(golden.started());
    auto preview = std::make_shared<CityPreviewScreen>(&game(), snapshot(true));
    for (int i = 0; i < 25; ++i) preview->update(0.1f);
    // The new game's city stands around ground point (819, 740), away from the opening point.
    preview->drag_ground(Vector2f(2000.0f - 819.0f, 1000.0f - 740.0f));
    expect_golden(window().render_to_image(preview), "city_preview");
    preview->on_wallpaper();
    expect_golden(wallpaper_picture(), "city_wallpaper");
}

TEST_F(PreviewsGolden, HeroAndHeroinePreviewsAndTheirWallpapers) {
    ASSERT_TRUE(golden.started());
    for (const bool male : {true, false}) {
        const std::string who = male ? "hero" : "heroine";
        auto preview = std::make_shared<HeroPreviewScreen>(&game(), snapshot(male));
        preview->update(0.0f);
        expect_golden(window().render_to_image(preview), who + "_preview");
        preview->on_wallpaper();
        expect_golden(wallpaper_picture(), who + "_wallpaper");
    }
}

} // namespace
