// The quest board: fill, gravity with items, collection at the bottom, refill,
// new items and the rewards of collected items.
#include "cells_game/rules/board_games/QuestBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifndef KX_BOARD_GAME_SEEDS
// The number of seeded games played at the end, unless the build sets its own.
#define KX_BOARD_GAME_SEEDS 200
#endif

namespace kx {
namespace cells_game {
namespace {

using QuestCell = QuestBoard::Cell;

// Four colours in a pattern without two equal neighbours.
void no_pair_board(QuestBoard& board) {
    for (int32_t y = 0; y < 12; ++y) {
        // Colours run from 1 to 4. A step to the right adds 1 and a step down adds 2, modulo 4, so
        // neighbours differ: (0, 0) is 1, (1, 0) is 2 and (0, 1) is 3.
        for (int32_t x = 0; x < 12; ++x) board.set_ball(QuestCell(x, y), (x + 2 * y) % 4 + 1);
    }
}

int32_t empty_cells_outside_items(const QuestBoard& board) {
    int32_t count = 0;
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            // An item's cell reads -1 and would pass the first test, so cells under items are
            // taken out by the second.
            if (board.value(QuestCell(x, y)) < 1 && !board.is_under_item(QuestCell(x, y))) ++count;
        }
    }
    return count;
}

TEST(QuestBoard, AFreshBoardIsFullWithTheFirstItemInTheTopRow) {
    SeededRandomSource random(7);
    QuestBoard board;
    // Items are queued before start, which then takes one of the two golds from the queue and
    // leaves the other waiting.
    board.add_quest_item("gold", 2, random);
    QuestBoard::Changes changes;
    board.start(random, changes);
    // All 144 cells get a ball, even though an item follows: it then takes over one cell in the
    // top row, which reads -1 from then on.
    EXPECT_EQ(changes.new_balls.size(), 144u);
    ASSERT_EQ(board.items().size(), 1u);
    const QuestBoard::Item& item = board.items().front();
    EXPECT_EQ(item.name, "gold");
    EXPECT_EQ(item.row, 0);
    EXPECT_GE(item.column, 3);
    EXPECT_LE(item.column, 7);
    EXPECT_EQ(board.value(QuestCell(item.column, 0)), -1);
    EXPECT_EQ(empty_cells_outside_items(board), 0);
    EXPECT_EQ(board.spawn_queue().size(), 1u);
    ASSERT_EQ(changes.spawned.size(), 1u);
    // An item's cell belongs to no group, which a negative index shows.
    EXPECT_LT(board.group_of(QuestCell(item.column, 0)), 0);
}

TEST(QuestBoard, ASingleBallStaysAndAPairFallsAway) {
    SeededRandomSource random(1);
    QuestBoard board;
    QuestBoard::Changes changes;
    board.start(random, changes);
    no_pair_board(board);
    // The pattern has 1 at (0, 10) already and 3 at (0, 11), so these lines make one pair. None of
    // the cells around it has colour 1, so the group stays at two.
    board.set_ball(QuestCell(0, 11), 1);
    board.set_ball(QuestCell(0, 10), 1);
    // The cells were set by hand, so the groups are worked out again before the clicks that rely
    // on them.
    board.find_groups();
    QuestBoard::Changes click;
    // A ball without an equal neighbour can't be removed: the click returns 0 and reports no
    // changes.
    EXPECT_EQ(board.click(QuestCell(5, 5), random, click), 0);
    EXPECT_TRUE(click.removed.empty());
    EXPECT_EQ(board.click(QuestCell(0, 10), random, click), 2);
    EXPECT_EQ(board.longest_group(), 2);
    EXPECT_EQ(click.removed.size(), 2u);
    // Ten balls each fall two rows, lowest first, then two new ones at the top.
    ASSERT_EQ(click.ball_moves.size(), 10u);
    // Moves are listed from the bottom up, so the ball just above the gap comes first, and its
    // target is the lowest free cell.
    EXPECT_EQ(click.ball_moves.front().from, QuestCell(0, 9));
    EXPECT_EQ(click.ball_moves.front().to, QuestCell(0, 11));
    EXPECT_FLOAT_EQ(click.ball_moves.front().seconds, 0.2f);
    EXPECT_EQ(click.new_balls, (std::vector<QuestCell>{QuestCell(0, 0), QuestCell(0, 1)}));
    EXPECT_EQ(empty_cells_outside_items(board), 0);
}

TEST(QuestBoard, AnItemFallsWithTheBallsAndStopsOnABall) {
    SeededRandomSource random(3);
    QuestBoard board;
    no_pair_board(board);
    board.place_item("paint", 5, 0);
    board.clear_cell(QuestCell(5, 3));
    board.clear_cell(QuestCell(5, 4));
    QuestBoard::Changes changes;
    board.settle(random, changes);
    ASSERT_EQ(board.items().size(), 1u);
    // The balls of rows 1 and 2 drop into the gap at rows 3 and 4, and the item follows them by
    // the same two rows, from 0 to 2.
    EXPECT_EQ(board.items().front().row, 2) << "it rests on the ball that fell to row 3";
    ASSERT_EQ(changes.item_moves.size(), 1u);
    EXPECT_EQ(changes.item_moves.front().to_row, 2);
    EXPECT_FLOAT_EQ(changes.item_moves.front().seconds, 0.2f);
    EXPECT_GT(board.value(QuestCell(5, 3)), 0);
    EXPECT_EQ(board.value(QuestCell(5, 2)), -1);
    // Two cells were cleared, so two balls are missing once everything has fallen, and they come
    // in above the item.
    EXPECT_EQ(changes.new_balls, (std::vector<QuestCell>{QuestCell(5, 0), QuestCell(5, 1)}));
    EXPECT_TRUE(changes.collected.empty());
}

TEST(QuestBoard, AnItemStopsOnAnItemBelowAndTheBallsAboveFollow) {
    SeededRandomSource random(4);
    QuestBoard board;
    no_pair_board(board);
    board.place_item("gold", 5, 6);
    board.place_item("silver", 5, 2);
    // The gap lies between the two items. Silver drops from row 2 to row 5, right above gold,
    // which stays on the ball at row 7.
    for (int32_t y = 3; y < 6; ++y) board.clear_cell(QuestCell(5, y));
    QuestBoard::Changes changes;
    board.settle(random, changes);
    ASSERT_EQ(board.items().size(), 2u);
    EXPECT_EQ(board.items()[0].row, 6);
    EXPECT_EQ(board.items()[1].row, 5);
    // The balls of rows 0 and 1 land in rows 3 and 4, and the rest of the column above them is
    // refilled.
    EXPECT_GT(board.value(QuestCell(5, 4)), 0) << "the balls above fell onto it";
    EXPECT_GT(board.value(QuestCell(5, 3)), 0);
    EXPECT_EQ(empty_cells_outside_items(board), 0);
}

TEST(QuestBoard, AnItemReachingTheBottomRowIsCollectedInTheSameSettle) {
    SeededRandomSource random(5);
    QuestBoard board;
    no_pair_board(board);
    board.place_item("gold", 5, 10);
    board.place_item("silver", 9, 9);
    // This takes away the ball under gold, so it falls from row 10 to the bottom row, 11. Silver
    // still has its ball below.
    board.clear_cell(QuestCell(5, 11));
    QuestBoard::Changes changes;
    board.settle(random, changes);
    ASSERT_EQ(changes.collected.size(), 1u);
    EXPECT_EQ(changes.collected.front().name, "gold");
    EXPECT_EQ(changes.collected.front().row, 11);
    ASSERT_EQ(board.items().size(), 1u);
    EXPECT_EQ(board.items().front().name, "silver") << "an item on a ball stays";
    // The whole column above the collected item follows it down.
    EXPECT_EQ(empty_cells_outside_items(board), 0);
    // One ball replaces the cleared cell and one the cell of the collected item. The column must
    // therefore fall again after the collection, within the same settle.
    EXPECT_EQ(changes.new_balls.size(), 2u);
}

TEST(QuestBoard, NoNewItemNextToAnItemNearTheTop) {
    SeededRandomSource random(9);
    QuestBoard board;
    board.add_quest_item("gold", 1, random);
    no_pair_board(board);
    board.place_item("silver", 5, 2);
    QuestBoard::Changes changes;
    // The board has no gap, so silver stays in row 2. The waiting gold is not lost but stays in
    // the queue for a later settle.
    board.settle(random, changes);
    EXPECT_TRUE(changes.spawned.empty());
    EXPECT_EQ(board.spawn_queue().size(), 1u);
}

TEST(QuestBoard, RewardsOfCollectedItems) {
    QuestRecord quest;
    // The first name of each pair is for a male player, the second for a female one.
    quest.wears = {WearPlacement{"cap", "bonnet"}, WearPlacement{"boots", "shoes"}};
    struct Case {
        std::string name;
        bool male;
        QuestReward expected;
    };
    // The expected values are gold, silver, bonus, wear, coin, fly target and purse. Coins carry
    // the amounts passed in, 2 gold or 10 silver. Bonus items pass on their own name, bring no
    // coin, and fly to the same place as gold. An unknown name gives a default reward.
    const std::vector<Case> cases = {
        {"silver", true, QuestReward{0, 10, "", "", true, mathematics::Vector2f(151.0f, 23.0f), "silver"}},
        {"gold", true, QuestReward{2, 0, "", "", true, mathematics::Vector2f(34.0f, 23.0f), "gold"}},
        {"destroy_locks", true, QuestReward{0, 0, "destroy_locks", "", false, mathematics::Vector2f(34.0f, 23.0f), "gold"}},
        {"paint", false, QuestReward{0, 0, "paint", "", false, mathematics::Vector2f(34.0f, 23.0f), "gold"}},
        {"bogus", true, QuestReward{}},
    };
    for (const Case& c : cases) {
        int32_t wear_index = 0;
        const QuestReward r = quest_item_reward(c.name, quest, wear_index, c.male, 2, 10);
        EXPECT_EQ(r.gold, c.expected.gold) << c.name;
        EXPECT_EQ(r.silver, c.expected.silver) << c.name;
        EXPECT_EQ(r.bonus, c.expected.bonus) << c.name;
        EXPECT_EQ(r.coin, c.expected.coin) << c.name;
        EXPECT_EQ(r.fly_target, c.expected.fly_target) << c.name;
        EXPECT_EQ(r.purse, c.expected.purse) << c.name;
        // None of these items is a wear, so the place in the wear list must not move.
        EXPECT_EQ(wear_index, 0) << c.name;
    }
    int32_t wear_index = 0;
    // Each "wear" takes the next pair and moves the index on: pair 0 for a male gives "cap", pair
    // 1 for a female gives "shoes". The third call finds no pair left and returns an empty name,
    // but still moves the index to 3.
    EXPECT_EQ(quest_item_reward("wear", quest, wear_index, true, 1, 1).wear, "cap");
    EXPECT_EQ(quest_item_reward("wear", quest, wear_index, false, 1, 1).wear, "shoes");
    EXPECT_EQ(quest_item_reward("wear", quest, wear_index, true, 1, 1).wear, "") << "past the record's wears";
    EXPECT_EQ(wear_index, 3);
}

// Random players click random pairs: the board stays full outside the items,
// and every game ends with all items collected or without a pair.
TEST(QuestBoard, SeededGamesCollectEveryItemOrRunOutOfPairs) {
    for (uint32_t seed = 1; seed <= KX_BOARD_GAME_SEEDS; ++seed) {
        SeededRandomSource random(seed);
        QuestBoard board;
        board.add_quest_item("gold", 2, random);
        board.add_quest_item("paint", 1, random);
        QuestBoard::Changes changes;
        board.start(random, changes);
        int32_t collected = 0;
        for (int32_t turn = 0; turn < 2000; ++turn) {
            std::vector<QuestCell> pairs;
            for (const auto& group : board.groups()) {
                // One cell for each group is enough, since a click on any ball of a group removes
                // the whole group.
                if (group.size() >= 2) pairs.push_back(group.front());
            }
            // The game is over when no pair is left, or when no item is on the board or waiting.
            if (pairs.empty() || (board.items().empty() && board.spawn_queue().empty())) break;
            QuestBoard::Changes step;
            // The list can't be empty here, so the modulo is valid. Clicks and refills draw from
            // the same source, so the seed alone decides the whole game.
            const QuestCell cell = pairs[static_cast<size_t>(random.next()) % pairs.size()];
            ASSERT_GE(board.click(cell, random, step), 2) << "seed " << seed;
            collected += static_cast<int32_t>(step.collected.size());
            // A click has settled and refilled the board by the time it returns, so no gap may be
            // left between turns.
            ASSERT_EQ(empty_cells_outside_items(board), 0) << "seed " << seed << " turn " << turn;
            for (const QuestBoard::Item& item : board.items()) {
                ASSERT_EQ(board.value(QuestCell(item.column, item.row)), -1) << "seed " << seed;
                // Items that reach row 11 are collected within the click, so none may still be
                // there afterwards.
                ASSERT_LT(item.row, 11) << "seed " << seed;
            }
        }
        const bool done = board.items().empty() && board.spawn_queue().empty();
        bool pair = false;
        for (const auto& group : board.groups()) pair = pair || group.size() >= 2;
        // A game cut off by the turn limit, with pairs and items still left, fails here as well.
        EXPECT_TRUE(done || !pair) << "seed " << seed;
        if (done) {
            // Two golds and one paint were queued.
            EXPECT_EQ(collected, 3) << "seed " << seed;
        }
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
