/*
 * Lays out small boards by hand, clears a chain at a chosen cell and checks what the rules did to
 * the board, the goals and the counters. A test fills the level before start(), calls
 * clear_chain_at() directly instead of playing a move, then reads the board and the calls the
 * listener recorded. That record is also used to rebuild the pictures, which compare_with() holds
 * against the board. Groups below six come first, then drops, sounds, neighbours and temples, and
 * last the coins left after the final goal.
 */
#include "support/Level.h"
#include "support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

namespace {

using kx::cells_game::SeededRandomSource;
using kx::cells_game::Vector2l;
using kx_test::Level;
using kx::cells_game::CellRecord;
namespace ct = kx::cells_game::cell_type;

// L cells of one colour along the top row, then the second row.
void lay_group(Level& level, int32_t length, int32_t colour) {
    // The index wraps at 13, the width of the board: i = 12 is (12,0) and i = 13 is (0,1), which
    // touches (0,0), so lengths above 13 still form one group.
    for (int32_t i = 0; i < length; ++i) {
        level.set(i % 13, i / 13, ct::simple, colour);
    }
}

TEST(ChainClearing, GroupsBelowSixChangeNothing) {
    SeededRandomSource random(1);
    Level level(random);
    lay_group(level, 5, 0);
    level.set(8, 8, ct::stone);
    level.start();
    // start() makes listener calls of its own, so the log is emptied here; what the check below
    // finds can then come from the two refused clears alone.
    level.listener.log.clear();
    EXPECT_FALSE(level.rules.clear_chain_at(Vector2l(0, 0)));
    EXPECT_FALSE(level.rules.clear_chain_at(Vector2l(8, 8)));
    EXPECT_TRUE(level.listener.log.empty());
    EXPECT_EQ(level.rules.counters().combo, 0);
}

// Drops by length: every drop pick is 0, so the drops are the group's first cells
// in column order; a chain completing its colour's goal drops them all, gold first.
TEST(ChainClearing, DropsGrowWithTheLengthAndOneFewerWithoutACompletedGoal) {
    // Each row is a length and the drops it gives when the colour goal completes. Without a
    // completed goal one drop fewer is left, so length 8 gives 3 or 2.
    const int32_t drops[][2] = {{6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 4}, {11, 4}, {12, 5}, {13, 5}, {14, 6}, {15, 7}};
    for (const auto& row : drops) {
        const int32_t length = row[0];
        for (bool completes : {false, true}) {
            kx_test::ScriptedRandomSource random;
            // One speed for each cell and one pick for each drop: length 6 needs 6 + 2 = 8 zeros.
            // The number is the same whether or not the goal completes, so the drop that is taken
            // away has still used up its draw.
            random.add(0, static_cast<size_t>(length + row[1])); // effect speeds, then drop picks
            Level level(random);
            lay_group(level, length, 0);
            // "red 6" is met exactly by a chain of 6, while "red 99" stays open. "wear 9" keeps
            // one goal unfinished in both cases; with none left, the coins on the board would be
            // collected and the count below would be 0.
            level.setup.goal_lines = {completes ? "red " + std::to_string(length) : std::string("red 99"), "wear 9"};
            level.start();
            ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(0, 0)));
            EXPECT_TRUE(random.finished()) << "length " << length;
            const int32_t coins = level.count(ct::coin);
            EXPECT_EQ(coins, completes ? row[1] : row[1] - 1) << "length " << length;
            // Colour 1 is a gold coin and colour 0 a silver one, so at most one of the drops is
            // gold.
            EXPECT_EQ(level.count(ct::coin, 1), completes ? 1 : 0);
            if (completes) {
                EXPECT_EQ(level.at(0, 0).colour, 1) << "the first drop is gold";
                EXPECT_NE(std::find(level.listener.sounds.begin(), level.listener.sounds.end(), "sfx/sfx_goal_complete.wav"),
                          level.listener.sounds.end());
            }
            EXPECT_EQ(level.listener.events.back(), "cells_chain_red_" + std::to_string(length));
            EXPECT_EQ(level.rules.counters().longest_chain, length);
        }
    }
}

