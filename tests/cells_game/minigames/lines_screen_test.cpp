/*
 * Plays the Lines screen through cell clicks, hovers, buttons and scenario commands, and checks
 * that its picture follows the rules underneath. The fixture supplies small scenes and animations,
 * and tests set up positions with set_cell(), which changes the board and its ball controls
 * together. A move is begun by two clicks and ends only after time has passed, so run() comes
 * between a move and its checks. Two saved things steer the course of a test: the "lines" mark,
 * which decides whether the tutorial plays, and the table of best scores.
 */
#include "../menus/support/MenuFixture.h"
#include "support/minigame_test_support.h"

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

// Opens the screen with the tutorial marked as seen, and offers helpers that bring the board to a
// known position, since a fresh game is random.
class LinesScreen : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The frame of 536 leaves a margin of 16 around the board, since 12 cells of 42 take 504.
        put_scene("lines_level", {{"frame", 245, 120, 536, 536}, {"gold -p", 40, 150, 180, 44},
                                  {"hiscores_bar -p", 40, 220, 180, 44}, {"chapter -p", 40, 80, 180, 44},
                                  {"main_menu -n", 815, 560, 180, 48}, {"restart -n", 815, 490, 180, 48},
                                  {"hiscores -n", 815, 420, 180, 48}});
        std::vector<test_support::Layer> balls;
        // Eight pictures, so ball values run from 1 to 8 and a value of 9 has no picture.
        for (int i = 0; i < 8; ++i) balls.push_back({"ball" + std::to_string(i), 0, 0, 40, 40});
        put_scene("cells", balls, 40, 40);
        put_scene("lines_cell", {{"cell", 0, 0, 42, 42}, {"glow", 0, 0, 42, 42}}, 42, 42);
        put_scene("result_ilines_removem", {{"scores", 400, 300, 200, 60}, {"play -n", 350, 500, 100, 40},
                                            {"quit -n", 550, 500, 100, 40}});
        put_scene("best_scores", {{"entries -p", 240, 160, 540, 400}, {"close -n", 470, 600, 80, 30}});
        put_scene("best_scores_row", {{"rank -p", 0, 0, 60, 40}, {"name -p", 60, 0, 300, 40}, {"score -p", 360, 0, 140, 40}},
                  500, 40);
        // The labels name points on one fade: "pathway" at 0.25 s where it is at 0.4, "did_appear"
        // at 0.4 s where it is full, and "selected" at 0.6 s.
        put_animation("dna_cell", test_support::fade_animation_bytes(
                                      "control", {{0.0f, 0.0f}, {0.25f, 0.4f}, {0.4f, 1.0f}, {0.6f, 1.0f}},
                                      {{"pathway", 0.25f}, {"did_appear", 0.4f}, {"selected", 0.6f}}));
        put_scene("chains_vanish", {{"ring", 0, 0, 64, 64}}, 64, 64);
        // Half a second long, so the effects of a removed line must be over within the 2 seconds a
        // test waits for them.
        put_animation("chains_vanish", test_support::fade_animation_bytes("ring", {{0.0f, 1.0f}, {0.5f, 0.0f}}));
        game->hero()->set_account_id("p1");
        // Set before the screen is built, as the constructor already reads it. Tests of the
        // tutorial put it back to false.
        game->progress().profile_marks["lines"] = true;
    }

    std::shared_ptr<LinesLevelScreen> open() {
        auto screen = std::make_shared<LinesLevelScreen>(game.get());
        screens->switch_screen(screen);
        // Lets the change of screens finish before the test acts.
        run(0.6f);
        return screen;
    }

    static void command(LinesLevelScreen& screen, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        test_support::scenario_command(screen, name, attributes);
    }

    static void clear_board(LinesLevelScreen& screen) {
        for (int y = 0; y < 12; ++y) {
            // Goes through the screen and not straight to the board, so the ball controls
            // disappear along with the values.
            for (int x = 0; x < 12; ++x) screen.set_cell(Cell(x, y), 0);
        }
    }

    // Four in a row and a fifth ball moved onto their end: 20 points.
    void score_a_line(LinesLevelScreen& screen) {
        clear_board(screen);
        for (int x = 0; x < 4; ++x) screen.set_cell(Cell(x, 0), 1);
        // Three cells below the free end of the row, with a clear way up column 4: the move makes
        // it five in a row.
        screen.set_cell(Cell(4, 3), 1);
        screen.on_cell_click(Cell(4, 3));
        screen.on_cell_click(Cell(4, 0));
        // Enough for a way of three cells and the removal of the line that follows.
        run(0.3f);
    }

    // No two neighbours alike in any direction, two free cells at the bottom
    // right; a move into one, and the new balls fill the board: the result.
    std::shared_ptr<LinesResultDialog> fill_to_the_end(LinesLevelScreen& screen) {
        for (int y = 0; y < 12; ++y) {
            // Going right adds 1 to the sum, down 2, down right 3 and down left 1. None of these
            // is a multiple of 5, so neighbours always differ and no line can form. The values are
            // 1 to 5.
            for (int x = 0; x < 12; ++x) screen.set_cell(Cell(x, y), (x + 2 * y) % 5 + 1);
        }
        screen.set_cell(Cell(10, 11), 0);
        screen.set_cell(Cell(11, 11), 0);
        // The ball moves one cell to the right and frees its own place, so two cells are still
        // free. Without a lines.xml four new balls are due, which is more than fit.
        screen.on_cell_click(Cell(9, 11));
        screen.on_cell_click(Cell(10, 11));
        run(0.2f);
        // Null if the game has not ended, so callers assert on it.
        return std::dynamic_pointer_cast<LinesResultDialog>(top_overlay());
    }

    // Every ball control stands where the board has a ball, and only there.
    static int balls_in_step(const LinesLevelScreen& screen) {
        int balls = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool ball = screen.ball_control(Cell(x, y)) != nullptr;
                // Both directions at once: a ball without a control fails, and so does a control
                // left on a free cell. The cell is printed with the failure.
                EXPECT_EQ(ball, screen.game().board().value(Cell(x, y)) >= 1) << x << "," << y;
                if (ball) ++balls;
            }
        }
        return balls;
    }
};

