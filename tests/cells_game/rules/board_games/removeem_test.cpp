// The group-removing grid and the RemoveEm rules: groups, falls and columns
// closing up to the right, points, the end bonus, scripted cells, fresh boards
// without a pair, and seeded games played by a random player.
#include "cells_game/rules/board_games/RemoveEmGame.h"

#include <gtest/gtest.h>

#include <random>

#ifndef KX_BOARD_GAME_SEEDS
#define KX_BOARD_GAME_SEEDS 200
#endif

namespace {

using kx::cells_game::RandomSource;
using kx::cells_game::RemoveEmCellsUtils;
using kx::cells_game::RemoveEmGame;
using kx::cells_game::RemoveEmMove;
using kx::cells_game::SeededRandomSource;
using Cell = RemoveEmCellsUtils::Cell;

// Draws from a list, then one value for ever; counts its draws.
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom(std::vector<int32_t> first, int32_t then) : first_(std::move(first)), then_(then) {}
    int32_t next() override {
        // The counter also goes up once the list is used up, so draws() gives the number of values
        // asked for, not the number taken from the list.
        const size_t i = draws_++;
        return i < first_.size() ? first_[i] : then_;
    }
    size_t draws() const { return draws_; }

private:
    std::vector<int32_t> first_;
    int32_t then_;
    size_t draws_ = 0;
};

// A board with no two equal neighbours (colours 1 and 2 alternating).
std::vector<int32_t> checkerboard_draws() {
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < 144; ++i) {
        // Draw i lands on column i % 12, row i / 12, and 0 or 1 becomes colour 1 or 2. Draw 12 is
        // (0 + 1) % 2 = 1, so (0, 1) differs from (0, 0) above it; without the row term whole
        // columns would have one colour.
        draws.push_back(((i % 12) + (i / 12)) % 2);
    }
    return draws;
}

TEST(RemoveEmGroups, Cases) {
    RemoveEmCellsUtils grid;
    EXPECT_EQ(grid.remaining_count(), 0);
    EXPECT_TRUE(grid.group_at(Cell(0, 0)).empty());
    grid.set_value(Cell(0, 0), 0);
    EXPECT_TRUE(grid.group_at(Cell(0, 0)).empty());

    grid.set_value(Cell(5, 5), 2);
    EXPECT_EQ(grid.group_at(Cell(5, 5)), std::vector<Cell>{Cell(5, 5)});
    grid.set_value(Cell(6, 6), 2); // corner only
    EXPECT_EQ(grid.group_at(Cell(5, 5)).size(), 1u);
    grid.set_value(Cell(7, 5), 2); // behind another colour
    grid.set_value(Cell(6, 5), 3);
    EXPECT_EQ(grid.group_at(Cell(5, 5)).size(), 1u);
    // (6, 5) now links (5, 5) with (7, 5) on its right and (6, 6) below it, so the group grows
    // from one ball to four.
    grid.set_value(Cell(6, 5), 2);
    // Listed column by column, whatever order the search took.
    EXPECT_EQ(grid.group_at(Cell(7, 5)), (std::vector<Cell>{Cell(5, 5), Cell(6, 5), Cell(6, 6), Cell(7, 5)}));
}

TEST(RemoveEmGroups, WholeBoardIsOneGroupInColumnOrder) {
    RemoveEmCellsUtils grid;
    for (int32_t i = 0; i < 144; ++i) {
        grid.set_value(Cell(i % 12, i / 12), 4);
    }
    EXPECT_EQ(grid.remaining_count(), 144);
    const auto group = grid.group_at(Cell(6, 6));
    ASSERT_EQ(group.size(), 144u);
    EXPECT_EQ(group[1], Cell(0, 1));
    EXPECT_EQ(group[12], Cell(1, 0));
    grid.set_value(Cell(3, 3), -1);
    EXPECT_EQ(grid.remaining_count(), 143);
}

// A game on an empty board with the given balls placed by script.
RemoveEmGame game_with(const std::vector<std::pair<Cell, int32_t>>& balls) {
    // The board stays empty until new_game or set_cell fills it. update_groups runs after the last
    // ball is placed, so that the groups describe the finished position when a test goes on to
    // click or has_pair.
    RemoveEmGame game;
    for (const auto& b : balls) {
        EXPECT_TRUE(game.set_cell(b.first, b.second));
    }
    game.update_groups();
    return game;
}