TEST(ChainClearing, SilverCountsTheDropsAndMoneyOnlyWhenSilverCompletesNothing) {
    // Expected goal values after the chain; -1 means the level has no such goal, because it was
    // completed or never set.
    struct Case {
        std::vector<std::string> goals;
        int32_t silver;
        int32_t money;
    };
    // A chain of 8 without a colour goal: 3 drops less one = 2.
    const Case cases[] = {{{"silver 5", "money 5"}, 3, 3}, {{"silver 2", "money 5"}, -1, 5}, {{"money 5"}, -1, 3}};
    // With two drops, "silver 5" falls to 3 and "money 5" to 3. "silver 2" is completed by them
    // and then money stays at 5. Without a silver goal money falls to 3 again.
    for (const Case& c : cases) {
        SeededRandomSource random(3);
        Level level(random);
        lay_group(level, 8, 2);
        level.setup.goal_lines = c.goals;
        level.setup.goal_lines.push_back("wear 9");
        level.start();
        level.rules.clear_chain_at(Vector2l(0, 0));
        EXPECT_EQ(level.goal("silver"), c.silver);
        EXPECT_EQ(level.goal("money"), c.money);
    }
}

TEST(ChainClearing, BreakSoundFollowsTheComboAndStopsAtFive) {
    SeededRandomSource random(5);
    Level level(random);
    level.start();
    for (int32_t chain = 0; chain < 7; ++chain) {
        for (int32_t x = 0; x < 6; ++x) {
            // The level is already running, so the group is written straight into the board. The
            // listener hears nothing of it, which is why this test does not compare the pictures
            // with the board.
            level.rules.board().at(Vector2l(x, 5)) = CellRecord{ct::simple, 1, 0};
        }
        ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(0, 5)));
        // Takes the drops away, so that the next chain meets the same board as the one before: six
        // cells in row 5 and nothing left over.
        for (int32_t i = 0; i < 169; ++i) {
            if (level.rules.board().at(i).type == ct::coin) {
                level.rules.board().at(i) = CellRecord{};
            }
        }
    }
    const auto breaks = level.listener.calls("play_sound sfx/sfx_cell_break_");
    ASSERT_EQ(breaks.size(), 7u);
    // Chain 1 plays sound 0 and chain 6 plays sound 5; chain 7 repeats 5, although the combo goes
    // on to 7.
    const char* expected[] = {"0", "1", "2", "3", "4", "5", "5"};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(breaks[i], std::string("play_sound sfx/sfx_cell_break_") + expected[i] + ".wav full");
    }
    EXPECT_EQ(level.rules.counters().combo, 7);
    EXPECT_EQ(level.rules.counters().best_combo, 7);
}

// Five simple cells and one frozen cell make up the six, so a frozen member counts for the length
// even though it is not removed.
TEST(ChainClearing, FrozenMembersThawAndStayAndNeighboursBreakOrCrack) {
    SeededRandomSource random(9);
    Level level(random);
    lay_group(level, 6, 3);
    level.set(2, 0, ct::frozen, 3);
    level.set(0, 1, ct::stone, 0);    // below the first cell
    level.set(3, 1, ct::stone, 1);    // double stone below an odd column's cell
    level.set(5, 1, ct::stone, 0, 1); // behind a closed gate: untouched
    level.set(0, 1, ct::stone, 0);
    // The cell holds a stone at the start, so this item is not shown until the chain next to it
    // breaks the stone.
    level.setup.items[Vector2l(0, 1)] = kx::cells_game::ItemPlacement{"paint", 1};
    level.start();
    ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(0, 0)));
    EXPECT_EQ(level.at(2, 0).type, ct::simple);
    EXPECT_EQ(level.at(2, 0).colour, 3);
    EXPECT_EQ(level.at(0, 1).type, ct::pickup) << "the stone's hidden pick-up comes out";
    EXPECT_EQ(level.at(3, 1).type, ct::stone);
    EXPECT_EQ(level.at(3, 1).colour, 0) << "the double stone cracked";
    // The whole record is compared: the stone, its colour and its gate all have to be unchanged.
    EXPECT_EQ(level.at(5, 1), (CellRecord{ct::stone, 0, 1}));
    EXPECT_EQ(level.listener.calls("play_lock_effect 2,0").size(), 1u);
    for (const char* sound : {"sfx/sfx_lock_break.wav", "sfx/sfx_double_stone_break.wav"}) {
        EXPECT_EQ(std::count(level.listener.sounds.begin(), level.listener.sounds.end(), sound), 1) << sound;
    }
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
    EXPECT_TRUE(level.listener.faults.empty());
}