// The screen is built on the loader thread: it may read the marks but must not change the map.
TEST_F(LinesScreen, BuildingReadsTheTutorialMarkWithoutAddingOne) {
    // The shipped tutorial, which runs on past the screen's building.
    folder_.write("xml/scenario.xml", test_support::shipped_scenarios_text());
    // Drops the copy already loaded, so that the screen reads the text just written.
    manager_->unload(resource_manager::ResourceId("scenario.xml", resource_manager::CommonXml, 0));
    game->progress().profile_marks.clear();
    // Only built, never switched to, so nothing but the constructor can have touched the marks.
    const auto screen = std::make_shared<LinesLevelScreen>(game.get());
    // Shows that the tutorial did start, without which an unchanged map would prove little.
    ASSERT_NE(screen->scenario(), nullptr);
    // Reading a missing mark with operator[] would add it; count() sees that and adds nothing
    // itself.
    EXPECT_EQ(game->progress().profile_marks.count("lines"), 0u);
}

TEST_F(LinesScreen, AFreshGameHasThirtyBallsInStepWithTheBoardAndNoLine) {
    auto screen = open();
    EXPECT_EQ(balls_in_step(*screen), 30);
    for (int i = 0; i < 144; ++i) {
        const Cell cell(i % 12, i / 12);
        ASSERT_NE(screen->cell_control(cell), nullptr);
        EXPECT_TRUE(screen->cell_control(cell)->is_enabled());
        // The opening balls are random, yet none may already stand in a line long enough to be
        // removed.
        EXPECT_TRUE(screen->game().board().lines_through(cell, LinesGame::kMinimumLine).empty());
    }
    // Positions are the centres of cells, 42 apart: the first is at 245 + 16 + 21 = 282 across and
    // 120 + 16 + 21 = 157 down, and (11, 2) lies 11 and 2 cells further.
    EXPECT_EQ(LinesLevelScreen::cell_position(11, 2), mathematics::Vector2f(282.0f + 462.0f, 157.0f + 84.0f));
    EXPECT_EQ(control_position(*screen->cell_control(Cell(11, 2))), LinesLevelScreen::cell_position(11, 2));
    EXPECT_EQ(screen->score(), 0);
}

