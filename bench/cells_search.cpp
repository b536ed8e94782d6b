// Searches of the hexagonal board, and the searches of a whole turn, against
// plain breadth-first searches that allocate on every call.
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "support/RatioReporter.h"

#include "../tests/cells_game/rules/cells_level/support/ReferenceSearch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using kx::cells_game::CellRecord;
using kx::cells_game::CellsContainer;
using kx::cells_game::CellsPathFinder;
using kx::cells_game::RingCell;
using kx::cells_game::Vector2l;
namespace ct = kx::cells_game::cell_type;

// Half of the board under stones, with a path from corner to corner.
std::shared_ptr<CellsContainer> half_full_board() {
    // Seeds are tried in order from 1 and the standard fixes what mt19937 yields, so each call
    // builds the same board and the ours and plain runs search the same stones. There is no upper
    // limit on the seed: only an accepted board ends the loop.
    for (uint32_t seed = 1;; ++seed) {
        auto board = std::make_shared<CellsContainer>();
        std::mt19937 gen(seed);
        for (int32_t i = 0; i < 169; ++i) {
            if (gen() % 2 == 0) {
                board->at(i).type = ct::stone;
            }
        }
        // Both corners are overwritten after the random fill, which may have put a stone on
        // either. The start gets a cell to move and the end a default record, so this has to stay
        // below the loop and above the path test.
        board->at(Vector2l(0, 0)) = CellRecord{ct::simple, 0, 0};
        board->at(Vector2l(12, 12)) = CellRecord{};
        // The reference search decides, not the finder being measured. A length of 12 or less is
        // refused and the next seed starts again from a new board, so an accepted path takes at
        // least 13.
        if (kx_test::reference_path_length(*board, Vector2l(0, 0), Vector2l(12, 12)) > 12) {
            return board;
        }
    }
}

std::shared_ptr<CellsContainer> group_board(bool whole) {
    auto board = std::make_shared<CellsContainer>();
    for (int32_t i = 0; i < 169; ++i) {
        // With whole set, all 169 cells share colour 2 and the group found from the centre can
        // spread over the entire board. Otherwise the colours cycle through 0 to 4, for example i
        // = 168 gives 3.
        board->at(i) = CellRecord{ct::simple, whole ? 2 : i % 5, 0};
    }
    if (!whole) {
        // Colour 7 lies outside the 0 to 4 used above, so a search from (6, 6) can collect at most
        // these five cells.
        for (const Vector2l& c : {Vector2l(6, 6), Vector2l(6, 7), Vector2l(6, 5), Vector2l(5, 6), Vector2l(7, 6)}) {
            board->at(c).colour = 7;
        }
    }
    return board;
}

void BM_ours_path(benchmark::State& state) {
    auto board = half_full_board();
    // The finder is made once, outside the timed loop, so its construction is not counted and
    // whatever storage it holds is reused from one search to the next.
    CellsPathFinder finder(board);
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.find_path(Vector2l(0, 0), Vector2l(12, 12)));
    }
}
BENCHMARK(BM_ours_path);

void BM_plain_path(benchmark::State& state) {
    auto board = half_full_board();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx_test::reference_path_length(*board, Vector2l(0, 0), Vector2l(12, 12)));
    }
}
BENCHMARK(BM_plain_path);

void BM_ours_whole_group(benchmark::State& state) {
    auto board = group_board(true);
    CellsPathFinder finder(board);
    for (auto _ : state) {
        // find_group leaves its cells in the finder, to be read through result(). Passing the data
        // pointer on keeps the compiler from treating the search as unused.
        finder.find_group(Vector2l(6, 6));
        benchmark::DoNotOptimize(finder.result().data());
    }
}
BENCHMARK(BM_ours_whole_group);

void BM_plain_whole_group(benchmark::State& state) {
    auto board = group_board(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx_test::reference_group(*board, Vector2l(6, 6)));
    }
}
BENCHMARK(BM_plain_whole_group);

void BM_ours_small_group(benchmark::State& state) {
    auto board = group_board(false);
    CellsPathFinder finder(board);
    for (auto _ : state) {
        finder.find_group(Vector2l(6, 6));
        benchmark::DoNotOptimize(finder.result().data());
    }
}
BENCHMARK(BM_ours_small_group);