bool same_moves(const std::vector<RemoveEmMove>& got, const std::vector<RemoveEmMove>& want) {
    if (got.size() != want.size()) {
        return false;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (!(got[i].from == want[i].from) || !(got[i].to == want[i].to) ||
            std::abs(got[i].seconds - want[i].seconds) > 1e-6f) {
            return false;
        }
    }
    return true;
}

TEST(RemoveEmRemoval, FallsAndColumnsClosingUp) {
    struct Case {
        const char* name;
        std::vector<std::pair<Cell, int32_t>> balls;
        std::vector<Cell> group;
        std::vector<RemoveEmMove> moves;
    };
    // A fall takes 0.1 s a row and a shift 0.2 s a column, so two columns give 0.4. A ball that
    // does both makes one move, as from (9, 9) to (10, 10), with the 0.1 of its fall. Within a
    // column the lowest ball moves first, which frees its place for the next one.
    const std::vector<Case> cases = {
        {"rows 8, 9 and 11 left",
         {{{11, 8}, 1}, {{11, 9}, 2}, {{11, 10}, 3}, {{11, 11}, 4}},
         {{11, 10}},
         {{{11, 9}, {11, 10}, 0.1f}, {{11, 8}, {11, 9}, 0.1f}}},
        {"a run falls over a gap of two",
         {{{11, 6}, 1}, {{11, 7}, 2}, {{11, 8}, 3}, {{11, 9}, 3}, {{11, 10}, 4}, {{11, 11}, 1}},
         {{11, 8}, {11, 9}},
         {{{11, 7}, {11, 9}, 0.2f}, {{11, 6}, {11, 8}, 0.2f}}},
        {"one empty column",
         {{{9, 9}, 2}, {{9, 11}, 1}, {{10, 10}, 3}, {{10, 11}, 3}, {{11, 11}, 4}},
         {{10, 10}, {10, 11}},
         {{{9, 11}, {10, 11}, 0.2f}, {{9, 9}, {10, 10}, 0.1f}}},
        {"two empty columns",
         {{{8, 10}, 2}, {{8, 11}, 1}, {{9, 11}, 3}, {{10, 11}, 3}, {{11, 11}, 4}},
         {{9, 11}, {10, 11}},
         {{{8, 11}, {10, 11}, 0.4f}, {{8, 10}, {10, 10}, 0.4f}}},
    };
    for (const Case& c : cases) {
        RemoveEmGame game = game_with(c.balls);
        // remove_group takes the cells as given, which lets the first case remove a single ball;
        // click would leave such a ball alone.
        const auto moves = game.remove_group(c.group);
        EXPECT_TRUE(same_moves(moves, c.moves)) << c.name;
        for (const RemoveEmMove& m : c.moves) {
            EXPECT_GE(game.grid().value(m.to), 1) << c.name;
        }
    }
}

TEST(RemoveEmRemoval, EmptyColumnsCollectOnTheLeft) {
    // Clicking the pair empties column 5. Columns 0, 1 and 6 then end up at 9, 10 and 11, and with
    // one ball in each that makes three moves.
    RemoveEmGame game = game_with({{{0, 11}, 1}, {{1, 11}, 2}, {{5, 10}, 3}, {{5, 11}, 3}, {{6, 11}, 4}});
    std::vector<Cell> removed;
    std::vector<RemoveEmMove> moves;
    EXPECT_EQ(game.click(Cell(5, 10), &removed, &moves), 2);
    EXPECT_EQ(removed.size(), 2u);
    // Every column with a ball ends up against the right edge, in its order.
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_EQ(game.grid().value(Cell(0, 11)), -1);
    EXPECT_EQ(game.grid().value(Cell(9, 11)), 1);
    EXPECT_EQ(game.grid().value(Cell(10, 11)), 2);
    EXPECT_EQ(game.grid().value(Cell(11, 11)), 4);
    EXPECT_EQ(game.grid().remaining_count(), 3);
    EXPECT_FALSE(game.has_pair());
}

