// The board mini-games: the Lines path search against Boost Graph's breadth-first
// search on the same grid, a Lines hover, and regrouping a full RemoveEm board.
#include "cells_game/rules/board_games/LinesGame.h"
#include "cells_game/rules/board_games/RemoveEmGame.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>

#include <cstdio>
#include <random>

namespace {

using kx::cells_game::LinesCellsUtils;
using kx::cells_game::LinesGame;
using kx::cells_game::RemoveEmGame;
using kx::cells_game::SeededRandomSource;
using Cell = LinesCellsUtils::Cell;

// A third of the board under balls, with the corners free and joined.
LinesCellsUtils scattered_board() {
    // Seeds are tried in order until one fits. The search is deterministic, so both path
    // benchmarks get the same board.
    for (uint32_t seed = 1;; ++seed) {
        LinesCellsUtils board(12, 12);
        std::mt19937 gen(seed);
        for (int32_t i = 0; i < 144; ++i) {
            // A cell gets a ball when the draw is divisible by 3; a second draw then picks a value
            // from 1 to 5.
            if (gen() % 3 == 0) {
                board.set_value(Cell(i % 12, i / 12), 1 + static_cast<int32_t>(gen() % 5));
            }
        }
        // Set after the random fill, so that the start holds a ball to move and the target is free
        // whatever was drawn.
        board.set_value(Cell(0, 0), 1);
        board.set_value(Cell(11, 11), 0);
        // The corners are 11 + 11 = 22 steps apart. An empty result, for a target that can't be
        // reached, fails this test and leads to the next seed.
        if (board.find_path(Cell(0, 0), Cell(11, 11)).size() > 22) {
            return board;
        }
    }
}

void BM_ours_path(benchmark::State& state) {
    LinesCellsUtils board = scattered_board();
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.find_path(Cell(0, 0), Cell(11, 11)));
    }
}
BENCHMARK(BM_ours_path);

void BM_boost_path(benchmark::State& state) {
    const LinesCellsUtils board = scattered_board();
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
    Graph graph(144);
    // The start counts as open although it holds a ball; otherwise vertex 0 would have no edges
    // and the search would end at once.
    auto open = [&](int32_t x, int32_t y) { return (x == 0 && y == 0) || board.value(Cell(x, y)) < 1; };
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            if (!open(x, y)) {
                continue;
            }
            // Only the right and lower neighbours are linked, because an undirected edge serves
            // both ways. Cell (3, 2) is vertex 27 and may link to 28 and 39.
            if (x + 1 < 12 && open(x + 1, y)) {
                boost::add_edge(static_cast<size_t>(x + 12 * y), static_cast<size_t>(x + 1 + 12 * y), graph);
            }
            if (y + 1 < 12 && open(x, y + 1)) {
                boost::add_edge(static_cast<size_t>(x + 12 * y), static_cast<size_t>(x + 12 * (y + 1)), graph);
            }
        }
    }
    std::vector<int32_t> distance(144);
    for (auto _ : state) {
        // The recorder writes a vertex's distance as its parent's plus one, so the start must be
        // 0. The reset is part of the measured time.
        std::fill(distance.begin(), distance.end(), 0);
        // The graph was built before the loop and isn't timed, but the search covers everything
        // reachable from vertex 0 and doesn't stop at the target.
        boost::breadth_first_search(
            graph, boost::vertex(0, graph),
            boost::visitor(boost::make_bfs_visitor(boost::record_distances(distance.data(), boost::on_tree_edge()))));
        // Vertex 143 is 11 + 12 * 11, the far corner.
        benchmark::DoNotOptimize(distance[143]);
    }
}
BENCHMARK(BM_boost_path);

// A hover while a ball is selected: the path to the cell and the lines it would make.
void BM_lines_hover(benchmark::State& state) {
    LinesGame game({}, 8);
    SeededRandomSource random(7);
    game.restart(random);
    for (int i = 0; i < 15; ++i) {
        game.finish_move(Cell(-1, -1), random);
    }
    // Ends up as the last ball in row order, while every cell without a ball becomes a target,
    // whether it can be reached or not.
    Cell from(-1, -1);
    std::vector<Cell> targets;
    for (int32_t i = 0; i < 144; ++i) {
        const Cell c(i % 12, i / 12);
        if (game.board().value(c) > 0) {
            from = c;
        } else {
            targets.push_back(c);
        }
    }
    size_t next = 0;
    for (auto _ : state) {
        // Walks through the targets in turn and starts again at the end, which needs at least one
        // free cell.
        const Cell to = targets[next++ % targets.size()];
        benchmark::DoNotOptimize(game.path_for(from, to));
        benchmark::DoNotOptimize(game.preview_lines(from, to));
    }
}
BENCHMARK(BM_lines_hover);

void BM_update_groups(benchmark::State& state) {
    RemoveEmGame game;
    SeededRandomSource random(11);
    game.new_game(random);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.update_groups());
    }
}
BENCHMARK(BM_update_groups);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_ours_path");
    const auto boost_time = reporter.times.find("BM_boost_path");
    // A benchmark filter can leave out either side, and then no ratio is printed. Below 1 means
    // that our search took less time.
    if (ours != reporter.times.end() && boost_time != reporter.times.end() && boost_time->second > 0) {
        std::printf("path: ours / boost = %.2f\n", ours->second / boost_time->second);
    }
    benchmark::Shutdown();
    return 0;
}