TEST(ChainClearing, WhiteChainTakesMovableNeighboursAlsoBehindAGate) {
    SeededRandomSource random(11);
    Level level(random);
    lay_group(level, 6, 6);
    level.set(0, 1, ct::simple, 0);
    level.set(1, 1, ct::simple, 2);    // odd column: (1,1) is below (1,0)
    level.set(2, 1, ct::simple, 3);
    level.set(3, 1, ct::simple, 7);    // black stays
    level.set(4, 1, ct::frozen, 1);    // frozen is not movable
    level.set(5, 1, ct::simple, 4, 2); // behind a closed gate, still taken
    level.setup.goal_lines = {"white 20", "wear 9"};
    level.start();
    ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(0, 0)));
    // 20 - 6 = 14: the neighbours taken along are of other colours and do not count for the white
    // goal.
    EXPECT_EQ(level.goal("white"), 14);
    EXPECT_EQ(level.at(0, 1).type, ct::empty);
    EXPECT_EQ(level.at(1, 1).type, ct::empty);
    EXPECT_EQ(level.at(2, 1).type, ct::empty);
    EXPECT_EQ(level.at(3, 1).type, ct::simple);
    EXPECT_EQ(level.at(4, 1).type, ct::frozen);
    EXPECT_EQ(level.at(5, 1).type, ct::empty);
    // Taking the cell empties it but leaves its gate closed.
    EXPECT_EQ(level.at(5, 1).blocked, 2);
    // Six members and four neighbours, (0,1), (1,1), (2,1) and (5,1).
    EXPECT_EQ(level.listener.vanished, 10);
}

struct TempleCase {
    int32_t kind;
    int32_t type;   // what it places
    int32_t colour; // -1: any
    // Counted over the whole board after the chain, so a coin dropped by the chain is included
    // when type and colour match.
    int32_t placed;
    // Whether the temple is still on its cell after it has fired.
    bool stays;
};

// A chain of 6 blue cells along the top row with the temple to its right.
TEST(ChainClearing, EachTempleKindPlacesWhatItShould) {
    // A chain of 6 without a completed goal leaves one silver drop, hence 6 + 1 for kind 13; the
    // gold coins of kind 14 are counted apart from it. Kind 9 gives colour 2, the colour of this
    // chain.
    const TempleCase cases[] = {
        {0, ct::simple, 0, 4, true},   {1, ct::simple, 1, 4, true},   {2, ct::simple, 2, 4, true},
        {3, ct::simple, 3, 4, true},   {4, ct::simple, 4, 4, true},
        {5, ct::simple, 5, 4, true},   {6, ct::simple, 6, 6, true},   {7, ct::simple, 7, 6, true},
        {9, ct::simple, 2, 4, true},   {10, ct::simple, 4, 4, true},  {11, ct::stone, 0, 6, false},
        {12, ct::stone, 1, 6, false},  {13, ct::coin, 0, 6 + 1, false}, {14, ct::coin, 1, 3, false},
    };
    for (const TempleCase& c : cases) {
        // The places are drawn at random, so the counts and the limit on group size are tried with
        // several seeds.
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            SeededRandomSource random(seed);
            Level level(random);
            lay_group(level, 6, 2);
            level.set(6, 0, ct::temple, c.kind);
            if (c.kind == 10) {
                // Colour 4 is the one colour with a weight, which makes the random colour of kind
                // 10 predictable.
                level.setup.colour_weights = {0, 0, 0, 0, 5, 0, 0, 0};
            }
            level.start();
            ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(0, 0)));
            EXPECT_EQ(level.count(c.type, c.colour), c.placed) << "kind " << c.kind << " seed " << seed;
            EXPECT_EQ(level.at(6, 0).type == ct::temple, c.stays) << "kind " << c.kind;
            // Kinds 6 and 7 place six cells of one colour, yet these must not end up as a new
            // group of six.
            EXPECT_LT(level.largest_group(), 6) << "kind " << c.kind << " seed " << seed;
            EXPECT_EQ(level.listener.calls("play_sound sfx/sfx_temple.wav").size(), 1u);
            EXPECT_EQ(level.listener.compare_with(level.rules.board()), "") << "kind " << c.kind;
            // The message is evaluated when the expectation fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(level.listener.faults.empty()) << level.listener.faults.front();
        }
    }
}

TEST(ChainClearing, BlackAndWhiteTemplesAndEmptyWeights) {
    SeededRandomSource random(2);
    Level level(random);
    lay_group(level, 6, 2);
    level.set(0, 1, ct::temple, 8);
    // Far from the chain, so it does not fire; two temples replay their view, not three.
    level.set(6, 12, ct::temple, 10);
    level.set(6, 0, ct::temple, 10);
    level.setup.colour_weights.assign(8, 0);
    level.start();
    level.rules.clear_chain_at(Vector2l(0, 0));
    EXPECT_EQ(level.count(ct::simple, 6) + level.count(ct::simple, 7), 6);
    // Kind 10 without weights places nothing (and uses up the chain's free cells trying).
    EXPECT_EQ(level.count(ct::simple), 6);
    EXPECT_EQ(level.listener.calls("replay_object_view").size(), 2u);
}