TEST_F(LinesScreen, AMoveOntoFourInARowPreviewsFiveThenRemovesThemForTwentyPoints) {
    auto screen = open();
    clear_board(*screen);
    for (int x = 0; x < 4; ++x) screen->set_cell(Cell(x, 0), 1);
    screen->set_cell(Cell(4, 3), 1);
    // A ball of another colour far away, which must be the only one left at the end.
    screen->set_cell(Cell(9, 9), 2);

    screen->on_cell_click(Cell(4, 3));
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_select.wav");
    screen->on_cell_enter(Cell(4, 0));
    EXPECT_EQ(screen->path_markers().size(), 3u) << "the hovered cell and the two between";
    // The preview tells how many balls the move would remove: the four in the row and the selected
    // one.
    EXPECT_EQ(screen->preview_text(), L"5");
    // Leaving takes back the markers and the number, but not the selection: the click further down
    // still moves the ball.
    screen->on_cell_leave(Cell(4, 0));
    EXPECT_TRUE(screen->path_markers().empty());
    EXPECT_EQ(screen->preview_text(), L"");

    screen->on_cell_enter(Cell(4, 0));
    screen->on_cell_click(Cell(4, 0));
    // A way of three cells has the fast sound; the next test takes a longer one.
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_fast_move.wav");
    EXPECT_TRUE(screen->moving());
    // Disabled for as long as the ball moves, so no click can get in before the move is finished.
    EXPECT_FALSE(screen->background_plane()->is_enabled());
    EXPECT_TRUE(screen->path_markers().empty());
    run(0.3f);
    EXPECT_FALSE(screen->moving());
    EXPECT_TRUE(screen->background_plane()->is_enabled());
    EXPECT_EQ(screen->score(), 20);
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_break_0.wav");
    // The ball at (9, 9) is the one that stays. More than one would mean that new balls came in
    // spite of the removed line.
    EXPECT_EQ(balls_in_step(*screen), 1) << "a clearing move brings no new balls";
    EXPECT_GT(screen->running_effects(), 0u);
    run(2.0f);
    EXPECT_EQ(screen->running_effects(), 0u);
}

TEST_F(LinesScreen, SelectionMovesBetweenBallsAndUnreachableOrOccupiedTargetsDoNothing) {
    auto screen = open();
    clear_board(*screen);
    // A ball in the corner with both of its straight neighbours taken. The free cell (1, 1)
    // touches it only at a corner, and a way does not lead across corners.
    screen->set_cell(Cell(0, 0), 1);
    screen->set_cell(Cell(1, 0), 2);
    screen->set_cell(Cell(0, 1), 2);
    screen->set_cell(Cell(5, 5), 3);
    screen->on_cell_click(Cell(5, 5));
    // A click on a second ball selects that one in place of the first.
    screen->on_cell_click(Cell(0, 0));
    EXPECT_EQ(screen->selected_cell(), Cell(0, 0));
    screen->on_cell_enter(Cell(7, 7));
    EXPECT_TRUE(screen->path_markers().empty()) << "the corner ball is walled in";
    screen->on_cell_click(Cell(7, 7));
    EXPECT_FALSE(screen->moving());
    EXPECT_EQ(screen->game().board().value(Cell(0, 0)), 1);

    // A long way: the slow sound, new balls after it.
    screen->on_cell_click(Cell(5, 5));
    // Six cells across and six down make 12 steps, or 13 cells with the start.
    screen->on_cell_click(Cell(11, 11));
    EXPECT_EQ(screen->last_sound(), "sfx/sfx_cell_move.wav") << "13 cells";
    run(0.6f);
    EXPECT_EQ(screen->game().board().value(Cell(11, 11)), 3);
    // Four balls were placed and nothing was removed, so the move brings new ones.
    EXPECT_EQ(balls_in_step(*screen), 4 + LinesGame::kDefaultNewBalls) << "no lines.xml: 4 new balls";
}

TEST_F(LinesScreen, RestartClearsTheSelectionAndThePreviews) {
    auto screen = open();
    clear_board(*screen);
    screen->set_cell(Cell(2, 2), 1);
    screen->on_cell_click(Cell(2, 2));
    // Column 2 is free below the ball, so the hover lays a path that the restart has to remove.
    screen->on_cell_enter(Cell(2, 6));
    ASSERT_FALSE(screen->path_markers().empty());
    test_support::click(*screen->board_scene(), "restart");
    EXPECT_EQ(screen->selected_cell().x, -1);
    // The hover must go too, or the new game would begin with a cell from the old one as its
    // target.
    EXPECT_EQ(screen->hovered_cell().x, -1);
    EXPECT_TRUE(screen->path_markers().empty());
    // A restart deals as many balls as a first game, and the controls must match the new board.
    EXPECT_EQ(balls_in_step(*screen), 30);
}

