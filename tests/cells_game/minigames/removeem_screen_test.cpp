/*
 * Plays whole turns on a RemoveEmLevelScreen inside the menu fixture and checks the balls, points,
 * tooltips, dialogs and score table that result. SetUp puts small scenes with known pixel places,
 * open() shows the screen, and scripted commands or set_cell arrange the colours. The groups are
 * worked out from the grid, so after changing colours the tests run validate_groups before they
 * click or look a group up. run() lets time pass, so that falling balls and opening or closing
 * overlays can finish.
 */
#include "../menus/support/MenuFixture.h"
#include "support/minigame_test_support.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/minigames/RemoveEmLevelScreen.h"
#include "cells_game/minigames/RemoveEmResultDialog.h"
#include "cells_game/minigames/RemoveEmTooltips.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using RemoveEmCell = RemoveEmLevelScreen::Cell;

// Fixture whose scene sizes feed the position check: twelve places of 42 pixels take 504 of the
// frame's 536, and each ball layer sits 1 pixel inside a scene of 40 by 40.
class RemoveEmScreen : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        put_scene("removeem_level", {{"frame", 245, 120, 536, 536}, {"gold -p", 40, 150, 180, 44},
                                     {"hiscores_bar -p", 40, 220, 180, 44}, {"chapter -p", 40, 80, 180, 44},
                                     {"main_menu -n", 815, 560, 180, 48}, {"restart -n", 815, 490, 180, 48},
                                     {"hiscores -n", 815, 420, 180, 48}});
        put_scene("remove_balls", {{"b1", 1, 1, 38, 38}, {"b2", 1, 1, 38, 38}, {"b3", 1, 1, 38, 38}, {"b4", 1, 1, 38, 38}},
                  40, 40);
        put_scene("removeem_cell", {{"cell", 0, 0, 42, 42}}, 42, 42);
        put_scene("result_ilines_removem", {{"scores", 400, 300, 200, 60}, {"play -n", 350, 500, 100, 40},
                                            {"quit -n", 550, 500, 100, 40}});
        put_scene("best_scores", {{"entries -p", 240, 160, 540, 400}, {"close -n", 470, 600, 80, 30}});
        put_scene("best_scores_row", {{"rank -p", 0, 0, 60, 40}, {"name -p", 60, 0, 300, 40}, {"score -p", 360, 0, 140, 40}},
                  500, 40);
        put_scene("removeem_tooltip", {{"points", 5, 5, 70, 30}}, 80, 40);
        game->hero()->set_account_id("p1");
        // Set before a screen exists, because the screen reads the mark while it is being built;
        // the first test clears it again.
        game->progress().profile_marks["removeem"] = true;
    }

    // Returns the screen after 0.6 s, so that a test starts with the switch behind it.
    std::shared_ptr<RemoveEmLevelScreen> open() {
        auto screen = std::make_shared<RemoveEmLevelScreen>(game.get());
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    static void command(RemoveEmLevelScreen& screen, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        test_support::scenario_command(screen, name, attributes);
    }

    // No two neighbours alike, then one pair at the bottom left.
    static void one_pair_board(RemoveEmLevelScreen& screen) {
        // Colours run from 1 to 4. A step right changes the sum by 1 and a step down by 2, so
        // modulo 4 neither neighbour can match: (0, 0) gets 1, (1, 0) gets 2 and (0, 1) gets 3.
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) screen.set_cell(RemoveEmCell(x, y), (x + 2 * y) % 4 + 1);
        }
        // (0, 11) holds 22 % 4 + 1 = 3, and (1, 11) changes from 4 to 3. Its other neighbours hold
        // 1 and 2, so the group is exactly two balls. When both columns drop by one, still no
        // neighbours match, which is why removing this pair can end the game.
        screen.set_cell(RemoveEmCell(1, 11), screen.game().grid().value(RemoveEmCell(0, 11)));
        command(screen, "validate_groups");
    }
};

