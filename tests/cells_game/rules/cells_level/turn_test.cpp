/*
 * Drives the level rules through whole turns and checks the board, the counters and the calls the
 * listener logged. A test lays cells into a Level, adjusts its setup and calls start(); after that
 * two clicks select a cell and start a move, and finish_move() ends it and makes the new cells.
 * Scripted numbers are used where a test depends on each draw, and finished() then proves that no
 * draw was left out; seeded sources serve where the exact numbers don't matter.
 */
#include "support/Level.h"
#include "support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

namespace {

using kx::cells_game::CellRecord;
using kx::cells_game::SeededRandomSource;
using kx::cells_game::Vector2l;
using kx_test::Level;
namespace ct = kx::cells_game::cell_type;

// The count depends on how many cells are free as well as on the level's maximum: under a maximum
// of 10, 50 free cells give 6 and 51 give 7. A maximum of 0 still gives 1 cell at 50 free but none
// at 100. A negative maximum is accepted, and one of 500 is cut to 169.
TEST(NewCells, CountFollowsTheFreeCellsCappedByTheLevel) {
    struct Case {
        int32_t free;
        int32_t max;
        uint32_t count;
    };
    const Case cases[] = {{92, 4, 4}, {91, 4, 4},   {5, 4, 1},    {6, 4, 2},  {169, 10, 10}, {91, 10, 10},
                          {50, 10, 6}, {51, 10, 7}, {50, 0, 1},   {100, 0, 0}, {0, 4, 1},    {29, -3, 5}, {120, -3, 10}, {120, 500, 169}};
    for (const Case& c : cases) {
        SeededRandomSource random(1);
        Level level(random);
        level.fill(ct::stone);
        // Only the number of free cells matters to the count, so the first records in storage
        // order are emptied.
        for (int32_t i = 0; i < c.free; ++i) {
            level.setup.cells[static_cast<size_t>(i)] = CellRecord{};
        }
        level.setup.max_new_cells = c.max;
        level.start();
        EXPECT_EQ(level.rules.new_cells_count(), c.count) << c.free << " free, max " << c.max;
    }
}

// One free cell at (6,6) under g - 1 red cells: red joins a group of g, green
// stands alone. The pick r decides between red (weight 1 x factor) and green (1).
TEST(NewCells, ColoursThatGrowAGroupWeighMoreAndChainColoursAreLeftOut) {
    // Indexed by the size g of the group red would join, so entry 0 is never used. The factor
    // doubles with each step, from 1 at g = 1 to 16 at g = 5.
    const int32_t factor[] = {0, 1, 2, 4, 8, 16};
    for (int32_t g = 1; g <= 6; ++g) {
        for (bool pick_green : {false, true}) {
            const int32_t red_weight = g < 6 ? factor[g] : 0;
            // The first draw picks the free cell; there is just one, so 5 still lands on (6,6).
            // The second is tried on both sides of the border between the colours: at g = 3 red
            // weighs 4, so 3 is the last number that gives red and 4 the first that gives green.
            kx_test::ScriptedRandomSource random{5, pick_green ? red_weight : red_weight - 1};
            // A sixth red cell would complete a chain, so red drops out and green is the one
            // colour left. Both passes then draw 0 and expect green.
            if (g == 6) {
                random = kx_test::ScriptedRandomSource{5, 0};
            }
            Level level(random);
            level.fill(ct::field_bonus);
            level.set(6, 6, ct::empty);
            for (int32_t k = 1; k < g; ++k) {
                level.set(6, 6 - k, ct::simple, 0);
            }
            level.setup.colour_weights = {1, 1, 0, -7}; // a negative weight counts as 0
            level.start();
            EXPECT_FALSE(level.rules.spawn_cell()) << "it filled the last free cell";
            const int32_t expected = pick_green || g == 6 ? 1 : 0;
            EXPECT_EQ(level.at(6, 6), (CellRecord{ct::simple, expected, 0})) << "group " << g;
            EXPECT_TRUE(random.finished()) << "group " << g;
        }
    }
}

// The single weighted colour would make a group of six at (6,7), so no colour remains to choose
// from. The script holds one number, for the free cell; a colour draw would run it dry.
// spawn_cell() returns true because the cell is still free.
TEST(NewCells, NothingIsPlacedWhereEveryColourWouldCompleteAChain) {
    kx_test::ScriptedRandomSource random{0};
    Level level(random);
    level.set(6, 7, ct::empty);
    for (int32_t k = 1; k < 6; ++k) {
        level.set(6, 7 - k, ct::simple, 0);
    }
    level.fill(ct::field_bonus);
    level.set(6, 7, ct::empty);
    for (int32_t k = 1; k < 6; ++k) {
        level.set(6, 7 - k, ct::simple, 0);
    }
    level.setup.colour_weights = {3};
    level.start();
    EXPECT_TRUE(level.rules.spawn_cell());
    EXPECT_EQ(level.at(6, 7).type, ct::empty);
    EXPECT_TRUE(random.finished());
}

// Weights near the top of int: a red cell beside (6,6) doubles red's weight, and
// the sum reaches 2^32. Summed in 32 bits it would wrap to 0 and skip the pick.
TEST(NewCells, LargeWeightsDoNotWrapAndColoursStopAtEight) {
    kx_test::ScriptedRandomSource random{0, 32767};
    Level level(random);
    level.fill(ct::field_bonus);
    level.set(6, 6, ct::empty);
    level.set(6, 5, ct::simple, 0);
    level.setup.colour_names.push_back("ninth");
    // Red counts 2 x 2147483647 = 4294967294 and the second colour adds 2, which makes 2^32. The
    // pick of 32767 lies well inside red's share. The 5 belongs to the ninth colour and must not
    // count.
    level.setup.colour_weights = {2147483647, 2, 0, 0, 0, 0, 0, 0, 5};
    level.start();
    EXPECT_EQ(level.rules.colour_count(), 8);
    level.rules.spawn_cell();
    EXPECT_EQ(level.at(6, 6), (CellRecord{ct::simple, 0, 0}));
    EXPECT_TRUE(random.finished());
}

TEST(NewCells, LevelStartPlacesTheInitialCellsAndLeavesNoChain) {
    for (int32_t initial : {0, 30, 400}) {
        SeededRandomSource random(static_cast<uint32_t>(initial + 1));
        Level level(random);
        level.setup.initial_cells = initial;
        level.start();
        // 400 cells are more than the board holds, so the exact count is checked just for the
        // smaller requests.
        if (initial < 169) {
            EXPECT_EQ(level.count(ct::simple), initial);
        }
        EXPECT_LT(level.largest_group(), 6) << initial;
        EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
    }
}

// (0,0) holds a green cell, (0,1) is the only free cell, the rest field pictures.
TEST(Turns, TheLastFreeCellLosesTheLevel) {
    // The move frees (0,0), and the new cell takes it with two draws, one for the cell and one for
    // the colour. That fills the board. The nervous chance is 100, so a turn that went on to it
    // would need a third number and fail the test.
    kx_test::ScriptedRandomSource random{0, 0};
    Level level(random);
    level.fill(ct::field_bonus);
    level.set(0, 0, ct::simple, 1);
    level.set(0, 1, ct::empty);
    level.setup.nervous_percent = 100;
    level.start();
    ASSERT_TRUE(level.rules.click_cell(Vector2l(0, 0)));
    ASSERT_TRUE(level.rules.click_cell(Vector2l(0, 1)));
    // The second click only starts the move. The new cell and the loss come with finish_move(),
    // which the test has to call itself.
    ASSERT_TRUE(level.rules.move_under_way());
    level.rules.finish_move();
    EXPECT_TRUE(level.rules.lost());
    EXPECT_EQ(level.listener.log.back(), "show_restart_message") << "no nervous chance, no completion check";
    EXPECT_TRUE(random.finished());
    EXPECT_FALSE(level.rules.click_cell(Vector2l(0, 0)));
    EXPECT_EQ(level.rules.counters().moves, 1);
}

TEST(Turns, SelectingAndMoving) {
    SeededRandomSource random(3);
    Level level(random);
    level.set(0, 0, ct::simple, 2);
    level.set(5, 5, ct::frozen, 2);
    level.set(9, 0, ct::simple, 7);
    // Stones right across row 10 cut the rows below off from the rest of the board.
    for (int32_t x = 0; x < 13; ++x) {
        level.set(x, 10, ct::stone);
    }
    level.setup.max_new_cells = 0; // a board this empty then gets no new cells
    level.start();
    // Clears the log first and returns a copy, so each expectation sees the calls of its own click
    // and none from earlier ones.
    auto clicks = [&](Vector2l c) {
        level.listener.log.clear();
        level.rules.click_cell(c);
        return level.listener.log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(clicks({5, 5}), (Log{"fire_event cell_apply_5_5", "clear_click_previews"})) << "frozen: nothing";
    // An x of -1 stands for no previous selection.
    EXPECT_EQ(clicks({0, 0}), (Log{"fire_event cell_apply_0_0", "clear_click_previews",
                                   "play_sound sfx/sfx_cell_select.wav effects", "select_cell 0,0 previous -1,0"}));
    EXPECT_EQ(clicks({0, 0}).back(), "select_cell 0,0 previous -1,0") << "the selected cell again";
    EXPECT_EQ(clicks({9, 0}).back(), "select_cell 9,0 previous 0,0") << "a fixed colour is selected like any";
    EXPECT_EQ(clicks({0, 12}).back(), "clear_bonus_mode") << "behind the stones: no path";
    // A target without a path leaves the selection as it was.
    EXPECT_EQ(level.rules.selected(), Vector2l(9, 0));
    // Selects (0,0) again, since (9,0) was still selected. The way to (0,7) is seven steps, eight
    // cells with the start.
    clicks({0, 0});
    // 8 path cells move fast, 9 do not.
    EXPECT_EQ(clicks({0, 7})[4], "play_sound sfx/sfx_cell_fast_move.wav effects");
    EXPECT_EQ(clicks({0, 3}), Log{}) << "a click while the move is under way does nothing";
    level.rules.finish_move();
    EXPECT_EQ(level.at(0, 7), (CellRecord{ct::simple, 2, 0}));
    EXPECT_EQ(level.at(0, 0).type, ct::empty);
    clicks({0, 7});
    // Each step changes the column by at most one, so eight columns take eight steps and the path
    // has nine cells with the start, one too many for the fast sound.
    const auto log = clicks({8, 7});
    EXPECT_EQ(log[4], "play_sound sfx/sfx_cell_move.wav effects");
    // The 21 characters end at the column of the second path cell. Its row is left open, because a
    // step from (0,7) to column 1 can go to row 7 or row 8.
    EXPECT_EQ(log[5].substr(0, 21), "start_move path 0,7 1");
    // The selection is dropped as soon as the move starts, before finish_move().
    EXPECT_EQ(level.rules.selected().x, -1);
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
}

} // namespace

namespace {

// Five blue cells in column 0 from row 1 down and a blue cell at (2,0) that can
// move to (0,0) and complete a group of six.
void lay_near_chain(Level& level) {
    for (int32_t y = 1; y <= 5; ++y) {
        level.set(0, y, ct::simple, 2);
    }
    // Two columns away from the others, so the group counts five until the move; the way to (0,0)
    // leads through column 1.
    level.set(2, 0, ct::simple, 2);
}

TEST(Turns, AMoveThatClearsAChainCountsTheComboAndMakesNoNewCells) {
    SeededRandomSource random(21);
    Level level(random);
    lay_near_chain(level);
    level.set(8, 8, ct::simple, 4);
    level.setup.max_new_cells = 3;
    level.start();
    level.rules.click_cell(Vector2l(2, 0));
    level.rules.click_cell(Vector2l(0, 0));
    level.rules.finish_move();
    EXPECT_EQ(level.rules.counters().moves, 1);
    EXPECT_EQ(level.rules.counters().combo, 1);
    // The six blue cells are gone and no new ones came, which leaves the cell at (8,8) alone.
    EXPECT_EQ(level.count(ct::simple), 1);
    EXPECT_EQ(level.listener.events.back(), "cells_chain_blue_6");

    // The next move clears nothing: combo 0, three new cells.
    level.rules.click_cell(Vector2l(8, 8));
    level.rules.click_cell(Vector2l(8, 9));
    level.rules.finish_move();
    EXPECT_EQ(level.rules.counters().combo, 0);
    EXPECT_EQ(level.rules.counters().best_combo, 1);
    // The cell that moved to (8,9) and the three new ones.
    EXPECT_EQ(level.count(ct::simple), 4);
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
}

TEST(Turns, DisabledCellsTakeNoClick) {
    SeededRandomSource random(2);
    Level level(random);
    level.set(3, 7, ct::simple, 0, 1);
    level.set(4, 7, ct::no_cell);
    level.start();
    EXPECT_FALSE(level.rules.click_cell(Vector2l(3, 7)));
    EXPECT_FALSE(level.rules.click_cell(Vector2l(4, 7)));
    EXPECT_FALSE(level.rules.click_cell(Vector2l(13, 0)));
    // Refused clicks are turned away before the event for the clicked cell is fired, whether the
    // cell is disabled, missing or outside the board. The free cell at (3,6) below does fire one.
    EXPECT_TRUE(level.listener.events.empty());
    EXPECT_TRUE(level.rules.click_cell(Vector2l(3, 6)));
    EXPECT_EQ(level.listener.events.back(), "cell_apply_3_6");
    EXPECT_EQ(level.listener.calls("disable 3,7").size(), 1u);
    EXPECT_EQ(level.listener.calls("disable 4,7").size(), 1u);
}

// A green cell at (6,6) with the nervous chance always hitting; the board is
// full but for a ring of free cells, so every turn makes one new cell.
struct NervousLevel {
    // Declared before level, which is constructed with it. The script starts empty, so a draw the
    // test has not provided for fails.
    kx_test::ScriptedRandomSource random;
    Level level{random};
    NervousLevel() {
        level.setup.nervous_percent = 100;
        level.setup.max_new_cells = 1;
        level.set(6, 6, ct::simple, 1);
        level.set(0, 0, ct::simple, 3);
        level.start();
    }
};

TEST(NervousCells, ACalmedCellJumpsWhereItCompletesNoChain) {
    NervousLevel n;
    n.level.rules.click_cell(Vector2l(0, 0));
    n.level.rules.click_cell(Vector2l(0, 1));
    // The new cell lands on (0,0); movable are (0,0), (0,1) and (6,6): the third trembles.
    n.random.add({0, 0, 1, 50, 2});
    n.random.add(7, 100);           // the tremble's offsets
    n.level.rules.finish_move();
    ASSERT_TRUE(n.random.finished());
    ASSERT_EQ(n.level.rules.nervous_cells().size(), 1u);
    // A copy, because the entry leaves the list when the cell jumps while its id and cell are
    // still needed below.
    const auto nervous = n.level.rules.nervous_cells()[0];
    EXPECT_TRUE(nervous.on);
    EXPECT_EQ(n.level.listener.calls("make_cell_nervous").size(), 1u);
    EXPECT_TRUE(n.level.rules.board().at(nervous.cell).type == ct::simple);

    // The next move that clears nothing calms it; when its tremble has faded it jumps.
    EXPECT_EQ(nervous.cell, Vector2l(6, 6));
    n.level.rules.click_cell(Vector2l(0, 1));
    n.level.rules.click_cell(Vector2l(0, 2));
    // Starting the move already switches it off, but the entry stays in the list until
    // relocate_nervous_cell() is called for its id.
    EXPECT_FALSE(n.level.rules.nervous_cells()[0].on);
    // One number chooses where the cell jumps to. The second call with the same id must draw
    // nothing, since the script is empty by then.
    n.random.add({3});
    n.level.rules.relocate_nervous_cell(nervous.id);
    EXPECT_TRUE(n.level.rules.nervous_cells().empty());
    EXPECT_EQ(n.level.rules.board().at(nervous.cell).type, ct::empty);
    EXPECT_EQ(n.level.listener.calls("relocate_nervous_cell").size(), 1u);
    n.level.rules.relocate_nervous_cell(nervous.id);
    EXPECT_EQ(n.level.listener.calls("relocate_nervous_cell").size(), 1u) << "it jumps once";
    EXPECT_EQ(n.level.listener.compare_with(n.level.rules.board()), "");
}

TEST(NervousCells, AStoppedOrEmptiedCellNeverJumps) {
    for (int32_t way = 0; way < 3; ++way) {
        NervousLevel n;
        // Enough for one tremble, so the second make_cell_nervous() would run dry if it drew
        // again.
        n.random.add(0, 100);
        n.level.rules.make_cell_nervous(Vector2l(6, 6));
        // Already trembling: no second modifier, no draws.
        n.level.rules.make_cell_nervous(Vector2l(6, 6));
        ASSERT_EQ(n.level.rules.nervous_cells().size(), 1u);
        const uint32_t id = n.level.rules.nervous_cells()[0].id;
        if (way == 0) {
            // The player moves it: it stops at once.
            n.level.rules.click_cell(Vector2l(6, 6));
            n.level.rules.click_cell(Vector2l(6, 7));
        } else {
            // Calming alone leaves the jump pending. The two ways below take the cell from under
            // it before relocate_nervous_cell() is called.
            n.level.rules.calm_nervous_cells();
            if (way == 1) {
                n.random.add(0, 1); // the chain effect's speed
                n.level.rules.vanish_cell(0, Vector2l(6, 6)); // emptied before its tremble faded
            } else {
                n.level.rules.start_level(n.level.setup); // a restart forgets it
            }
        }
        EXPECT_EQ(n.level.listener.calls("stop_nervous_cell " + std::to_string(id)).size(), 1u) << way;
        // The id is stale in all three ways, so the call must do nothing; a jump here could bring
        // back a cell that was moved, cleared or laid afresh.
        n.level.rules.relocate_nervous_cell(id);
        EXPECT_TRUE(n.level.listener.calls("relocate_nervous_cell").empty()) << way;
        // The moved cell and the one laid again by the restart each count once; the vanished one
        // is gone.
        EXPECT_EQ(n.level.count(ct::simple, 1), way == 1 ? 0 : 1) << "no cell duplicated, way " << way;
    }
}

TEST(NervousCells, NoSecondDrawWithoutMovableCells) {
    kx_test::ScriptedRandomSource random;
    Level level(random);
    level.setup.nervous_percent = 100;
    level.setup.max_new_cells = 1;
    level.setup.colour_weights = {0, 0, 0, 0, 0, 0, 0, 1}; // new cells are black, never movable
    level.set(0, 0, ct::simple, 6);
    level.start();
    level.rules.click_cell(Vector2l(0, 0));
    level.rules.click_cell(Vector2l(0, 1));
    // 99 still hits a chance of 100, so the turn gets as far as looking for a cell to make
    // nervous. Neither the moved cell of colour 6 nor the new one qualifies, and a fifth draw to
    // choose among none would run the script dry.
    random.add({0, 0, 0, 99}); // new cell: free cell, colour, check; then the chance
    level.rules.finish_move();
    EXPECT_TRUE(random.finished());
    EXPECT_TRUE(level.rules.nervous_cells().empty());
}

} // namespace