TEST(RemoveEmClicks, PointsAndRefusedClicks) {
    struct Case {
        int32_t size;
        int32_t points;
    };
    // Points are n * (n - 1), so 10 balls give 10 * 9 = 90. A lone ball gives 0 and stays on the
    // board.
    for (const Case& c : std::vector<Case>{{1, 0}, {2, 2}, {3, 6}, {10, 90}}) {
        std::vector<std::pair<Cell, int32_t>> balls;
        for (int32_t y = 0; y < c.size; ++y) {
            balls.push_back({Cell(11, 11 - y), 2});
        }
        RemoveEmGame game = game_with(balls);
        EXPECT_EQ(game.click(Cell(11, 11), nullptr, nullptr), c.points) << c.size;
        EXPECT_EQ(game.score(), c.points);
        EXPECT_EQ(game.grid().remaining_count(), c.points > 0 ? 0 : 1);
    }
    RemoveEmGame game = game_with({{{11, 11}, 1}, {{11, 10}, 1}});
    EXPECT_EQ(game.click(Cell(0, 0), nullptr, nullptr), 0);   // empty place
    EXPECT_EQ(game.click(Cell(12, 11), nullptr, nullptr), 0); // off the board
    EXPECT_EQ(game.grid().remaining_count(), 2);
}

TEST(RemoveEmEnd, BonusByBallsLeftPaidOnce) {
    // The pairs probe the edges of the bands: 0 balls pay 300, 1 or 2 pay 150, 3 to 5 pay 100, 6
    // to 9 pay 50, and from 10 on there is nothing.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 300}, {1, 150},  {2, 150}, {3, 100}, {5, 100},
                                                            {6, 50},  {9, 50},   {10, 0},  {144, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveEmGame::bonus(c.first), c.second) << c.first;
    }
    RemoveEmGame game = game_with({{{11, 11}, 1}});
    EXPECT_EQ(game.finish(), 150);
    EXPECT_EQ(game.finish(), 0);
    EXPECT_EQ(game.score(), 150);
}

TEST(RemoveEmScript, SetCellOutsideTheBoardOrColoursIsIgnored) {
    RemoveEmGame game;
    EXPECT_TRUE(game.set_cell(Cell(3, 4), 4));
    EXPECT_FALSE(game.set_cell(Cell(3, 4), 5));
    EXPECT_FALSE(game.set_cell(Cell(3, 4), 0));
    EXPECT_FALSE(game.set_cell(Cell(3, 4), -1));
    EXPECT_FALSE(game.set_cell(Cell(12, 4), 1));
    EXPECT_FALSE(game.set_cell(Cell(3, -1), 1));
    EXPECT_EQ(game.grid().value(Cell(3, 4)), 4);
    EXPECT_EQ(game.grid().remaining_count(), 1);
}

TEST(RemoveEmNewGame, BoardWithoutAPairIsDrawnAgain) {
    ScriptedRandom once(checkerboard_draws(), 0);
    RemoveEmGame game;
    game.new_game(once);
    // The first 144 draws give the checkerboard, which has no pair, so another 144 are taken.
    // Those are all 0, which means colour 1 everywhere and a single group of 144 balls.
    EXPECT_EQ(once.draws(), 288u);
    EXPECT_TRUE(game.has_pair());
    EXPECT_EQ(game.groups().size(), 1u);

    // A source that only ever gives pairless boards stops after the bounded redraws.
    std::vector<int32_t> many;
    // The list has to hold at least kMaxDraws boards. If it ran out sooner, the zeros after it
    // would give a board of one colour, and the game would no longer end up without a pair.
    for (int i = 0; i < 200; ++i) {
        const auto board = checkerboard_draws();
        many.insert(many.end(), board.begin(), board.end());
    }
    ScriptedRandom always(many, 0);
    RemoveEmGame stuck;
    stuck.new_game(always);
    EXPECT_EQ(always.draws(), 144u * RemoveEmGame::kMaxDraws);
    EXPECT_FALSE(stuck.has_pair());
    EXPECT_EQ(stuck.grid().remaining_count(), 144);
}

