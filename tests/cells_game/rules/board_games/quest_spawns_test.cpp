// The quest board's queue of special items and where the next one may appear.
#include "cells_game/rules/board_games/QuestSpawns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kx::cells_game::QuestItemPlace;
using kx::cells_game::SeededRandomSource;
using kx::cells_game::add_quest_item;
using kx::cells_game::quest_spawn_columns;

// The counts add up to 3 + 2 + 0 = 5: an item with count 0 adds no entry. Positions are left
// unchecked, since add_quest_item is also given the random source.
TEST(QuestSpawns, QueueHoldsEveryUnitOnce) {
    SeededRandomSource random(4);
    std::vector<std::string> queue;
    add_quest_item(queue, "gold", 3, random);
    add_quest_item(queue, "wear", 2, random);
    add_quest_item(queue, "paint", 0, random);
    ASSERT_EQ(queue.size(), 5u);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), "gold"), 3);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), "wear"), 2);
}

TEST(QuestSpawns, ColumnsKeepClearOfItemsNearTheTop) {
    struct Case {
        const char* name;
        std::vector<QuestItemPlace> items;
        std::vector<int32_t> columns;
    };
    // Columns 3 to 7 are offered on an empty board. The item at column 9 rules out 6 and 7, the
    // one at column 1 just 3, while an item at row 4 is low enough to leave all five.
    const std::vector<Case> cases = {
        {"empty board", {}, {3, 4, 5, 6, 7}},
        {"item at column 5, row 0", {{5, 0, 1}}, {}},
        {"item at column 9, row 3", {{9, 3, 1}}, {3, 4, 5}},
        {"item at column 1, row 2", {{1, 2, 1}}, {4, 5, 6, 7}},
        {"item low enough", {{5, 4, 1}}, {3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quest_spawn_columns(c.items, 12), c.columns) << c.name;
    }
}

} // namespace
