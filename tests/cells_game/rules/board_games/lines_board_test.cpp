// The Lines board: lines through a cell, shortest paths (checked against a plain
// reference search on random boards) and the free-cell draw.
#include "cells_game/rules/board_games/LinesCellsUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>

namespace {

using kx::cells_game::LinesCellsUtils;
using kx::cells_game::SeededRandomSource;
using Cell = LinesCellsUtils::Cell;

void put(LinesCellsUtils& board, std::initializer_list<Cell> cells, int32_t v) {
    for (const Cell& c : cells) {
        board.set_value(c, v);
    }
}

TEST(LinesThrough, Cases) {
    struct Case {
        const char* name;
        std::vector<Cell> balls;
        Cell at;
        // The order is part of the check. Each run is walked outwards from `at`, left before right
        // and up before down, and `at` itself comes last and once, even where two lines cross in
        // it.
        std::vector<Cell> expected;
    };
    // The cases cover an empty cell, a run one ball too short, starts at the end and in the middle
    // of a run, a crossing, and diagonals that touch the edge, where the walk has to stop at the
    // border.
    const std::vector<Case> cases = {
        {"empty cell with a full line around", {{0, 0}, {1, 0}, {3, 0}, {4, 0}}, {2, 0}, {}},
        {"four in a row", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 0}, {}},
        {"five in a row from the end", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 0},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}}},
        {"five from the middle, left run first", {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}, {5, 5},
         {{4, 5}, {3, 5}, {6, 5}, {7, 5}, {5, 5}}},
        {"cross of two lines", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 0}, {2, 1}, {2, 3}, {2, 4}}, {2, 2},
         {{1, 2}, {0, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 0}, {2, 3}, {2, 4}, {2, 2}}},
        {"falling diagonal stops at the corner", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {2, 2},
         {{1, 1}, {0, 0}, {3, 3}, {4, 4}, {2, 2}}},
        {"rising diagonal from the bottom edge", {{0, 11}, {1, 10}, {2, 9}, {3, 8}, {4, 7}}, {0, 11},
         {{1, 10}, {2, 9}, {3, 8}, {4, 7}, {0, 11}}},
    };
    for (const Case& c : cases) {
        LinesCellsUtils board(12, 12);
        for (const Cell& b : c.balls) {
            board.set_value(b, 3);
        }
        // The 5 is the shortest run that counts, with the ball at `at` included, so four in a row
        // give nothing.
        EXPECT_EQ(board.lines_through(c.at, 5), c.expected) << c.name;
    }
}

TEST(LinesThrough, OtherColourBreaksTheRun) {
    LinesCellsUtils board(12, 12);
    // With another colour at (2, 0) the run through (3, 0) is just 3 long. Once that cell is
    // recoloured, columns 0 to 5 join into one run of 6.
    put(board, {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}}, 1);
    board.set_value(Cell(2, 0), 2);
    EXPECT_TRUE(board.lines_through(Cell(3, 0), 5).empty());
    board.set_value(Cell(2, 0), 1);
    EXPECT_EQ(board.lines_through(Cell(3, 0), 5).size(), 6u);
}

TEST(LinesPath, Cases) {
    LinesCellsUtils board(12, 12);
    const auto long_path = board.find_path(Cell(0, 0), Cell(11, 11));
    // 11 steps across and 11 down, plus the starting cell. The path is listed from the target back
    // to the start, so front() is the target.
    ASSERT_EQ(long_path.size(), 23u);
    EXPECT_EQ(long_path.front(), Cell(11, 11));
    EXPECT_EQ(long_path.back(), Cell(0, 0));

    board.set_value(Cell(5, 5), 1);
    // A path to the same cell is that one cell, although a ball lies on it.
    EXPECT_EQ(board.find_path(Cell(5, 5), Cell(5, 5)), std::vector<Cell>{Cell(5, 5)});
    // The start's own ball does not block it.
    EXPECT_EQ(board.find_path(Cell(5, 5), Cell(5, 6)), (std::vector<Cell>{Cell(5, 6), Cell(5, 5)}));
    board.set_value(Cell(7, 7), 2);
    // The start may hold a ball but the target may not.
    EXPECT_TRUE(board.find_path(Cell(5, 5), Cell(7, 7)).empty());
    // A free cell walled in at the corner.
    put(board, {{1, 0}, {0, 1}}, 3);
    // Steps go up, down, left and right, so balls at (1, 0) and (0, 1) are enough to close off the
    // corner.
    EXPECT_TRUE(board.find_path(Cell(5, 5), Cell(0, 0)).empty());
}

