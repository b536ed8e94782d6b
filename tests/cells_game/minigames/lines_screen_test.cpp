#include "../menus/support/MenuFixture.h"
#include "support/LinesFixture.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/LinesResultDialog.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using Cell = LinesLevelScreen::Cell;

class LinesScreen : public test_support::LinesFixtureOn<test_support::MenuFixture> {};

// The screen is built on the loader thread: it may read the marks but must not change the map.
TEST_F(LinesScreen, BuildingReadsTheTutorialMarkWithoutAddingOne) {
    // The shipped tutorial, which runs on past the screen's building.
    put_document("scenario.xml", test_support::shipped_scenarios_text());
    game->progress().profile_marks.clear();
    const auto screen = std::make_shared<LinesLevelScreen>(game.get());
    ASSERT_NE(screen->scenario(), nullptr);
    EXPECT_EQ(game->progress().profile_marks.count("lines"), 0u);
}

TEST_F(LinesScreen, AFreshGameHasThirtyBallsInStepWithTheBoardAndNoLine) {
    auto screen = open();
    EXPECT_EQ(balls_in_step(*screen), 30);
    for (int i = 0; i < 144; ++i) {
        const Cell cell(i % 12, i / 12);
        ASSERT_NE(screen->cell_control(cell), nullptr);
        EXPECT_TRUE(screen->cell_control(cell)->is_enabled());
        EXPECT_TRUE(screen->game().board().lines_through(cell, LinesGame::kMinimumLine).empty());
    }
    EXPECT_EQ(LinesLevelScreen::cell_position(11, 2), mathematics::Vector2f(282.0f + 462.0f, 157.0f + 84.0f));
    EXPECT_EQ(control_position(*screen->cell_control(Cell(11, 2))), LinesLevelScreen::cell_position(11, 2));
    EXPECT_EQ(screen->score(), 0);
}

TEST_F(LinesScreen, AMoveOntoFourInARowPreviewsFiveThenRemovesThemForTwentyPoints) {
    auto screen = open();
    clear_board(*screen);
    for (int x = 0; x < 4; ++x) screen->set_cell(Cell(x, 0), 1);
    screen->set_cell(Cell(4, 3), 1);
    screen->set_cell(Cell(9, 9), 2);

    screen->on_cell_click(Cell(4, 3));
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_select.wav");
    screen->on_cell_enter(Cell(4, 0));
    EXPECT_EQ(screen->path_markers().size(), 3u) << "the hovered cell and the two between";
    EXPECT_EQ(screen->preview_text(), L"5");
    screen->on_cell_leave(Cell(4, 0));
    EXPECT_TRUE(screen->path_markers().empty());
    EXPECT_EQ(screen->preview_text(), L"");

    screen->on_cell_enter(Cell(4, 0));
    screen->on_cell_click(Cell(4, 0));
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_fast_move.wav");
    EXPECT_TRUE(screen->moving());
    EXPECT_FALSE(screen->background_plane()->is_enabled());
    EXPECT_TRUE(screen->path_markers().empty());
    run(0.3f);
    EXPECT_FALSE(screen->moving());
    EXPECT_TRUE(screen->background_plane()->is_enabled());
    EXPECT_EQ(screen->score(), 20);
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_break_0.wav");
    EXPECT_EQ(balls_in_step(*screen), 1) << "a clearing move brings no new balls";
    EXPECT_GT(screen->running_effects(), 0u);
    run(2.0f);
    EXPECT_EQ(screen->running_effects(), 0u);
}

TEST_F(LinesScreen, SelectionMovesBetweenBallsAndUnreachableOrOccupiedTargetsDoNothing) {
    auto screen = open();
    clear_board(*screen);
    screen->set_cell(Cell(0, 0), 1);
    screen->set_cell(Cell(1, 0), 2);
    screen->set_cell(Cell(0, 1), 2);
    screen->set_cell(Cell(5, 5), 3);
    screen->on_cell_click(Cell(5, 5));
    screen->on_cell_click(Cell(0, 0));
    EXPECT_EQ(screen->selected_cell(), Cell(0, 0));
    screen->on_cell_enter(Cell(7, 7));
    EXPECT_TRUE(screen->path_markers().empty()) << "the corner ball is walled in";
    screen->on_cell_click(Cell(7, 7));
    EXPECT_FALSE(screen->moving());
    EXPECT_EQ(screen->game().board().value(Cell(0, 0)), 1);

    // A long way: the slow sound, new balls after it.
    screen->on_cell_click(Cell(5, 5));
    screen->on_cell_click(Cell(11, 11));
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_move.wav") << "13 cells";
    run(0.6f);
    EXPECT_EQ(screen->game().board().value(Cell(11, 11)), 3);
    EXPECT_EQ(balls_in_step(*screen), 4 + LinesGame::kDefaultNewBalls) << "no lines.xml: 4 new balls";
}