void BM_plain_small_group(benchmark::State& state) {
    auto board = group_board(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx_test::reference_group(*board, Vector2l(6, 6)));
    }
}
BENCHMARK(BM_plain_small_group);

void BM_ours_within(benchmark::State& state) {
    auto board = half_full_board();
    CellsPathFinder finder(board);
    std::vector<RingCell> out;
    // There are 169 cells on the board, so one entry per cell fits without growing. clear() keeps
    // this capacity, which keeps reallocation out of the timed loop.
    out.reserve(169);
    for (auto _ : state) {
        out.clear();
        // Centre and limit must match those in BM_plain_within, or the ratio printed by main
        // compares two different searches.
        finder.cells_within(Vector2l(6, 6), out, 8);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ours_within);

void BM_plain_within(benchmark::State& state) {
    auto board = half_full_board();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx_test::reference_rings(*board, Vector2l(6, 6), 8));
    }
}
BENCHMARK(BM_plain_within);

// A whole turn: a nervous cell is calmed by the move, jumps, the move ends
// without a chain and ten new cells are placed with their colour trials.
void BM_whole_turn(benchmark::State& state) {
    // The listener and the random source are declared before the rules that are built on them, so
    // they are destroyed after them.
    kx::cells_game::CellsLevelListener listener;
    kx::cells_game::SeededRandomSource random(5);
    kx::cells_game::CellsLevelRules rules(listener, random);
    kx::cells_game::CellsLevelSetup setup;
    setup.colour_names = {"red", "green", "blue", "yellow", "orange", "magenta", "white", "black"};
    // One equal weight for each of the eight names above. The two lists have to be kept at the
    // same length when a colour is added.
    setup.colour_weights.assign(8, 1);
    setup.initial_cells = 60;
    setup.max_new_cells = 10;
    setup.goal_lines = {"wear 1"};
    rules.start_level(setup);
    // Copied by value, because the board changes during each turn and has to be put back from an
    // untouched original.
    const std::vector<CellRecord> start = rules.board().cells();
    const std::vector<Vector2l> movable = rules.board().movable_cells();
    // front() and back() need a list that is not empty, and mover and nervous are different cells
    // only if it holds at least two. The level starts with 60 cells.
    const Vector2l mover = movable.front();
    const Vector2l nervous = movable.back();
    for (auto _ : state) {
        // Each turn begins from the same position, else cells would move and pile up from one
        // iteration to the next. Only the board's cells are written back here, and this copying is
        // part of the measured time.
        for (int32_t i = 0; i < 169; ++i) {
            rules.board().at(i) = start[static_cast<size_t>(i)];
        }
        rules.make_cell_nervous(nervous);
        // The id is read while the new entry is still the last one. It is kept by value because
        // the list may change once the move is made.
        const uint32_t id = rules.nervous_cells().back().id;
        rules.click_cell(mover);
        // The last free cell, in row order, that the mover reaches.
        for (int32_t i = 168; i >= 0; --i) {
            // The cheap test for a free cell comes first, so a path is searched only for free
            // targets. If none can be reached, no second click follows and the turn goes on
            // without a move.
            if (rules.board().is_free(rules.board().cell_of(i)) && rules.finder().find_path(mover, rules.board().cell_of(i))) {
                rules.click_cell(rules.board().cell_of(i));
                break;
            }
        }
        rules.relocate_nervous_cell(id);
        rules.finish_move();
        benchmark::DoNotOptimize(rules.board().cells().data());
    }
    // Shows that the turns really moved: 1.00 means one move per iteration, and a lower value
    // means some turns found no target. The rules are rebuilt on each call of this function, so
    // the count covers this run only.
    state.counters["moves_per_turn"] =
        static_cast<double>(rules.counters().moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_whole_turn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* what : {"path", "whole_group", "small_group", "within"}) {
        // The names are put together from the function names, so a renamed benchmark silently
        // loses its line. One left out by a filter is skipped too, and the test on plain avoids a
        // division by zero. Times of 50 and 200 print 0.25, so below 1 ours is faster.
        const auto ours = reporter.times.find(std::string("BM_ours_") + what);
        const auto plain = reporter.times.find(std::string("BM_plain_") + what);
        if (ours != reporter.times.end() && plain != reporter.times.end() && plain->second > 0) {
            std::printf("%s: ours / plain = %.2f\n", what, ours->second / plain->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