TEST(LinesPath, SearchEndsOnTinyBoards) {
    // The ring of queued cells is exactly the board: it must wrap without looping.
    LinesCellsUtils one(1, 1);
    EXPECT_EQ(one.find_path(Cell(0, 0), Cell(0, 0)).size(), 1u);
    LinesCellsUtils two(2, 1);
    EXPECT_EQ(two.find_path(Cell(0, 0), Cell(1, 0)).size(), 2u);
}

TEST(LinesPath, PrefersUpThenDownThenLeftFromTheTarget) {
    LinesCellsUtils board(12, 12);
    // Two routes of three cells exist each time, and the tie is settled at the target. From (1, 1)
    // up is (1, 0), which beats left. From (0, 0) up is off the board, so down to (0, 1) comes
    // next and beats right.
    EXPECT_EQ(board.find_path(Cell(0, 0), Cell(1, 1)), (std::vector<Cell>{Cell(1, 1), Cell(1, 0), Cell(0, 0)}));
    EXPECT_EQ(board.find_path(Cell(1, 1), Cell(0, 0)), (std::vector<Cell>{Cell(0, 0), Cell(0, 1), Cell(1, 1)}));
}

// Breadth-first search that returns the number of steps, or -1 if the target can't be reached.
// Cells are taken in the order they were queued, so the first distance written to a cell is the
// shortest. The start is queued without a test, so its own ball doesn't matter.
int32_t reference_distance(const LinesCellsUtils& board, Cell from, Cell to) {
    // The table is sized for a 12 by 12 board, and -1 also marks cells not yet visited.
    std::vector<int32_t> dist(144, -1);
    std::deque<Cell> open{from};
    dist[board.index_of(from)] = 0;
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        const Cell next[4] = {{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}};
        for (const Cell& n : next) {
            // contains comes first, so value and index_of are asked only about cells on the board.
            if (board.contains(n) && board.value(n) < 1 && dist[board.index_of(n)] < 0) {
                dist[board.index_of(n)] = dist[board.index_of(c)] + 1;
                open.push_back(n);
            }
        }
    }
    return dist[board.index_of(to)];
}

TEST(LinesPath, ShortestOrthogonalThroughEmptyCellsOnRandomBoards) {
    std::mt19937 gen(26);
    for (int round = 0; round < 300; ++round) {
        LinesCellsUtils board(12, 12);
        // Between 0 and 59 percent of the cells are meant to get a ball, so boards range from open
        // ones to ones that can cut the target off.
        const int density = static_cast<int>(gen() % 60);
        for (int32_t i = 0; i < 144; ++i) {
            if (static_cast<int>(gen() % 100) < density) {
                board.set_value(Cell(i % 12, i / 12), 1 + static_cast<int32_t>(gen() % 5));
            }
        }
        const Cell from(static_cast<int32_t>(gen() % 12), static_cast<int32_t>(gen() % 12));
        const Cell to(static_cast<int32_t>(gen() % 12), static_cast<int32_t>(gen() % 12));
        // This comes after the random fill, so the start holds a ball whatever was drawn there.
        // The target is left as drawn and may be occupied.
        board.set_value(from, 1);
        const auto path = board.find_path(from, to);
        const int32_t expected = from == to ? 0 : reference_distance(board, from, to);
        if (expected < 0) {
            EXPECT_TRUE(path.empty()) << "round " << round;
            continue;
        }
        // The path counts both end cells, one more than its steps. The assertion also stops the
        // test before front() and back() could be called on an empty path.
        ASSERT_EQ(static_cast<int32_t>(path.size()), expected + 1) << "round " << round;
        EXPECT_EQ(path.front(), to);
        EXPECT_EQ(path.back(), from);
        // The last cell is left out of the ball check because it is the start, which holds the
        // moving ball.
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            EXPECT_EQ(std::abs(path[i].x - path[i + 1].x) + std::abs(path[i].y - path[i + 1].y), 1);
            EXPECT_LT(board.value(path[i]), 1) << "path crosses a ball, round " << round;
        }
    }
}

TEST(LinesFreeCell, FullAndSingleFreeBoard) {
    LinesCellsUtils board(12, 12);
    SeededRandomSource random(5);
    for (int32_t i = 0; i < 144; ++i) {
        board.set_value(Cell(i % 12, i / 12), 1);
    }
    // (-1, -1) is the answer when the board has no free cell.
    EXPECT_EQ(board.random_free_cell(random), Cell(-1, -1));
    board.set_value(Cell(7, 3), 0);
    // With a single free cell every draw must find it, whatever the random source gives.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(board.random_free_cell(random), Cell(7, 3));
    }
}

} // namespace
