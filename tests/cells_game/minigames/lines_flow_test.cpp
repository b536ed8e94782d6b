/*
 * Follows a Lines game out of its screen: to the result, to the best scores when something was
 * scored, and on to the cabinet. The fixture puts the Lines helpers on top of the menu flow
 * fixture, so that leaving is seen as a change in progress on the game. A test plays or fills the
 * board, answers the result and lets time pass between the steps, because each next screen comes
 * up only after a while.
 */
#include "../game_flow/support/ScreenFlowFixtures.h"
#include "support/LinesFixture.h"

#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/LinesResultDialog.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/screen_kit/layered_buttons.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using test_support::LinesCell;

// Where a Lines game leaves for, through the game flow.
class LinesFlow : public test_support::LinesFixtureOn<test_support::MenuFlowFixture> {};

// A game that scored goes into the best scores, shown lit after the result.
TEST_F(LinesFlow, AFullBoardEndsTheGameWithTheResultThenTheBestScoresThenTheCabinet) {
    auto screen = open();
    score_a_line(*screen);
    // Makes sure of the points first, since the best scores below depend on them.
    ASSERT_EQ(screen->score(), 20);
    // Still 0 although 20 points are scored: the bar follows the table, which is written at the
    // end of the game.
    EXPECT_EQ(test_support::panel_text(*screen->board_scene(), "hiscores_bar -p"), L"0");
    auto dialog = fill_to_the_end(*screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(game->hero()->local_hiscores()->tables["lines"], std::vector<uint32_t>{20});
    EXPECT_EQ(test_support::panel_text(*screen->board_scene(), "hiscores_bar -p"), L"20")
        << "the side's best reads as the table that follows";
    ASSERT_EQ(screen->best_rows().size(), 1u);
    // A click on a ball would select it during play; here the selection must stay at -1, which
    // means none.
    screen->on_cell_click(LinesCell(0, 0));
    EXPECT_EQ(screen->selected_cell().x, -1) << "the board takes no move after the end";
    run(0.6f);
    // False is the answer for quitting instead of playing again.
    dialog->answer(false);
    run(1.2f);
    auto best = std::dynamic_pointer_cast<HiscoresScreen>(top_overlay());
    ASSERT_NE(best, nullptr);
    // The only row is the new one, so the first entry carries the highlight size.
    EXPECT_EQ(best->entry_font_sizes().front(), HiscoresScreen::kHighlightFontSize);
    best->on_close_button();
    run(1.2f);
    EXPECT_TRUE(game->change_in_progress()) << "quit leaves for the cabinet";
}

// A game that scored nothing is no best score: no row "Ada 0" lit as new, the
// best-scores table does not follow the result.
TEST_F(LinesFlow, AGameThatScoredNothingEntersNoBestScore) {
    auto screen = open();
    auto dialog = fill_to_the_end(*screen);
    ASSERT_NE(dialog, nullptr);
    // Uses count(), since tables["lines"] would itself add the entry whose absence is checked.
    EXPECT_EQ(game->hero()->local_hiscores()->tables.count("lines"), 0u);
    EXPECT_TRUE(screen->best_rows().empty());
    run(0.6f);
    dialog->answer(false);
    run(1.2f);
    // The same wait brought up the best scores after a game with points, so nothing on top here
    // means they were passed over.
    EXPECT_EQ(std::dynamic_pointer_cast<HiscoresScreen>(top_overlay()), nullptr);
    EXPECT_TRUE(game->change_in_progress()) << "quit leaves for the cabinet at once";
}

TEST_F(LinesFlow, StepsComeFromLinesXmlAndMainMenuLeavesForTheCabinet) {
    // One row from index 0 with three colours. It must be written before open(), where the screen
    // reads its steps.
    put_document("lines.xml", "<root><steps><a index='0' colors='3' min_spaces='10' max_spaces='100' "
                 "min_cells='1' max_cells='5'/></steps></root>");
    auto screen = open();
    EXPECT_EQ(screen->game().colors_count(), 3);
    // Free cells are 0 and balls 1 to 3, so one upper limit covers the whole board.
    for (int i = 0; i < 144; ++i) EXPECT_LE(screen->game().board().value(LinesCell(i % 12, i / 12)), 3);
    EXPECT_FALSE(game->change_in_progress());
    test_support::click(*screen->board_scene(), "main_menu");
    EXPECT_TRUE(game->change_in_progress());
}

} // namespace
} // namespace cells_game
} // namespace kx
