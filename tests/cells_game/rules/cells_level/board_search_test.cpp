/*
 * Checks the 13 by 13 board and the searches on it, first with small positions worked out by hand,
 * then on seeded boards against plain reference searches. The finder shares the board with the
 * test, so a changed cell counts in the next search without further calls. find_path and
 * find_group both leave their answer in result(), which the next of these searches replaces, while
 * the ring and neighbour queries add to a list owned by the caller. A cell has up to six
 * neighbours, and which ones they are depends on whether its column is even or odd.
 */
#include "cells_game/rules/cells_level/CellsContainer.h"
#include "cells_game/rules/cells_level/CellsPathFinder.h"
#include "support/ReferenceSearch.h"
#include "support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using kx::cells_game::CellRecord;
using kx::cells_game::CellsContainer;
using kx::cells_game::CellsPathFinder;
using kx::cells_game::RingCell;
using kx::cells_game::Vector2l;
namespace ct = kx::cells_game::cell_type;

using Cells = std::vector<Vector2l>;

struct Board {
    // board has to stay above finder: members are initialised in the order of their declaration,
    // and finder is built from board.
    std::shared_ptr<CellsContainer> board = std::make_shared<CellsContainer>();
    CellsPathFinder finder{board};
    void set(int32_t x, int32_t y, int32_t type, int32_t colour = 0, int32_t blocked = 0) {
        board->at(Vector2l(x, y)) = CellRecord{type, colour, blocked};
    }
};

TEST(CellsContainer, NewBoardIsEmptyAndListsCellsRowByRow) {
    CellsContainer board;
    EXPECT_EQ(board.cells().size(), 169u);
    EXPECT_EQ(board.free_count(), 169);
    const Cells free = board.free_cells();
    ASSERT_EQ(free.size(), 169u);
    EXPECT_EQ(free[0], Vector2l(0, 0));
    EXPECT_EQ(free[12], Vector2l(12, 0));
    EXPECT_EQ(free[13], Vector2l(0, 1));
    EXPECT_EQ(free[168], Vector2l(12, 12));
}

TEST(CellsContainer, RandomFreeCellDrawsOnceAndNotAtAllOnAFullBoard) {
    CellsContainer board;
    for (int32_t i = 0; i < 169; ++i) {
        board.at(i).type = ct::stone;
    }
    board.at(Vector2l(4, 2)).type = ct::empty;
    board.at(Vector2l(7, 9)).type = ct::empty;
    kx_test::ScriptedRandomSource random{3};
    EXPECT_EQ(board.random_free_cell(random), Vector2l(7, 9)); // 3 mod 2 picks the second free cell
    EXPECT_TRUE(random.finished());

    // Now no cell is free: one holds a coin, the other is still of type empty but has its blocked
    // flag set. No value is drawn for the answer (-1, -1), so a full board does not shift the
    // random draws that come later.
    board.at(Vector2l(4, 2)).type = ct::coin;
    board.at(Vector2l(7, 9)).blocked = 1;
    kx_test::ScriptedRandomSource none;
    EXPECT_EQ(board.random_free_cell(none), Vector2l(-1, -1));
    EXPECT_EQ(none.drawn(), 0u);
}

