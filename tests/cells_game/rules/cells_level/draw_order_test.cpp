// The order of the random draws is part of the rules: a seed and the clicks
// replay a game only while every draw comes where it came before.
#include "support/Level.h"
#include "support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

namespace {

using kx::cells_game::CellRecord;
using kx::cells_game::Vector2l;
using kx_test::Level;
namespace ct = kx::cells_game::cell_type;

TEST(DrawOrder, ATurnWithoutAChain) {
    kx_test::ScriptedRandomSource random;
    Level level(random);
    level.set(0, 0, ct::simple, 0);
    level.setup.max_new_cells = 2;
    level.setup.nervous_percent = 100;
    level.start();
    level.rules.click_cell(Vector2l(0, 0));
    level.rules.click_cell(Vector2l(0, 1));
    ASSERT_EQ(random.drawn(), 0u);

    random.add({13, 2, 31000});  // new cell: the 14th free cell (1,1), colour (red weighs 2 there: green), check
    random.add({0, 3, 12345});   // new cell: (0,0), colour (red 2, green 2: green), check
    random.add({99, 4});         // nervous chance, the second of three movable cells
    random.add({10000, 0});      // first offset: its y, then its x
    random.add(5000, 98);        // the other offsets
    level.rules.finish_move();
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(level.at(1, 1), (CellRecord{ct::simple, 1, 0}));
    EXPECT_EQ(level.at(0, 0), (CellRecord{ct::simple, 1, 0}));
    ASSERT_EQ(level.rules.nervous_cells().size(), 1u);
    EXPECT_EQ(level.rules.nervous_cells()[0].cell, Vector2l(0, 1));
    ASSERT_EQ(level.listener.last_offsets.size(), 50u);
    EXPECT_FLOAT_EQ(level.listener.last_offsets[0].x, -5.0f);
    EXPECT_FLOAT_EQ(level.listener.last_offsets[0].y, 5.0f);
    EXPECT_FLOAT_EQ(level.listener.last_offsets[1].x, 0.0f);
}

// Six red cells along the top row, (2,0) frozen; a stone below (0,0), a double
// stone at (3,1); a green temple at (5,1), next to (4,0), fires before the
// stone temple at (6,0), next to (5,0).
TEST(DrawOrder, AChainWithEffectsDropsAndTemples) {
    kx_test::ScriptedRandomSource random;
    Level level(random);
    for (int32_t x = 0; x < 6; ++x) {
        level.set(x, 0, ct::simple, 0);
    }
    level.set(2, 0, ct::frozen, 0);
    level.set(0, 1, ct::stone, 0);
    level.set(3, 1, ct::stone, 1);
    level.set(6, 0, ct::temple, 11);
    level.set(5, 1, ct::temple, 1);
    level.start();

    for (int32_t k = 1; k <= 8; ++k) {
        random.add({1000 * k}); // effect speeds 0.95, 0.90, ...
    }
    random.add({2, 0, 3});          // drops: the thawed cell (no drop), (0,0), (5,0)
    random.add({0, 0, 0, 0, 0, 0, 0, 0, 0}); // green: (0,0) holds a coin now, then cell and colour, four times
    random.add({0, 0, 0, 0, 0, 0});          // stones: the next six free cells
    ASSERT_TRUE(level.rules.clear_chain_at(Vector2l(0, 0)));
    EXPECT_TRUE(random.finished());

    std::vector<std::string> effects;
    for (const std::string& line : level.listener.log) {
        if (line.compare(0, 5, "play_") == 0 && line.compare(0, 10, "play_sound") != 0) {
            effects.push_back(line);
        }
    }
    EXPECT_EQ(effects, (std::vector<std::string>{
                           "play_stone_effect 0,1 0.950000", "play_chain_effect 0,0 0 0.900000",
                           "play_chain_effect 1,0 1 0.850000", "play_lock_effect 2,0 0.800000",
                           "play_chain_effect 3,0 3 0.750000", "play_chain_effect 4,0 4 0.700000",
                           "play_chain_effect 5,0 5 0.650000", "play_double_stone_effect 3,1 0.600000"}));
    // One drop: the last is taken away without a completed goal.
    EXPECT_EQ(level.at(0, 0), (CellRecord{ct::coin, 0, 0}));
    EXPECT_EQ(level.count(ct::coin), 1);
    for (int32_t x : {1, 3, 4, 5}) {
        EXPECT_EQ(level.at(x, 0), (CellRecord{ct::simple, 1, 0})) << x;
    }
    for (int32_t x : {7, 8, 9, 10, 11, 12}) {
        EXPECT_EQ(level.at(x, 0), (CellRecord{ct::stone, 0, 0})) << x;
    }
    EXPECT_EQ(level.at(6, 0).type, ct::empty) << "the stone temple went";
    EXPECT_EQ(level.at(5, 1).type, ct::temple);
    EXPECT_EQ(level.at(2, 0), (CellRecord{ct::simple, 0, 0}));
    EXPECT_EQ(level.at(3, 1), (CellRecord{ct::stone, 0, 0}));
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
    EXPECT_TRUE(level.listener.faults.empty());
    EXPECT_EQ(level.listener.calls("order_flights").size(), 1u);
}

} // namespace