// The screen is built on the loader thread: it may read the marks but must not change the map.
TEST_F(RemoveEmScreen, BuildingReadsTheTutorialMarkWithoutAddingOne) {
    // The shipped tutorial, which runs on past the screen's building.
    put_document("scenario.xml", test_support::shipped_scenarios_text());
    game->progress().profile_marks.clear();
    const auto screen = std::make_shared<RemoveEmLevelScreen>(game.get());
    ASSERT_NE(screen->scenario(), nullptr);
    // Looking a missing key up with operator[] would insert it, so a count of 0 shows that the
    // read left the map as it was.
    EXPECT_EQ(game->progress().profile_marks.count("removeem"), 0u);
}

TEST_F(RemoveEmScreen, AFreshBoardHasABallOnEveryPlaceAndAPair) {
    auto screen = open();
    int balls = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            ASSERT_NE(screen->place_control(RemoveEmCell(x, y)), nullptr);
            if (screen->ball_control(RemoveEmCell(x, y))) ++balls;
            EXPECT_GE(screen->game().grid().value(RemoveEmCell(x, y)), 1);
        }
    }
    EXPECT_EQ(balls, 144);
    EXPECT_TRUE(screen->game().has_pair());
    // One tooltip holder per group is what lets the later tests index the holders by group number.
    EXPECT_EQ(screen->tooltip_holders().size(), screen->game().groups().size());
    // The 536-pixel frame leaves 32 pixels beside the 504 of the places, 16 on each side: 245 + 16
    // = 261 and 120 + 16 = 136. A 40-pixel ball scene centred in a 42-pixel place adds 1, and the
    // layer's own offset adds 1 more, giving (263, 138).
    EXPECT_EQ(screen->ball_position(RemoveEmCell(0, 0), 1), mathematics::Vector2f(261.0f + 21.0f - 20.0f + 1.0f, 136.0f + 2.0f));
}