TEST(CellsContainer, QueriesTreatSimpleAndFrozenAlikeAndRespectTheBlockedFlag) {
    CellsContainer board;
    auto set = [&](int32_t x, int32_t y, CellRecord r) { board.at(Vector2l(x, y)) = r; };
    set(0, 0, {ct::frozen, 3, 0});
    set(1, 0, {ct::simple, 3, 1});
    set(2, 0, {ct::simple, 3, 1});
    set(3, 0, {ct::simple, 3, 2});
    set(4, 0, {ct::empty, 0, 2});
    set(5, 0, {ct::simple, 6, 0});
    set(6, 0, {ct::frozen, 7, 0});
    set(7, 0, {ct::simple, 0, 1});

    // The frozen cell answers to simple, but a blocked cell of the same colour does not match.
    // same_cells compares the flags as well: 1 and 1 are the same, 1 and 2 are not.
    EXPECT_TRUE(board.matches(ct::simple, 0, 0, 3));
    EXPECT_FALSE(board.matches(ct::simple, 1, 0, 3));
    EXPECT_TRUE(board.same_cells(1, 0, 2, 0));
    EXPECT_FALSE(board.same_cells(2, 0, 3, 0));
    EXPECT_FALSE(board.is_free(4, 0));
    // None of the eight cells set above is free. count_of_type looks at the type alone and still
    // counts the blocked empty cell (4, 0), hence 7 and not 8.
    EXPECT_EQ(board.free_count(), 169 - 8);
    EXPECT_EQ(board.count_of_type(ct::empty), 169 - 7);
    EXPECT_TRUE(board.is_fixed_colour(5, 0));
    EXPECT_TRUE(board.is_fixed_colour(6, 0));
    EXPECT_FALSE(board.is_fixed_colour(0, 0));
    // Frozen and fixed colours are never movable; a blocked simple cell is.
    EXPECT_EQ(board.movable_cells(), (Cells{{1, 0}, {2, 0}, {3, 0}, {7, 0}}));

    board.swap_cells(Vector2l(7, 0), Vector2l(8, 0));
    EXPECT_EQ(board.at(Vector2l(8, 0)), (CellRecord{ct::simple, 0, 1}));
    EXPECT_EQ(board.at(Vector2l(7, 0)), (CellRecord{ct::empty, 0, 0}));
}

TEST(CellsPathFinder, PathsOfTheEdgeCases) {
    Board b;
    b.set(0, 0, ct::simple, 2);
    // The start may be occupied, the target may not. The result runs from the target back to the
    // start.
    ASSERT_TRUE(b.finder.find_path(Vector2l(0, 0), Vector2l(0, 3)));
    EXPECT_EQ(b.finder.result(), (Cells{{0, 3}, {0, 2}, {0, 1}, {0, 0}}));
    // Even columns lean down, odd columns up.
    ASSERT_TRUE(b.finder.find_path(Vector2l(2, 2), Vector2l(3, 3)));
    EXPECT_EQ(b.finder.result(), (Cells{{3, 3}, {2, 2}}));
    ASSERT_TRUE(b.finder.find_path(Vector2l(3, 3), Vector2l(2, 2)));
    EXPECT_EQ(b.finder.result(), (Cells{{2, 2}, {3, 3}}));
    ASSERT_TRUE(b.finder.find_path(Vector2l(5, 5), Vector2l(5, 5)));
    EXPECT_EQ(b.finder.result(), (Cells{{5, 5}}));
    // Of two equal paths the walk back takes the first neighbour in order.
    ASSERT_TRUE(b.finder.find_path(Vector2l(2, 2), Vector2l(4, 2)));
    // (3, 2) and (3, 3) both touch the two ends, so there are two paths of two steps. (3, 2) comes
    // first in neighbour order; the stone set there next leaves the path over (3, 3).
    EXPECT_EQ(b.finder.result(), (Cells{{4, 2}, {3, 2}, {2, 2}}));
    b.set(3, 2, ct::stone);
    ASSERT_TRUE(b.finder.find_path(Vector2l(2, 2), Vector2l(4, 2)));
    EXPECT_EQ(b.finder.result(), (Cells{{4, 2}, {3, 3}, {2, 2}}));

    // A step changes the row by at most one, so a closed row 6 cuts the board in two. Coins and
    // blocked empty cells close it equally well. The failed search also has to clear the path left
    // by the one before.
    for (int32_t x = 0; x < 13; ++x) {
        b.set(x, 6, x % 2 == 0 ? ct::coin : ct::empty, 0, x % 2 == 0 ? 0 : 3);
    }
    EXPECT_FALSE(b.finder.find_path(Vector2l(0, 0), Vector2l(12, 12)));
    EXPECT_TRUE(b.finder.result().empty());
}

TEST(CellsPathFinder, OccupiedOrBlockedTargetsAreNeverReached) {
    const CellRecord targets[] = {{ct::simple, 0, 0}, {ct::frozen, 1, 0}, {ct::stone, 0, 0}, {ct::coin, 1, 0},
                                  {ct::temple, 3, 0}, {ct::field_bonus, 0, 0}, {ct::pickup, 0, 0},
                                  {ct::no_cell, 0, 0}, {ct::empty, 0, 1}};
    for (const CellRecord& r : targets) {
        Board b;
        b.set(6, 6, ct::simple, 1);
        b.board->at(Vector2l(6, 9)) = r;
        EXPECT_FALSE(b.finder.find_path(Vector2l(6, 6), Vector2l(6, 9))) << "type " << r.type << " blocked " << r.blocked;
        EXPECT_TRUE(b.finder.result().empty());
    }
}