// A game that scored goes into the best scores, shown lit after the result.
TEST_F(LinesScreen, AFullBoardEndsTheGameWithTheResultThenTheBestScoresThenTheCabinet) {
    auto screen = open();
    score_a_line(*screen);
    ASSERT_EQ(screen->score(), 20);
    EXPECT_EQ(test_support::panel_text(*screen->board_scene(), "hiscores_bar -p"), L"0");
    auto dialog = fill_to_the_end(*screen);
    ASSERT_NE(dialog, nullptr);
    // The table holds just this game's 20 points, entered by the time the result is up and before
    // it is answered.
    EXPECT_EQ(game->hero()->local_hiscores()->tables["lines"], std::vector<uint32_t>{20});
    EXPECT_EQ(test_support::panel_text(*screen->board_scene(), "hiscores_bar -p"), L"20")
        << "the side's best reads as the table that follows";
    ASSERT_EQ(screen->best_rows().size(), 1u);
    screen->on_cell_click(Cell(0, 0));
    EXPECT_EQ(screen->selected_cell().x, -1) << "the board takes no move after the end";
    run(0.6f);
    // Quitting; the best scores come next because a row was entered.
    dialog->answer(false);
    run(1.2f);
    auto best = std::dynamic_pointer_cast<HiscoresScreen>(top_overlay());
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->entry_font_sizes().front(), HiscoresScreen::kHighlightFontSize);
    // The cabinet waits for this: the game is left only after the table is closed.
    best->on_close_button();
    run(1.2f);
    EXPECT_TRUE(game->change_in_progress()) << "quit leaves for the cabinet";
}

// A game that scored nothing is no best score: no row "Ada 0" lit as new, the
// best-scores table does not follow the result.
TEST_F(LinesScreen, AGameThatScoredNothingEntersNoBestScore) {
    auto screen = open();
    auto dialog = fill_to_the_end(*screen);
    ASSERT_NE(dialog, nullptr);
    // count() leaves the map as it is, while operator[] would create the table that must not
    // exist.
    EXPECT_EQ(game->hero()->local_hiscores()->tables.count("lines"), 0u);
    EXPECT_TRUE(screen->best_rows().empty());
    run(0.6f);
    dialog->answer(false);
    run(1.2f);
    EXPECT_EQ(std::dynamic_pointer_cast<HiscoresScreen>(top_overlay()), nullptr);
    // There was no table to close, so the answer to the result alone has started the change.
    EXPECT_TRUE(game->change_in_progress()) << "quit leaves for the cabinet at once";
}

TEST_F(LinesScreen, ScenarioCommandsSetAndEnableCellsOnTheBoardOnly) {
    auto screen = open();
    clear_board(*screen);
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "2"}});
    EXPECT_EQ(screen->game().board().value(Cell(3, 4)), 2);
    EXPECT_NE(screen->ball_control(Cell(3, 4)), nullptr);
    // Columns end at 11, so 12 is just off the board. The next command is off on the other side
    // and has no value either; both must be ignored.
    command(*screen, "set_cell", {{"x", "12"}, {"y", "0"}, {"value", "2"}});
    command(*screen, "set_cell", {{"x", "-1"}, {"y", "3"}});
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "9"}});
    EXPECT_EQ(screen->game().board().value(Cell(3, 4)), 2) << "no ninth ball picture";
    EXPECT_EQ(balls_in_step(*screen), 1);
    // Off the board, so this must do nothing instead of reaching for a cell that does not exist.
    command(*screen, "enable_cell", {{"x", "40"}, {"y", "4"}, {"value", "false"}});
    command(*screen, "enable_cells", {{"value", "false"}});
    EXPECT_FALSE(screen->cell_control(Cell(3, 4))->is_enabled());
    // Without a value the command enables. Only this cell may come back, which its neighbour (4,
    // 4) shows.
    command(*screen, "enable_cell", {{"x", "3"}, {"y", "4"}});
    EXPECT_TRUE(screen->cell_control(Cell(3, 4))->is_enabled());
    EXPECT_FALSE(screen->cell_control(Cell(4, 4))->is_enabled());
    // Value 0 empties the cell and takes its ball control away.
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "0"}});
    EXPECT_EQ(screen->ball_control(Cell(3, 4)), nullptr);
    // An unknown command must pass without effect.
    command(*screen, "something_else");
}

