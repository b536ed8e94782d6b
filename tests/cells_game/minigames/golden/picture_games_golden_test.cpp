// The jigsaw, the differences game and mahjong at their start as the player
// sees them, drawn through the real plug-in from the program's data, against
// reference pictures (the scatter and the deal from fixed seeds); every text
// on them stands out from what lies beneath.
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/minigames/BaseDifferencesLevelScreen.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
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

} // namespace