TEST(CellsPathFinder, GroupsOfTheEdgeCases) {
    Board b;
    for (int32_t type : {ct::empty, ct::stone, ct::temple, ct::coin}) {
        b.set(4, 4, type);
        b.finder.find_group(Vector2l(4, 4));
        EXPECT_TRUE(b.finder.result().empty()) << "type " << type;
    }
    // A frozen cell gathers the simple cells of its colour, column by column, from any start.
    b.set(4, 4, ct::frozen, 2);
    b.set(4, 5, ct::simple, 2);
    b.set(3, 4, ct::simple, 2);
    b.set(5, 5, ct::simple, 2);
    b.set(5, 6, ct::simple, 3);
    // (6, 4) touches (5, 5) and has the same colour, but its flag keeps it out of the group;
    // searched from itself further down, it is a group of one. (5, 6) is left out for its colour.
    b.set(6, 4, ct::simple, 2, 1);
    for (const Vector2l& start : Cells{{4, 4}, {5, 5}, {3, 4}}) {
        b.finder.find_group(start);
        EXPECT_EQ(b.finder.result(), (Cells{{3, 4}, {4, 4}, {4, 5}, {5, 5}}));
    }
    b.finder.find_group(Vector2l(6, 4));
    EXPECT_EQ(b.finder.result(), (Cells{{6, 4}}));

    Board full;
    for (int32_t i = 0; i < 169; ++i) {
        full.board->at(i) = CellRecord{ct::simple, 5, 0};
    }
    full.finder.find_group(Vector2l(6, 6));
    ASSERT_EQ(full.finder.result().size(), 169u);
    EXPECT_EQ(full.finder.result()[1], Vector2l(0, 1));
}

TEST(CellsPathFinder, CellsWithinCountsRingsFromTheCentreAndTheCorner) {
    struct Case {
        Vector2l centre;
        uint32_t radius;
        size_t cells; // 0: as many as lie within the radius by a plain search
    };
    // Radius r covers rings 0 to r - 1, so radius 3 gives 1 + 6 + 12 = 19 cells. The corners
    // differ because even columns lean down: (0, 0) has three neighbours on the board, (12, 12)
    // just two.
    const Case cases[] = {{{6, 6}, 1, 1},  {{6, 6}, 2, 7},  {{6, 6}, 3, 19}, {{6, 6}, 4, 37},
                          {{0, 0}, 2, 4},  {{12, 12}, 2, 3}, {{0, 0}, 4, 0},  {{12, 0}, 3, 0},
                          {{6, 6}, 8, 0},  {{3, 10}, 5, 0}};
    for (const Case& c : cases) {
        Board b;
        size_t expected = c.cells;
        if (expected == 0) {
            for (int32_t i = 0; i < 169; ++i) {
                const int32_t d = kx_test::reference_path_length(*b.board, c.centre, b.board->cell_of(i));
                // The reference length is negative when there is no path, and such a cell would
                // count as inside the radius; on this empty board every cell can be reached.
                expected += d < static_cast<int32_t>(c.radius) ? 1 : 0;
            }
        }
        std::vector<RingCell> out;
        b.finder.cells_within(c.centre, out, c.radius);
        ASSERT_EQ(out.size(), expected) << c.centre.x << "," << c.centre.y << " radius " << c.radius;
        EXPECT_EQ(Vector2l(out[0].x, out[0].y), c.centre);
        for (const RingCell& e : out) {
            EXPECT_EQ(static_cast<int32_t>(e.ring), kx_test::reference_path_length(*b.board, c.centre, Vector2l(e.x, e.y)));
        }
        for (size_t i = 1; i < out.size(); ++i) {
            EXPECT_LE(out[i - 1].ring, out[i].ring); // nearest first
        }
    }
    // Radius 0 adds nothing; a list handed in keeps its entries and is not listed twice.
    Board b;
    std::vector<RingCell> out;
    b.finder.cells_within(Vector2l(6, 6), out, 0);
    EXPECT_TRUE(out.empty());
    // A corner with radius 2: the corner, then its in-board neighbours in order.
    b.finder.cells_within(Vector2l(0, 0), out, 2);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(Vector2l(out[1].x, out[1].y), Vector2l(0, 1));
    EXPECT_EQ(Vector2l(out[2].x, out[2].y), Vector2l(1, 0));
    EXPECT_EQ(Vector2l(out[3].x, out[3].y), Vector2l(1, 1));
    b.finder.cells_within(Vector2l(0, 0), out, 2);
    EXPECT_EQ(out.size(), 4u);
}