TEST_F(LinesScreen, StepsComeFromLinesXmlAndMainMenuLeavesForTheCabinet) {
    folder_.write("xml/lines.xml", "<root><steps><a index='0' colors='3' min_spaces='10' max_spaces='100' "
                                   "min_cells='1' max_cells='5'/></steps></root>");
    // Without this the screen could get a copy loaded earlier and miss the steps just written.
    manager_->unload(resource_manager::ResourceId("lines.xml", resource_manager::CommonXml, 0));
    auto screen = open();
    EXPECT_EQ(screen->game().colors_count(), 3);
    // The third colour is the highest allowed; free cells are 0 and pass as well.
    for (int i = 0; i < 144; ++i) EXPECT_LE(screen->game().board().value(Cell(i % 12, i / 12)), 3);
    EXPECT_FALSE(game->change_in_progress());
    test_support::click(*screen->board_scene(), "main_menu");
    EXPECT_TRUE(game->change_in_progress());
}

TEST_F(LinesScreen, ClicksReachOnlyEnabledCellsThroughTheCursor) {
    auto screen = open();
    clear_board(*screen);
    screen->set_cell(Cell(3, 4), 2);
    screen->set_cell(Cell(6, 4), 3);
    // Sends a real move, press and release at the cell's place on the screen, so the click has to
    // find its control as a player's would. dx shifts it sideways from the centre of the cell.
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
    // A cell is 42 wide, so 18 from its centre is still inside the 21 up to its edge.
    click_at(Cell(3, 4), 18.0f);
    EXPECT_EQ(screen->selected_cell(), Cell(3, 4)) << "the cell answers up to its right edge";
    // This cell has a ball too and would take over the selection if it were enabled.
    click_at(Cell(6, 4), 0.0f);
    EXPECT_EQ(screen->selected_cell(), Cell(3, 4)) << "its neighbours stay disabled";
}

TEST_F(LinesScreen, TheShippedTutorialMakesALineAndASkipStillFreesTheBoard) {
    folder_.write("xml/scenario.xml", test_support::shipped_scenarios_text());
    manager_->unload(resource_manager::ResourceId("scenario.xml", resource_manager::CommonXml, 0));
    // False makes the tutorial play on the next open().
    game->progress().profile_marks["lines"] = false;
    auto screen = open();
    // Only the tutorial's balls stay, so no random ball lengthens its line.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Has to come after open(), which deals the random balls. What stays is the ball at
            // (2, 11) and the four at x = 3 to 6 in row 9.
            if (!(x == 2 && y == 11) && !(x >= 3 && x <= 6 && y == 9)) screen->set_cell(Cell(x, y), 0);
        }
    }
    EXPECT_TRUE(screen->cell_control(Cell(2, 11))->is_enabled());
    EXPECT_FALSE(screen->cell_control(Cell(2, 9))->is_enabled());
    screen->on_cell_click(Cell(2, 11));
    // The target opens only once the ball is selected, so the tutorial leads the player one click
    // at a time.
    EXPECT_TRUE(screen->cell_control(Cell(2, 9))->is_enabled());
    screen->on_cell_click(Cell(2, 9));
    run(0.5f);
    // The ball at (2, 9) completes x = 2 to 6, five in a row.
    EXPECT_EQ(screen->score(), 20);
    // A cell the tutorial never used: the whole board is free again after the line.
    EXPECT_TRUE(screen->cell_control(Cell(7, 7))->is_enabled());

    game->progress().profile_marks["lines"] = false;
    auto skipped = open();
    // Confirms that the tutorial runs again and holds the board, so that the skip has something to
    // free.
    ASSERT_FALSE(skipped->cell_control(Cell(7, 7))->is_enabled());
    skipped->skip_phase();
    EXPECT_TRUE(skipped->cell_control(Cell(7, 7))->is_enabled()) << "a skipped tutorial leaves no cell disabled";
    // A skip counts as having seen the tutorial, so it does not come back in the next game.
    EXPECT_TRUE(game->progress().profile_marks["lines"]);
}

} // namespace
} // namespace cells_game
} // namespace kx