TEST(ChainClearing, GatesOpenWithoutAChainCheck) {
    for (int32_t kind = 15; kind <= 18; ++kind) {
        SeededRandomSource random(4);
        Level level(random);
        lay_group(level, 6, 2);
        level.set(6, 0, ct::temple, kind);
        // Kinds 15 to 18 open gates 1 to 4.
        const int32_t group = kind - 14;
        for (int32_t x = 0; x < 6; ++x) {
            level.set(x, 8, ct::simple, 1, group); // a group of six shut behind the gate
        }
        level.set(7, 8, ct::no_cell, 0, group);
        // A cell behind another gate: group 1 is paired with 2, and group 4 wraps round to 1. It
        // has to stay shut.
        level.set(9, 9, ct::simple, 1, group % 4 + 1);
        level.start();
        level.rules.clear_chain_at(Vector2l(0, 0));
        EXPECT_EQ(level.at(0, 8).blocked, 0);
        EXPECT_EQ(level.at(5, 8).type, ct::simple) << "opening clears no chain";
        EXPECT_EQ(level.at(7, 8).blocked, group) << "no cell stays as it was";
        EXPECT_EQ(level.at(9, 9).blocked, group % 4 + 1);
        EXPECT_EQ(level.at(6, 0).type, ct::empty);
        EXPECT_EQ(level.listener.calls("enable 0,8").size(), 1u + 0u);
        // The six coloured cells are opened; the missing cell of the same group is not among them.
        EXPECT_EQ(level.listener.calls("open_gate_cell").size(), 6u);
    }
}

TEST(ChainClearing, TemplesFireOncePerChainInTheOrderOfTheirFirstGroupCell) {
    SeededRandomSource random(8);
    Level level(random);
    lay_group(level, 6, 2);
    level.set(6, 0, ct::temple, 0);    // next to (5,0), the last group cell
    level.set(0, 1, ct::temple, 1);    // next to (0,0) and (1,0)
    level.set(1, 1, ct::temple, 4);    // next to (0,0), (1,0) and (2,0): fires once
    level.set(2, 1, ct::temple, 3);    // next to (2,0) only
    level.set(3, 1, ct::temple, 5, 1); // blocked: does not fire
    level.start();
    level.rules.clear_chain_at(Vector2l(0, 0));
    // A temple replays its view when it fires, so these calls give the order. Members go by
    // column: (0,0) reaches (0,1) and (1,1), (2,0) adds (2,1), and (5,0) adds (6,0).
    const auto fired = level.listener.calls("replay_object_view");
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0], "replay_object_view 0,1");
    EXPECT_EQ(fired[1], "replay_object_view 1,1");
    EXPECT_EQ(fired[2], "replay_object_view 2,1");
    EXPECT_EQ(fired[3], "replay_object_view 6,0");
    EXPECT_EQ(level.at(3, 1).type, ct::temple);
}

TEST(ChainClearing, EnclosedStoneTempleStaysAndGoldTempleGoesEmptyHanded) {
    for (int32_t kind : {12, 14}) {
        SeededRandomSource random(6);
        Level level(random);
        level.fill(ct::field_bonus, 0);
        lay_group(level, 6, 2);
        level.set(0, 0, ct::frozen, 2);
        level.set(0, 1, ct::temple, kind); // only the frozen member is next to it
        // A free cell far from the temple. This one and the cleared part of the top row are free
        // after the chain, but none borders the temple, and no placement is expected.
        level.set(12, 12, ct::empty);
        level.start();
        ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(1, 0)));
        EXPECT_EQ(level.at(0, 1).type == ct::temple, kind == 12) << "kind " << kind;
        EXPECT_TRUE(level.listener.calls("fly_placement").empty());
    }
}

TEST(ChainClearing, CoinsLeftOnTheBoardAreCollectedAfterTheLastGoal) {
    SeededRandomSource random(12);
    Level level(random);
    lay_group(level, 6, 0);
    level.set(10, 10, ct::coin, 1);
    level.set(11, 10, ct::coin, 0, 3);
    level.setup.goal_lines = {"red 6"};
    level.start();
    level.rules.clear_chain_at(Vector2l(0, 0));
    EXPECT_TRUE(level.rules.goals().empty());
    EXPECT_EQ(level.count(ct::coin), 1) << "only the coin behind the gate stays";
    // The completed red goal gives two drops, gold and silver. With the gold coin at (10,10) that
    // makes three coins, two of them gold; the coin behind gate 3 is not collected.
    EXPECT_EQ(level.rules.counters().coins_collected, 3);
    EXPECT_EQ(level.rules.counters().collected_gold, 2);
    EXPECT_EQ(level.rules.counters().collected_silver, 1);
    EXPECT_EQ(level.listener.log.back(), "check_level_complete");
}

} // namespace
