// City scenery: the depth sort of a full city, walker routes over a road
// lattice, and one frame of scenery updates (walkers, birds, sort); the drawn
// frame is in city_frame.cpp.
#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "kx/system_tools/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace kx::cells_game;
using kx::mathematics::Vector2f;

// Disjoint footprints of 1 x 1 to 3 x 3 packed on a square grid, then walkers as points.
std::vector<std::shared_ptr<CityItemLayer>> make_items(size_t buildings, size_t walkers) {
    const int size = 60;
    std::vector<std::vector<bool>> taken(size, std::vector<bool>(size, false));
    std::vector<std::shared_ptr<CityItemLayer>> items;
    std::mt19937 random(5);
    const float c = kCityCellLength;
    // The cap on attempts ends the loop even when no more footprints fit, so fewer buildings than
    // asked for may come back. The items counter of the benchmarks shows the real number.
    for (int attempt = 0; attempt < 200000 && items.size() < buildings; ++attempt) {
        const int w = 1 + static_cast<int>(random() % 3), h = 1 + static_cast<int>(random() % 3);
        // The remainder keeps the footprint on the grid: for w = 3, x is at most 56, so the
        // highest column used is 58.
        const int x = static_cast<int>(random() % (size - w)), y = static_cast<int>(random() % (size - h));
        bool free = true;
        for (int i = x; i < x + w && free; ++i)
            for (int j = y; j < y + h && free; ++j) free = !taken[i][j];
        if (!free) continue;
        // Cells are marked only after the whole footprint was found free. Marking during the test
        // would leave cells taken by a building that was then refused.
        for (int i = x; i < x + w; ++i)
            for (int j = y; j < y + h; ++j) taken[i][j] = true;
        auto layer = std::make_shared<CityItemLayer>("building", nullptr);
        // The two corners are relative to the centre of cell (x, y), hence the halves. A width of
        // 3 runs from -0.5 to 2.5 cells, and a width of 1 from -0.5 to 0.5.
        layer->set_position({(w - 0.5f) * c, (h - 0.5f) * c}, {-0.5f * c, -0.5f * c}, city_cell_position(x, y));
        items.push_back(layer);
    }
    for (size_t i = 0; i < walkers; ++i) {
        auto layer = std::make_shared<CityItemLayer>("walker", nullptr);
        // Empty corners make the walker a point. The taken grid is not asked, so walkers may stand
        // inside a footprint or share a cell.
        layer->set_position({}, {}, city_cell_position(static_cast<int>(random() % size), static_cast<int>(random() % size)));
        items.push_back(layer);
    }
    return items;
}

void BM_CityDepthSort(benchmark::State& state) {
    ZOrderingControlsContainer container("z_orderer", nullptr);
    for (const auto& item : make_items(static_cast<size_t>(state.range(0)), 30)) container.add_item(item);
    // Nothing moves between the passes, so each one sorts the same set of items.
    for (auto _ : state) container.sort_items();
    state.counters["items"] = static_cast<double>(container.items().size());
}
// The argument counts buildings only. With the 30 walkers the sorts cover 80, 230 and 630 items,
// provided all the footprints found room.
BENCHMARK(BM_CityDepthSort)->Arg(50)->Arg(200)->Arg(600);

// The most buildings a save may hold: one on every cell of the 60 x 60 grid,
// with walkers. Aim: one frame's sort under 8 ms, half a 60 Hz frame, so the
// rest of the city's frame still fits (about 7 ms here; 14 ms while emitting
// erased each entry from the front of a vector).
void BM_CityDepthSortFullGrid(benchmark::State& state) {
    ZOrderingControlsContainer container("z_orderer", nullptr);
    const float c = kCityCellLength;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            auto layer = std::make_shared<CityItemLayer>("building", nullptr);
            // The same corners that make_items gives a 1 x 1 building, so neighbouring footprints
            // touch without overlapping.
            layer->set_position({0.5f * c, 0.5f * c}, {-0.5f * c, -0.5f * c}, city_cell_position(x, y));
            container.add_item(layer);
        }
    }
    // Asking for 0 buildings skips the packing loop and yields only the walkers, for 3600 + 30 =
    // 3630 items in all.
    for (const auto& item : make_items(0, 30)) container.add_item(item);
    for (auto _ : state) container.sort_items();
    state.counters["items"] = static_cast<double>(container.items().size());
}
BENCHMARK(BM_CityDepthSortFullGrid)->Unit(benchmark::kMillisecond);

