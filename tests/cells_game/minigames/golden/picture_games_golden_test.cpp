// The jigsaw, the differences game and mahjong at their start as the player
// sees them, drawn through the real plug-in from the program's data, against
// reference pictures (the scatter and the deal from fixed seeds); every text
// on them stands out from what lies beneath.
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/minigames/BaseDifferencesLevelScreen.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/BaseHOLevelScreen.h"
#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"
#include "../../menus/golden/text_contrast.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drawn at full colour, as the screens manager leaves a screen once shown.
void settle(const std::shared_ptr<kx::base_game::BaseScreenControl>& screen) {
    screen->on_will_appear();
    screen->set_colour(kx::image::Color4f(1, 1, 1, 1));
    screen->update_world_colours();
    screen->update(0.0f);
}

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_golden_picture(
        picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/minigames/golden/data/" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/" + name + ".png");
}

TEST(PictureGamesGolden, JigsawAndDifferencesStart) {
    kx::test_support::GoldenApplication golden("picture_games_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    auto game = golden.application().game_screen();

    kx::system_tools::seed_random(20261214);
    auto puzzle = std::make_shared<kx::cells_game::BasePuzzleLevelScreen>("puzzle", game.get(), 0);
    ASSERT_EQ(puzzle->error(), "");
    settle(puzzle);
    expect_golden(window->render_to_image(puzzle), "puzzle_start");
    EXPECT_EQ(kx::test_support::unreadable_texts(*window, puzzle), std::vector<std::string>());

    auto differences = std::make_shared<kx::cells_game::BaseDifferencesLevelScreen>("differences", game.get(), 1);
    ASSERT_EQ(differences->error(), "");
    settle(differences);
    expect_golden(window->render_to_image(differences), "differences_start");
    EXPECT_EQ(kx::test_support::unreadable_texts(*window, differences), std::vector<std::string>());

    kx::system_tools::seed_random(20261215);
    // The tutorial is behind the player: its page would lie over the tiles.
    game->set_scenario_phase("mahjong", "mahjong_tutorial", "played");
    auto mahjong = std::make_shared<kx::cells_game::BaseMahjongLevelScreen>("mahjong", game.get(), 0);
    ASSERT_EQ(mahjong->error(), "");
    settle(mahjong);
    // A free tile brightens from the blocked look within 0.15 s; a player sees
    // the board after that, free tiles bright and blocked ones dim.
    mahjong->update(0.2f);
    expect_golden(window->render_to_image(mahjong), "mahjong_start");
    EXPECT_EQ(kx::test_support::unreadable_texts(*window, mahjong), std::vector<std::string>());
    // The numerals as seen: the parts other tiles cover are not theirs, a
    // blocked tile's shade darkens plate and numeral alike.
    EXPECT_EQ(kx::test_support::unreadable_captions(*window, mahjong), std::vector<std::string>());
}

// From the right end of the countdown's digits to its unit "s", in the panel's space.
float unit_gap(const kx::base_game::LayeredControls& panel, const kx::cells_game::NumericTextControl& text) {
    const auto box = panel.find("time");
    const auto unit = panel.find("time_unit");
    if (!box || !unit || !text.font) return -1000.0f;
    const float digits = text.font->text_width(text.text());
    return kx::cells_game::control_position(*unit).x -
           (kx::cells_game::control_position(*box).x + box->size().x / 2.0f + digits / 2.0f);
}

// Both search games count the hint's wait down from two digits to one: the
// unit follows the number at one gap all the way, "20 s" as "7 s".
TEST(PictureGamesGolden, TheHintCountdownsUnitFollowsItsDigitsAtOneGap) {
    kx::test_support::GoldenApplication golden("picture_games_countdown");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    auto differences = std::make_shared<kx::cells_game::BaseDifferencesLevelScreen>("differences", game.get(), 1);
    auto hog = std::make_shared<kx::cells_game::BaseHOLevelScreen>("hog", game.get(), 2);
    struct Countdown {
        const char* game;
        std::shared_ptr<kx::base_game::BaseScreenControl> screen;
        std::shared_ptr<kx::base_game::LayeredControls> panel;
        std::shared_ptr<kx::cells_game::NumericTextControl> text;
    };
    for (const Countdown& c : {Countdown{"differences", differences, differences->panel(), differences->time_text()},
                               Countdown{"hog", hog, hog->panel_scene(), hog->time_text()}}) {
        SCOPED_TRACE(c.game);
        ASSERT_TRUE(c.panel && c.text);
        settle(c.screen);
        ASSERT_GE(c.text->text().size(), 2u) << "the wait starts at ten seconds or more";
        const float two_digits = unit_gap(*c.panel, *c.text);
        for (int i = 0; i < 80 && c.text->text().size() > 1; ++i) c.screen->update(0.25f);
        ASSERT_EQ(c.text->text().size(), 1u);
        const float one_digit = unit_gap(*c.panel, *c.text);
        EXPECT_GT(two_digits, 1.0f) << "the unit touches the number";
        EXPECT_NEAR(one_digit, two_digits, 0.5f) << "\"" << kx::system_tools::to_utf8(c.text->text()) << "\"";
    }
}

} // namespace