TEST(RemoveEmNewGame, DrawnRowByRowFromTheLowBits) {
    // The low two bits plus 1 give the colour: 4 has 0 there and gives colour 1, 7 has 3 and gives
    // colour 4. The many balls of colour 1 form pairs, so this first board is kept.
    std::vector<int32_t> draws(144, 4);
    draws[0] = 7;  // (0, 0) -> colour 4
    draws[13] = 1; // (1, 1) -> colour 2
    ScriptedRandom random(draws, 0);
    RemoveEmGame game;
    game.new_game(random);
    EXPECT_EQ(game.grid().value(Cell(0, 0)), 4);
    EXPECT_EQ(game.grid().value(Cell(1, 1)), 2);
    EXPECT_EQ(game.grid().value(Cell(2, 2)), 1);
}

// Rows count downwards, so below the first ball of a column there must be balls down to the
// bottom; column_seen applies the same rule to whole columns from left to right. A failed ASSERT
// leaves just this helper: the test is marked as failed, but the caller's game loop goes on.
void expect_settled(const RemoveEmCellsUtils& grid, uint32_t seed) {
    bool column_seen = false;
    for (int32_t x = 0; x < 12; ++x) {
        bool ball_above = false;
        bool any = false;
        for (int32_t y = 0; y < 12; ++y) {
            const bool ball = grid.value(Cell(x, y)) >= 1;
            ASSERT_TRUE(ball || grid.value(Cell(x, y)) == -1);
            ASSERT_FALSE(ball_above && !ball) << "gap under a ball at column " << x << ", seed " << seed;
            ball_above = ball_above || ball;
            any = any || ball;
        }
        ASSERT_FALSE(column_seen && !any) << "empty column right of balls, seed " << seed;
        column_seen = column_seen || any;
    }
}

TEST(RemoveEmGames, RandomPlayerKeepsTheBoardSettled) {
    for (uint32_t seed = 1; seed <= KX_BOARD_GAME_SEEDS; ++seed) {
        SeededRandomSource random(seed);
        // The player has its own generator, so its choices take no values from the source that
        // fills the board. Both start from the seed, so a failing game can be replayed from its
        // number.
        std::mt19937 player(seed);
        RemoveEmGame game;
        game.new_game(random);
        int32_t expected = 0;
        while (game.has_pair()) {
            std::vector<Cell> choices;
            // groups() also lists single balls, which click refuses. As has_pair is true here,
            // choices gets at least one entry, and the modulo below does not divide by zero.
            for (const auto& g : game.groups()) {
                if (g.size() >= 2) {
                    choices.push_back(g[player() % g.size()]);
                }
            }
            const Cell pick = choices[player() % choices.size()];
            const int32_t before = game.grid().remaining_count();
            std::vector<int32_t> shadow = game.grid().values();
            std::vector<Cell> removed;
            std::vector<RemoveEmMove> moves;
            const int32_t points = game.click(pick, &removed, &moves);
            const int32_t n = static_cast<int32_t>(removed.size());
            ASSERT_GE(n, 2);
            ASSERT_EQ(points, n * (n - 1));
            expected += points;
            ASSERT_EQ(game.grid().remaining_count(), before - n);
            // Replaying the reported moves on the old board gives the new one.
            for (const Cell& c : removed) {
                shadow[c.x + 12 * c.y] = -1;
            }
            // The moves have to work one after the other: when a move's turn comes, its ball is
            // still at from, and to is already empty. In another order a ball could land on one
            // that has yet to move.
            for (const RemoveEmMove& m : moves) {
                ASSERT_GE(shadow[m.from.x + 12 * m.from.y], 1);
                ASSERT_EQ(shadow[m.to.x + 12 * m.to.y], -1);
                shadow[m.to.x + 12 * m.to.y] = shadow[m.from.x + 12 * m.from.y];
                shadow[m.from.x + 12 * m.from.y] = -1;
            }
            ASSERT_EQ(shadow, game.grid().values()) << "seed " << seed;
            expect_settled(game.grid(), seed);
        }
        ASSERT_EQ(game.score(), expected);
        const int32_t left = game.grid().remaining_count();
        EXPECT_EQ(game.finish(), RemoveEmGame::bonus(left));
    }
}

} // namespace