// A square road net for the walkers: n x n crossings, 4 cells apart, stored row by row so that
// crossing (x, y) has index y * n + x. Roads that meet share the same point object, which is what
// makes the net connected.
struct Lattice {
    std::vector<std::shared_ptr<RoadConnectionPoint>> points;
    std::vector<std::unique_ptr<Road>> roads;
    explicit Lattice(int n) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                points.push_back(std::make_shared<RoadConnectionPoint>(city_cell_position(x * 4, y * 4)));
        // Takes indices into points, so all the points must exist before the first call.
        auto join = [&](int a, int b) {
            roads.push_back(std::make_unique<Road>(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)],
                                                   kx::mathematics::Vector2l(), kx::mathematics::Vector2l(), false));
        };
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Each crossing is joined only to its right and lower neighbour, so no road is
                // made twice, and the tests stop at the edge. For n = 12 this gives 2 * 12 * 11 =
                // 264 roads between 144 points.
                if (x + 1 < n) join(y * n + x, y * n + x + 1);
                if (y + 1 < n) join(y * n + x, (y + 1) * n + x);
            }
    }
};

void BM_WalkerRoute(benchmark::State& state) {
    Lattice lattice(12);
    // Seeds the shared generator before any route is drawn, so that runs can be compared with each
    // other.
    kx::system_tools::seed_random(3);
    CityHuman walker(nullptr);
    for (auto _ : state) {
        // From one corner of the net to the opposite one, with the same walker planning again each
        // time. The points go in as bare pointers, so the lattice has to stay alive.
        walker.walk_random_route(nullptr, lattice.points.front().get(), lattice.points.back().get());
        benchmark::DoNotOptimize(walker.keys.data());
    }
}
BENCHMARK(BM_WalkerRoute)->Unit(benchmark::kMicrosecond);

// Without drawing: the scenery's own share of a frame (walkers walking, birds, the sort).
void BM_CitySceneryUpdate(benchmark::State& state) {
    Lattice lattice(12);
    kx::system_tools::seed_random(3);
    ZOrderingControlsContainer container("z_orderer", nullptr);
    for (const auto& item : make_items(200, 0)) container.add_item(item);
    std::vector<std::shared_ptr<CityHuman>> walkers;
    std::mt19937 random(9);
    // Draws both ends of a route independently, so they may be the same crossing. It captures the
    // lattice and the generator by reference and is used both for the setup and inside the timed
    // loop.
    auto plan = [&](CityHuman& walker) {
        const auto& from = lattice.points[random() % lattice.points.size()];
        const auto& to = lattice.points[random() % lattice.points.size()];
        walker.walk_random_route(nullptr, from.get(), to.get());
    };
    for (int i = 0; i < 30; ++i) {
        auto walker = std::make_shared<CityHuman>(nullptr);
        walker->orientations.resize(4);
        // Each of the four orientations gets a layer of its own, before the walker joins the
        // container.
        for (auto& o : walker->orientations) o.diffuse = std::make_shared<CityItemLayer>("walker", nullptr);
        plan(*walker);
        walker->add_to_containers(&container, nullptr);
        walkers.push_back(walker);
    }
    BirdsControl birds({1024, 768}, nullptr);
    for (auto _ : state) {
        for (const auto& walker : walkers) {
            walker->update(1.0f / 240.0f);
            // No keys left means that the route has been walked. Planning a new one at once keeps
            // all 30 walkers busy however long the benchmark runs, and the cost of planning counts
            // as part of the frame.
            if (walker->keys.empty()) plan(*walker);
            if (walker->pending) {
                // Taken out before being added again, since a second add alone would come on top
                // of the layers already there.
                walker->remove_from_containers(&container);
                walker->add_to_containers(&container, nullptr);
            }
        }
        birds.update(1.0f / 240.0f);
        // Runs last, so that the sort works on the positions the walkers have reached in this
        // frame.
        container.update(1.0f / 240.0f);
    }
    state.counters["items"] = static_cast<double>(container.items().size());
}
BENCHMARK(BM_CitySceneryUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
