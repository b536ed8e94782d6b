// The city screen's window-free work on a full 60 x 60 city: one road edit
// (lay, merge, store, tile keys of every road cell), the placement test of
// one cell and of the whole grid, the loop test and graph rebuilds.
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityRoadGraph.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace kx::cells_game;
using Cell = kx::mathematics::Vector2l;

std::unique_ptr<City> lattice_city() {
    // One building kind with two orientations that differ in their bind offset, (0, 1) or (1, 0).
    // The placement benchmark thus has to try roads on two different sides of a cell.
    const std::string text =
        "<city><common peoples='10' trees='4'/><humans/><special_humans/><traders/>"
        "<buildings><b name='cottage' group='group_0'/></buildings><human_descs/><special_human_descs/>"
        "<trader_descs/><building_descs><cottage orientations='2'><level_0/>"
        "<orientation_0><bind x='0' y='1'/></orientation_0><orientation_1><bind x='1' y='0'/></orientation_1>"
        "</cottage></building_descs></city>";
    auto city = std::make_unique<City>(std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(text)));
    // This graph lives only until the function returns. What remains is what its edits stored in
    // the city, from which each benchmark fills a graph of its own by rebuilding.
    CityRoadGraph graph(*city);
    // A lattice of roads every sixth row and column, laid as the player lays them.
    for (int32_t i = 0; i < 60; i += 6) {
        // Ten full rows, at y = 0, 6 and so on up to 54. finish_edit closes each segment before
        // the next is laid, here and for the columns.
        graph.add_road_segment({0, i}, {59, i}, false, true);
        graph.finish_edit();
    }
    for (int32_t i = 3; i < 60; i += 6) {
        // Each column is laid as nine pieces from one row to the next. The bound of 54 makes the
        // last piece run from 48 to 54, so it ends on the last row and does not stick out below
        // it.
        for (int32_t y = 0; y < 54; y += 6) {
            graph.add_road_segment({i, y}, {i, y + 6}, false, true);
            graph.finish_edit();
        }
    }
    return city;
}

void BM_RoadEdit(benchmark::State& state) {
    auto city = lattice_city();
    CityRoadGraph graph(*city);
    // The graph object is new, so the stored roads are loaded before the first edit, outside the
    // timed loop.
    graph.rebuild_road_graph();
    size_t keys = 0;
    for (auto _ : state) {
        // Lay a dead end and take it away again: two edits per iteration.
        graph.add_road_segment({1, 0}, {1, 2}, false, true);
        // The stub starts on the row at y = 0, and x = 1 is not one of the columns 3, 9, 15 and so
        // on, so its other end stays open. The edit is finished before the tile keys are read.
        graph.finish_edit();
        for (int32_t y = 0; y < 60; ++y) {
            for (int32_t x = 0; x < 60; ++x) {
                if (graph.is_road_cell(x, y)) {
                    // Adding up the key lengths gives the keys a use, and the sum is handed to the
                    // library after the loop, so the work cannot be dropped.
                    keys += graph.road_tile_key(x, y).size();
                }
            }
        }
        // The road is looked up by the open end of the stub, a cell that no lattice road covers.
        // Removing it brings the lattice back, so each iteration makes the same edit.
        graph.remove_road(graph.road_covering({1, 2}));
    }
    benchmark::DoNotOptimize(keys);
    state.counters["segments"] = static_cast<double>(graph.roads().size());
}
BENCHMARK(BM_RoadEdit)->Unit(benchmark::kMicrosecond);

void BM_PlacementHitTest(benchmark::State& state) {
    auto city = lattice_city();
    CityBuildRules rules(*city);
    SeededRandomSource random(3);
    const BuildingDescription& kind = *city->building_description_by_name("cottage").description;
    const bool whole_grid = state.range(0) != 0;
    int32_t fitting = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter tells how many cells fit in one pass and does not
        // grow with the iterations.
        fitting = 0;
        if (whole_grid) {
            for (int32_t x = 0; x < 60; ++x) {
                for (int32_t y = 0; y < 60; ++y) {
                    // A negative result means that no orientation fits. The comparison adds 1 for
                    // a cell that fits and 0 for one that does not.
                    fitting += rules.fitting_orientation(kind, {x, y}, random) >= 0;
                }
            }
        } else {
            // A cell just above a road: (10, 5) plus the bind offset (0, 1) is (10, 6), on the row
            // at y = 6, while (11, 5) for the other orientation lies on no road.
            fitting += rules.fitting_orientation(kind, {10, 5}, random) >= 0;
        }
        benchmark::DoNotOptimize(fitting);
    }
    state.counters["fitting_cells"] = fitting;
}
BENCHMARK(BM_PlacementHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RemovableRoads(benchmark::State& state) {
    auto city = lattice_city();
    CityRoadGraph graph(*city);
    graph.rebuild_road_graph();
    size_t removable = 0;
    for (auto _ : state) {
        // Starts again from zero so that the counter holds the result of a single pass over the
        // roads.
        removable = 0;
        for (const auto& road : graph.roads()) {
            removable += graph.is_removable(*road) ? 1 : 0;
        }
        benchmark::DoNotOptimize(removable);
    }
    state.counters["removable"] = static_cast<double>(removable);
    state.counters["segments"] = static_cast<double>(graph.roads().size());
}
BENCHMARK(BM_RemovableRoads)->Unit(benchmark::kMicrosecond);

void BM_RebuildRoadGraph(benchmark::State& state) {
    auto city = lattice_city();
    CityRoadGraph graph(*city);
    for (auto _ : state) {
        // No road is edited between the passes, so this times a repeated rebuild of the same
        // lattice.
        graph.rebuild_road_graph();
    }
    state.counters["segments"] = static_cast<double>(graph.roads().size());
}
BENCHMARK(BM_RebuildRoadGraph)->Unit(benchmark::kMicrosecond);

// A damaged save at the loader's cap: as many straight records as the grid
// has cells, of any length, crossing and overlapping. Goal: under 5 ms.
void BM_RebuildRoadGraphAtTheRecordCap(benchmark::State& state) {
    auto city = lattice_city();
    SeededRandomSource random(7);
    std::vector<CityRoadRecord> records;
    // Gives 0 to n - 1 for a draw that is not negative, so next(60) always names a row or column
    // of the grid.
    const auto next = [&random](int32_t n) { return random.next() % n; };
    while (records.size() < 3600) {
        const int32_t line = next(60);
        const int32_t from = next(60);
        const int32_t to = next(60);
        // line is the fixed coordinate, and the coin toss decides whether it is a row or a column.
        // from and to are drawn independently, so a record may run backwards or cover a single
        // cell.
        if (next(2) == 0) records.push_back({from, line, to, line, false});
        else records.push_back({line, from, line, to, false});
    }
    CityRoadGraph graph(*city);
    for (auto _ : state) {
        state.PauseTiming();
        // The same 3600 records are put back before each rebuild, so no pass starts from what the
        // previous one left in the city. This happens with the clock stopped, and it also replaces
        // the lattice the city was made with.
        city->clear_road_records();
        for (const CityRoadRecord& r : records) city->add_road({r.start_x, r.start_y}, {r.end_x, r.end_y}, r.is_base);
        state.ResumeTiming();
        graph.rebuild_road_graph();
    }
    // Counts the roads in the graph after the last rebuild, which need not equal the number of
    // records put in.
    state.counters["segments"] = static_cast<double>(graph.roads().size());
}
BENCHMARK(BM_RebuildRoadGraphAtTheRecordCap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