TEST_F(LinesScreen, RestartClearsTheSelectionAndThePreviews) {
    auto screen = open();
    clear_board(*screen);
    screen->set_cell(Cell(2, 2), 1);
    screen->on_cell_click(Cell(2, 2));
    screen->on_cell_enter(Cell(2, 6));
    ASSERT_FALSE(screen->path_markers().empty());
    test_support::click(*screen->board_scene(), "restart");
    EXPECT_EQ(screen->selected_cell().x, -1);
    EXPECT_EQ(screen->hovered_cell().x, -1);
    EXPECT_TRUE(screen->path_markers().empty());
    EXPECT_EQ(balls_in_step(*screen), 30);
}

TEST_F(LinesScreen, ScenarioCommandsSetAndEnableCellsOnTheBoardOnly) {
    auto screen = open();
    clear_board(*screen);
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "2"}});
    EXPECT_EQ(screen->game().board().value(Cell(3, 4)), 2);
    EXPECT_NE(screen->ball_control(Cell(3, 4)), nullptr);
    command(*screen, "set_cell", {{"x", "12"}, {"y", "0"}, {"value", "2"}});
    command(*screen, "set_cell", {{"x", "-1"}, {"y", "3"}});
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "9"}});
    EXPECT_EQ(screen->game().board().value(Cell(3, 4)), 2) << "no ninth ball picture";
    EXPECT_EQ(balls_in_step(*screen), 1);
    command(*screen, "enable_cell", {{"x", "40"}, {"y", "4"}, {"value", "false"}});
    command(*screen, "enable_cells", {{"value", "false"}});
    EXPECT_FALSE(screen->cell_control(Cell(3, 4))->is_enabled());
    command(*screen, "enable_cell", {{"x", "3"}, {"y", "4"}});
    EXPECT_TRUE(screen->cell_control(Cell(3, 4))->is_enabled());
    EXPECT_FALSE(screen->cell_control(Cell(4, 4))->is_enabled());
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "0"}});
    EXPECT_EQ(screen->ball_control(Cell(3, 4)), nullptr);
    command(*screen, "something_else");
}

TEST_F(LinesScreen, ClicksReachOnlyEnabledCellsThroughTheCursor) {
    auto screen = open();
    clear_board(*screen);
    screen->set_cell(Cell(3, 4), 2);
    screen->set_cell(Cell(6, 4), 3);
    const auto click_at = [this](const Cell& cell, float dx) {
        const mathematics::Vector2f p = LinesLevelScreen::cell_position(cell.x, cell.y);
        const int x = static_cast<int>(p.x + dx), y = static_cast<int>(p.y);
        for (int32_t kind : {user_interface::kCursorMove, user_interface::kLeftButtonDown, user_interface::kLeftButtonUp})
            screens->dispatch_cursor_message(user_interface::Message::at(kind, x, y), user_interface::kHit);
    };
    command(*screen, "enable_cells", {{"value", "false"}});
    click_at(Cell(3, 4), 0.0f);
    EXPECT_EQ(screen->selected_cell().x, -1) << "a disabled cell takes no click";
    command(*screen, "enable_cell", {{"x", "3"}, {"y", "4"}});
    click_at(Cell(3, 4), 18.0f);
    EXPECT_EQ(screen->selected_cell(), Cell(3, 4)) << "the cell answers up to its right edge";
    click_at(Cell(6, 4), 0.0f);
    EXPECT_EQ(screen->selected_cell(), Cell(3, 4)) << "its neighbours stay disabled";
}

TEST_F(LinesScreen, TheShippedTutorialMakesALineAndASkipStillFreesTheBoard) {
    put_document("scenario.xml", test_support::shipped_scenarios_text());
    game->progress().profile_marks["lines"] = false;
    auto screen = open();
    // Only the tutorial's balls stay, so no random ball lengthens its line.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            if (!(x == 2 && y == 11) && !(x >= 3 && x <= 6 && y == 9)) screen->set_cell(Cell(x, y), 0);
        }
    }
    EXPECT_TRUE(screen->cell_control(Cell(2, 11))->is_enabled());
    EXPECT_FALSE(screen->cell_control(Cell(2, 9))->is_enabled());
    screen->on_cell_click(Cell(2, 11));
    EXPECT_TRUE(screen->cell_control(Cell(2, 9))->is_enabled());
    screen->on_cell_click(Cell(2, 9));
    run(0.5f);
    EXPECT_EQ(screen->score(), 20);
    EXPECT_TRUE(screen->cell_control(Cell(7, 7))->is_enabled());

    game->progress().profile_marks["lines"] = false;
    auto skipped = open();
    ASSERT_FALSE(skipped->cell_control(Cell(7, 7))->is_enabled());
    skipped->skip_phase();
    EXPECT_TRUE(skipped->cell_control(Cell(7, 7))->is_enabled()) << "a skipped tutorial leaves no cell disabled";
    EXPECT_TRUE(game->progress().profile_marks["lines"]);
}

} // namespace
} // namespace cells_game
} // namespace kx