TEST(CellsPathFinder, NeighbourQueriesAppendInNeighbourOrder) {
    Board b;
    b.set(5, 5, ct::simple, 1);
    b.set(5, 4, ct::simple, 0);
    b.set(5, 6, ct::frozen, 0);
    b.set(4, 5, ct::simple, 6);
    b.set(6, 5, ct::simple, 7);
    b.set(4, 4, ct::stone, 0);
    b.set(6, 4, ct::stone, 0, 2);
    // The entry (9, 9) shows that the query appends without clearing. Of the six neighbours just
    // (5, 4) can move: the others are frozen, stone, or of the fixed colours 6 and 7.
    Cells out{{9, 9}};
    b.finder.movable_neighbours(out, Vector2l(5, 5));
    EXPECT_EQ(out, (Cells{{9, 9}, {5, 4}}));
    out.clear();
    // The stone at (6, 4) has the right type and colour but is left out for its blocked flag.
    b.finder.neighbours_matching(Vector2l(5, 5), out, ct::stone, 0);
    EXPECT_EQ(out, (Cells{{4, 4}}));
    out.clear();
    // Asking for simple also finds the frozen (5, 6), as matches does on the board.
    b.finder.neighbours_matching(Vector2l(5, 5), out, ct::simple, 0);
    EXPECT_EQ(out, (Cells{{5, 4}, {5, 6}}));
}

// Seeded boards: every path is as long as the plain search says, runs through
// free neighbours, and every group is what a flood fill finds.
TEST(CellsPathFinder, AgreesWithPlainSearchesOnSeededBoards) {
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        Board b;
        // The chance that a cell is filled runs from 0 to 79 percent by seed, so both open and
        // crowded boards come up. Types run from -1 to 7, and about one filled cell in ten is
        // blocked.
        const int32_t density = static_cast<int32_t>(rng() % 80);
        for (int32_t i = 0; i < 169; ++i) {
            if (static_cast<int32_t>(rng() % 100) < density) {
                const int32_t type = static_cast<int32_t>(rng() % 9) - 1;
                b.board->at(i) = CellRecord{type, static_cast<int32_t>(rng() % 3), rng() % 10 == 0 ? 1 : 0};
            }
        }
        const Vector2l from(static_cast<int32_t>(rng() % 13), static_cast<int32_t>(rng() % 13));
        const Vector2l to(static_cast<int32_t>(rng() % 13), static_cast<int32_t>(rng() % 13));
        const int32_t steps = kx_test::reference_path_length(*b.board, from, to);
        const bool found = b.finder.find_path(from, to);
        ASSERT_EQ(found, steps >= 0) << "seed " << seed;
        if (found) {
            const Cells& path = b.finder.result();
            ASSERT_EQ(static_cast<int32_t>(path.size()), steps + 1) << "seed " << seed;
            EXPECT_EQ(path.front(), to);
            EXPECT_EQ(path.back(), from);
            // The last entry is the start, which may be occupied, so the free check stops one
            // short of it, while the neighbour check still covers each step.
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                EXPECT_TRUE(b.board->is_free(path[i])) << "seed " << seed;
                const Cells near = kx_test::reference_neighbours(*b.board, path[i]);
                EXPECT_NE(std::find(near.begin(), near.end(), path[i + 1]), near.end()) << "seed " << seed;
            }
        }
        b.finder.find_group(from);
        ASSERT_EQ(b.finder.result(), kx_test::reference_group(*b.board, from)) << "seed " << seed;
    }
}

} // namespace