TEST_F(RemoveEmScreen, AGroupGoesWithItsPointsAndASingleBallStays) {
    auto screen = open();
    one_pair_board(*screen);
    screen->on_group_click(RemoveEmCell(5, 5));
    EXPECT_EQ(screen->score(), 0) << "a single ball";
    EXPECT_TRUE(screen->ball_control(RemoveEmCell(5, 5)));
    // A second pair, so the game goes on after the first.
    screen->set_cell(RemoveEmCell(11, 0), screen->game().grid().value(RemoveEmCell(10, 0)));
    // (10, 0) and (11, 0) now both hold 3. They lie in columns that the first pair's removal does
    // not touch, so this pair is still there afterwards.
    command(*screen, "validate_groups");
    // Places are numbered x + 12 * y, so (0, 11) is place 132; its entry is the group number,
    // which picks the holder.
    const auto holder = screen->tooltip_holders()[static_cast<size_t>(
        screen->game().group_of_place()[static_cast<size_t>(RemoveEmCell(0, 11).x + 12 * RemoveEmCell(0, 11).y)])];
    EXPECT_TRUE(holder->is_enabled());
    screen->on_group_click(RemoveEmCell(0, 11));
    EXPECT_EQ(screen->score(), 2);
    // Column 0 lost its bottom ball and the rest moved down one, which empties the top place. The
    // grid side is settled at once, while the moves counted below are still running.
    EXPECT_EQ(screen->ball_control(RemoveEmCell(0, 0)), nullptr) << "the column fell";
    EXPECT_GT(screen->running_moves(), 0u);
    run(3.0f);
    EXPECT_EQ(screen->running_moves(), 0u);
    // No result dialog, because the pair at the top right can still be played.
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(RemoveEmScreen, TheLastPairEndsTheGameWithTheBestScoresAfterTheDialog) {
    auto screen = open();
    one_pair_board(*screen);
    // The pair's points show while the cursor is on it.
    const auto holder = screen->tooltip_holders()[static_cast<size_t>(
        screen->game().group_of_place()[static_cast<size_t>(RemoveEmCell(0, 11).x + 12 * RemoveEmCell(0, 11).y)])];
    holder->show_tooltip();
    ASSERT_TRUE(holder->tooltip_control()->is_visible());
    // The tooltip is left showing on purpose: the click removes the last pair, and the dialog is
    // already on top when the call returns.
    screen->on_group_click(RemoveEmCell(0, 11));
    auto dialog = std::dynamic_pointer_cast<RemoveEmResultDialog>(top_overlay());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(holder->tooltip_control()->is_visible()) << "the pair's points stay under the result";
    EXPECT_EQ(screen->score(), 2) << "142 balls left: no bonus";
    EXPECT_EQ(game->hero()->local_hiscores()->tables["removeem"], std::vector<uint32_t>{2});
    EXPECT_EQ(test_support::panel_text(*screen->board_scene(), "hiscores_bar -p"), L"2")
        << "the side's best reads as the table that follows";
    ASSERT_EQ(screen->best_rows().size(), 1u);
    run(0.6f);
    // Answering true asks for another game, but the new board waits until the best-scores table,
    // shown because this score entered it, has been closed.
    dialog->answer(true);
    run(1.2f);
    auto best = std::dynamic_pointer_cast<HiscoresScreen>(top_overlay());
    ASSERT_NE(best, nullptr);
    // The score just made is the only entry, so the first row is the one to be highlighted.
    EXPECT_EQ(best->entry_font_sizes().front(), HiscoresScreen::kHighlightFontSize);
    best->on_close_button();
    run(1.2f);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(screen->score(), 0) << "played again";
    EXPECT_TRUE(screen->game().has_pair());
}

// The table shows ten rows: a score below them goes straight to the answer.
TEST_F(RemoveEmScreen, AScoreBelowTheTenBestSkipsTheBestScores) {
    // Ten scores of 100 fill all the rows before the screen opens; the pair below earns 2, which
    // would rank eleventh.
    game->hero()->local_hiscores()->tables["removeem"] = std::vector<uint32_t>(10, 100);
    game->hero()->save_local_hiscores();
    auto screen = open();
    ASSERT_EQ(screen->best_rows().size(), 10u);
    one_pair_board(*screen);
    screen->on_group_click(RemoveEmCell(0, 11));
    auto dialog = std::dynamic_pointer_cast<RemoveEmResultDialog>(top_overlay());
    ASSERT_NE(dialog, nullptr);
    run(0.6f);
    dialog->answer(true);
    run(1.2f);
    EXPECT_EQ(top_overlay(), nullptr) << "no best-scores table";
    EXPECT_EQ(screen->score(), 0) << "played again";
    EXPECT_TRUE(screen->game().has_pair());
}

TEST_F(RemoveEmScreen, ScriptedCellsOffTheBoardOrOfNoColourAreIgnored) {
    auto screen = open();
    // One comparison after all the bad commands is enough for (3, 4), since none of them may
    // change it.
    const int32_t before = screen->game().grid().value(RemoveEmCell(3, 4));
    // Columns run from 0 to 11, so 12 is the first one off the board.
    command(*screen, "set_cell", {{"x", "12"}, {"y", "0"}, {"value", "2"}});
    // Colours run from 1 to 4; 0 and 5 are the nearest values outside on either side.
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "0"}});
    command(*screen, "set_cell", {{"x", "3"}, {"y", "4"}, {"value", "5"}});
    command(*screen, "enable_cell", {{"x", "-1"}, {"y", "4"}});
    EXPECT_EQ(screen->game().grid().value(RemoveEmCell(3, 4)), before);
    // Everything is switched off first, so that enabling (3, 4) can be told apart from its
    // neighbour (4, 4), which must stay off.
    command(*screen, "enable_cells", {{"value", "false"}});
    EXPECT_FALSE(screen->place_control(RemoveEmCell(3, 4))->is_enabled());
    command(*screen, "enable_cell", {{"x", "3"}, {"y", "4"}, {"value", "true"}});
    EXPECT_TRUE(screen->place_control(RemoveEmCell(3, 4))->is_enabled());
    EXPECT_FALSE(screen->place_control(RemoveEmCell(4, 4))->is_enabled());
    // An unknown command has no result to compare; the test passes if the call simply returns.
    command(*screen, "something_else");
}

} // namespace
} // namespace cells_game
} // namespace kx
