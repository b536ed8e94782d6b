/*
 * Checks the graph that connects road segments at shared points against the city's list of road
 * records and its grid of road cells. Segments are laid and removed through the graph, and the
 * three views have to agree after an edit. Small hand-drawn layouts cover splitting, merging,
 * joining, tile keys and where a road may start, end or be removed; seeded random runs repeat the
 * comparison over long series of edits and over overlapping records. The last tests bound the work
 * of a rebuild and the number of records an edit stores.
 */
#include "../city_model/support/city_fixtures.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_screen/CityRoadGraph.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#ifndef KX_ROAD_SEEDS
// Number of seeds for each of the two property tests; a build can define its own value for a
// longer or shorter run.
#define KX_ROAD_SEEDS 20
#endif

namespace kx {
namespace cells_game {
namespace {

using Cell = mathematics::Vector2l;
using Span = std::tuple<int32_t, int32_t, int32_t, int32_t, bool>;

// Lists the segments in the graph's own order and direction. Comparing such lists is therefore
// strict: the same roads in another order, or with start and end exchanged, count as different.
std::vector<Span> segment_spans(const CityRoadGraph& graph) {
    std::vector<Span> spans;
    for (const auto& road : graph.roads()) {
        spans.emplace_back(road->start_cell.x, road->start_cell.y, road->end_cell.x, road->end_cell.y,
                           road->is_base);
    }
    return spans;
}

// Gives the city's stored records in the same form as segment_spans, so that the two lists can be
// compared directly.
std::vector<Span> record_spans(const City& city) {
    std::vector<Span> spans;
    for (const CityRoadRecord& record : city.roads()) {
        spans.emplace_back(record.start_x, record.start_y, record.end_x, record.end_y, record.is_base);
    }
    return spans;
}

struct RoadGraphTest : ::testing::Test {
    // Has to stay declared before graph, which is constructed from it; members are initialised in
    // the order of their declaration.
    std::unique_ptr<City> city = test::make_city(test::CityText());
    CityRoadGraph graph{*city};

    CityMap& grid() { return *city->grid(); }
    // A road laid the way the player lays one.
    void lay(Cell start, Cell end) {
        graph.add_road_segment(start, end, false, true);
        graph.finish_edit();
    }
    // Lays a base road without joining it to neighbouring ends, the opposite of lay in both flags.
    void base(Cell start, Cell end) {
        graph.add_road_segment(start, end, true, false);
        graph.finish_edit();
    }
};

// The two halves take the place of the split road in the list and the new road comes after them.
// The shared point then has three neighbours: (2, 5), (8, 5) and (5, 2).
TEST_F(RoadGraphTest, AnEndInsideARoadSplitsIt) {
    lay({2, 5}, {8, 5});
    EXPECT_EQ(graph.point_at({5, 5}), nullptr) << "no point in the middle of a segment";
    lay({5, 2}, {5, 5});
    EXPECT_EQ(segment_spans(graph),
              (std::vector<Span>{{2, 5, 5, 5, false}, {5, 5, 8, 5, false}, {5, 2, 5, 5, false}}));
    EXPECT_EQ(record_spans(*city), segment_spans(graph));
    ASSERT_NE(graph.point_at({5, 5}), nullptr);
    EXPECT_EQ(graph.point_at({5, 5})->neighbours.size(), 3u);
}

// Two segments in line become one only if they are of the same kind and meet in a point that
// nothing else needs. A turn, a change from base to ordinary, an entrance or a third road at that
// point keeps them apart.
TEST_F(RoadGraphTest, StraightContinuationsMergeUnlessTheyMustNot) {
    struct Case {
        const char* name;
        std::function<void(RoadGraphTest&)> build;
        std::vector<Span> expected;
    };
    const std::vector<Case> cases = {
        {"straight in two pieces", [](RoadGraphTest& t) { t.lay({0, 3}, {4, 3}); t.lay({4, 3}, {8, 3}); },
         {{0, 3, 8, 3, false}}},
        {"L shape", [](RoadGraphTest& t) { t.lay({0, 3}, {4, 3}); t.lay({4, 3}, {4, 7}); },
         {{0, 3, 4, 3, false}, {4, 3, 4, 7, false}}},
        {"base then ordinary", [](RoadGraphTest& t) { t.base({0, 3}, {4, 3}); t.lay({4, 3}, {8, 3}); },
         {{0, 3, 4, 3, true}, {4, 3, 8, 3, false}}},
        {"entrance in between",
         [](RoadGraphTest& t) {
             t.lay({0, 3}, {4, 3});
             // The entrance has to be marked before the second piece is laid, because that lay
             // already merges straight continuations and the point at (4, 3) would be gone.
             t.graph.add_entrance_point(t.graph.connection_point_at({4, 3}, false));
             t.lay({4, 3}, {8, 3});
         },
         {{0, 3, 4, 3, false}, {4, 3, 8, 3, false}}},
        {"three ways", [](RoadGraphTest& t) { t.lay({0, 3}, {8, 3}); t.lay({4, 3}, {4, 0}); },
         {{0, 3, 4, 3, false}, {4, 3, 8, 3, false}, {4, 3, 4, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh city and graph per case.
        struct Local : RoadGraphTest {
            // The base test class leaves TestBody pure virtual, so a fixture made by hand needs a
            // body to be instantiable. The city and graph are set up by member initialisers, so
            // constructing the object is enough.
            void TestBody() override {}
        } local;
        c.build(local);
        EXPECT_EQ(segment_spans(local.graph), c.expected);
        EXPECT_EQ(record_spans(*local.city), c.expected);
    }
}

TEST_F(RoadGraphTest, JoiningLinksNeighbourEndsButNotMiddles) {
    lay({0, 0}, {0, 4});
    lay({3, 0}, {3, 6});
    // (1, 4) touches the end (0, 4); (2, 3) touches the middle of the second road.
    graph.add_road_segment({1, 4}, {1, 8}, false, true);
    // A road of a single cell, beside (3, 3) in the middle of the second road. Neither this call
    // nor the one before is followed by finish_edit, and the records still have to match the
    // segments below.
    graph.add_road_segment({2, 3}, {2, 3}, false, true);
    const auto spans = segment_spans(graph);
    // Joining adds a one-cell segment of its own from the new end to the neighbouring end, instead
    // of lengthening the new road.
    EXPECT_NE(std::find(spans.begin(), spans.end(), Span{1, 4, 0, 4, false}), spans.end());
    for (const Span& span : spans) {
        EXPECT_FALSE(std::get<0>(span) == 2 && std::get<2>(span) == 3) << "no link to a road's middle";
    }
    EXPECT_EQ(record_spans(*city), spans);
}

// The key is a sum over the four neighbours that are road: down 1, up 2, left 4, right 8. Cell (1,
// 0) has road left and right, 4 + 8 = 12. Cell (1, 1) is no road itself and still gets 2 + 4 = 6
// from the roads above and to its left. Neighbours outside the grid add nothing.
TEST_F(RoadGraphTest, TileKeysCountNeighbourRoadsAndNotTheOutside) {
    lay({0, 0}, {3, 0});
    lay({0, 0}, {0, 2});
    struct Case {
        int32_t x, y;
        const char* key;
    } cases[] = {{0, 0, "9"}, {1, 0, "12"}, {3, 0, "4"}, {0, 2, "2"}, {0, 1, "3"}, {59, 59, "0"}, {1, 1, "6"}};
    for (const Case& c : cases) {
        EXPECT_EQ(graph.road_tile_key(c.x, c.y), c.key) << c.x << "," << c.y;
    }
}

// The branches split the base road and one another, so the records hold pieces made by splitting.
// A rebuild must return these in the same order, with direction and base flag kept, and leave the
// records as they were.
TEST_F(RoadGraphTest, StoredRecordsRebuildTheSameSegments) {
    base({0, 10}, {20, 10});
    lay({5, 10}, {5, 2});
    lay({5, 2}, {12, 2});
    lay({12, 2}, {12, 10});
    lay({8, 2}, {8, 0});
    const auto before = segment_spans(graph);
    graph.rebuild_road_graph();
    EXPECT_EQ(segment_spans(graph), before);
    EXPECT_EQ(record_spans(*city), before);
}

// A way is offered when the next cell lies on the grid, is no road and has no road on either side
// of the direction of travel. From (20, 21) the step right reaches (21, 21), with roads above and
// below, so only left remains. The cell asked about need not be a road.
TEST_F(RoadGraphTest, StartMasksOfferFreeWaysThatTouchNoParallelRoad) {
    lay({0, 0}, {5, 0});
    lay({59, 10}, {59, 20});
    lay({20, 20}, {30, 20});
    lay({20, 22}, {30, 22});
    struct Case {
        Cell cell;
        uint32_t mask;
    } cases[] = {
        {{0, 0}, CityRoadGraph::kDown},                          // row 0: no up, left is outside
        {{5, 0}, CityRoadGraph::kDown | CityRoadGraph::kRight},  // end of the road
        {{3, 0}, CityRoadGraph::kDown},
        {{59, 15}, CityRoadGraph::kLeft},                        // right edge
        {{59, 10}, CityRoadGraph::kLeft | CityRoadGraph::kUp},
        {{25, 20}, CityRoadGraph::kUp | CityRoadGraph::kDown},   // a road ahead is no road beside
        {{20, 20}, CityRoadGraph::kUp | CityRoadGraph::kDown | CityRoadGraph::kLeft},
        {{20, 21}, CityRoadGraph::kLeft},                        // right runs between two roads
        {{4, 1}, CityRoadGraph::kDown},                          // left and right run along the road above
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graph.start_road_mask(c.cell), c.mask) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(RoadGraphTest, EndWalksStopAtRoadsTheEdgeAndRoadsAlongside) {
    // The first road is where the walks begin, the second is one to run into, and the third lies
    // one row below the walk to the left, so that it ends up alongside.
    lay({10, 5}, {10, 20});
    lay({14, 0}, {14, 2});
    lay({2, 9}, {6, 9});
    // From (10, 8) to the left: (9..7, 8) free; (6, 8) has (6, 9) beside it: last marker there.
    auto left = graph.end_road_cells({10, 8}, CityRoadGraph::kLeft);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.back().cell, Cell(6, 8));
    EXPECT_TRUE(left.back().horizontal);
    EXPECT_EQ(left.size(), 4u);
    // To the right until the grid edge, last marker on the last cell.
    auto right = graph.end_road_cells({10, 19}, CityRoadGraph::kRight);
    // Columns 11 to 59 make 49 markers; the start cell itself is not among them.
    ASSERT_EQ(right.size(), 49u);
    EXPECT_EQ(right.back().cell, Cell(59, 19));
    // Upwards from (10, 5): (10, 4..0) up to the edge.
    auto up = graph.end_road_cells({10, 5}, CityRoadGraph::kUp);
    EXPECT_EQ(up.back().cell, Cell(10, 0));
    EXPECT_FALSE(up.back().horizontal);
    // A walk meeting a road cell ends on it; laying it splits that road.
    auto met = graph.end_road_cells({10, 12}, CityRoadGraph::kRight);
    EXPECT_EQ(met.back().cell, Cell(59, 12));
    auto onto = graph.end_road_cells({10, 1}, CityRoadGraph::kRight);
    ASSERT_FALSE(onto.empty());
    EXPECT_EQ(onto.back().cell, Cell(14, 1)) << "the road met is the last marker";
    const Cell joined = onto.back().cell;
    // Changes the graph for the rest of the test. Row 8 is not touched by it, so left.size() still
    // fits the combined walk below.
    lay({10, 1}, joined);
    EXPECT_EQ(graph.point_at({14, 1})->neighbours.size(), 3u) << "laying it splits the road met";
    // Order: left, up, right, down.
    auto all = graph.end_road_cells({10, 8}, CityRoadGraph::kLeft | CityRoadGraph::kRight);
    EXPECT_EQ(all.front().cell, Cell(9, 8));
    EXPECT_EQ(all[left.size()].cell, Cell(11, 8));
}

TEST_F(RoadGraphTest, AnExclusiveCellOffersOneStartAtMost) {
    lay({2, 2}, {2, 9});
    // The cell (-1, -1) stands for no exclusive cell, and starts along the whole network are
    // offered. A cell on the grid restricts the answer to itself.
    EXPECT_GT(graph.start_road_cells({-1, -1}).size(), 1u);
    auto only = graph.start_road_cells({2, 5});
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].first, Cell(2, 5));
    EXPECT_TRUE(graph.start_road_cells({7, 7}).empty()) << "not a road cell";
}

TEST_F(RoadGraphTest, RemovalOffersDeadEndsAndLoopsAndKeepsSharedEnds) {
    // A square loop with a tail.
    lay({0, 0}, {6, 0});
    lay({6, 0}, {6, 6});
    lay({6, 6}, {0, 6});
    lay({0, 6}, {0, 0});
    lay({6, 3}, {10, 3});
    std::vector<bool> removable;
    // The tail splits the right side of the square, so there are six segments here. All answers
    // are collected before the first removal changes the graph.
    for (const auto& road : graph.roads()) {
        removable.push_back(graph.is_removable(*road));
    }
    for (size_t i = 0; i < graph.roads().size(); ++i) {
        EXPECT_TRUE(removable[i]) << i << ": every segment is on the loop or a dead end";
    }
    // Remove the tail: its shared end (6, 3) stays a road cell.
    auto tail = graph.road_covering({8, 3});
    ASSERT_TRUE(graph.remove_road(tail));
    EXPECT_EQ(grid().at(6, 3), CityMap::kRoad);
    EXPECT_EQ(grid().at(7, 3), CityMap::kFreeLand);
    EXPECT_FALSE(graph.remove_road(tail)) << "a second answer for the same segment does nothing";
    EXPECT_EQ(record_spans(*city), segment_spans(graph));
    // Open the loop: a U of three segments whose arms are dead ends.
    ASSERT_TRUE(graph.remove_road(graph.road_covering({3, 6})));
    ASSERT_EQ(graph.roads().size(), 3u);
    EXPECT_TRUE(graph.is_removable(*graph.road_covering({0, 3})));
    EXPECT_TRUE(graph.is_removable(*graph.road_covering({6, 3})));
    // Both ends of the top lead on to an arm and no loop is left, so taking it out would separate
    // the arms. Once the left arm is gone, its end (0, 0) is free and it may go.
    EXPECT_FALSE(graph.is_removable(*graph.road_covering({3, 0}))) << "removing it would cut the network";
    ASSERT_TRUE(graph.remove_road(graph.road_covering({0, 3})));
    EXPECT_TRUE(graph.is_removable(*graph.road_covering({3, 0}))) << "a dead end now";
}

TEST_F(RoadGraphTest, ShortSegmentsOnALoopStayAndEntrancesAreNoDeadEnds) {
    lay({0, 0}, {4, 0});
    lay({4, 0}, {4, 4});
    lay({4, 4}, {0, 4});
    lay({0, 4}, {0, 0});
    // A one-cell link between two parallel runs on the loop: (2, 0) to (2, 1) and on.
    lay({2, 0}, {2, 3});
    lay({2, 3}, {2, 4});
    auto one_cell = graph.road_covering({2, 3});
    ASSERT_NE(one_cell, nullptr);
    for (const auto& road : graph.roads()) {
        const auto& a = road->start_cell;
        const auto& b = road->end_cell;
        if (std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1) {
            EXPECT_FALSE(graph.is_removable(*road)) << "a one-cell segment on a loop";
        }
    }
    // A one-cell dead end is removable, unless its end is an entrance.
    lay({4, 2}, {5, 2});
    // The stub leaves the right side of the loop at (4, 2) and ends free at (5, 2).
    auto stub = graph.road_covering({5, 2});
    EXPECT_TRUE(graph.is_removable(*stub));
    // An entrance counts as a use of the point, so the segment leading to it is no longer a dead
    // end.
    graph.add_entrance_point(stub->end_point);
    EXPECT_FALSE(graph.is_removable(*stub));
    // Only the free end is listed, since (4, 2) also belongs to the loop and has to stay a road.
    EXPECT_EQ(graph.removal_cells(*stub), (std::vector<Cell>{{5, 2}}));
}

// The search the linear test replaces, as a reference.
bool reference_loop_search(const RoadConnectionPoint* target, const RoadConnectionPoint* current,
                           std::vector<const RoadConnectionPoint*>& path, int depth) {
    for (const RoadConnectionPoint* n : current->neighbours) {
        // Coming back to the target counts only from depth 3, that is after at least four steps. A
        // square target, a, b, c, target qualifies; a triangle is back at depth 2 and does not.
        if (depth >= 3 && n == target) {
            return true;
        }
        // The current point enters the path only after this check, so a point that is its own
        // neighbour can be stepped onto once more, which adds one to the depth. A triangle with
        // such a point therefore does count as a loop.
        if (std::find(path.begin(), path.end(), n) == path.end()) {
            path.push_back(current);
            const bool found = reference_loop_search(target, n, path, depth + 1);
            path.pop_back();
            if (found) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(RoadGraphTest, PointOnLoopAnswersAsThePathSearchOnSmallGraphs) {
    int on_loop = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        SeededRandomSource random(seed);
        // Two to seven points keep the reference affordable, since it tries every path and its
        // cost grows very fast with the number of points.
        const int nodes = 2 + random.next() % 6;
        std::vector<std::shared_ptr<RoadConnectionPoint>> points;
        for (int i = 0; i < nodes; ++i) {
            points.push_back(std::make_shared<RoadConnectionPoint>());
        }
        std::vector<std::unique_ptr<Road>> roads;
        const int edges = random.next() % (nodes * 2);
        for (int i = 0; i < edges; ++i) {
            // Self-loops and doubled segments included.
            const int a = random.next() % nodes;
            const int b = random.next() % 5 == 0 ? a : random.next() % nodes;
            // Constructing the roads is the only thing here that links the points as neighbours.
            // The cells are all (0, 0) because the question depends on the links alone.
            roads.push_back(std::make_unique<Road>(points[a], points[b], Cell(0, 0), Cell(0, 0), false));
        }
        for (const auto& point : points) {
            std::vector<const RoadConnectionPoint*> path;
            const bool expected = reference_loop_search(point.get(), point.get(), path, 0);
            // These points do not belong to the fixture's graph; the answer has to come from
            // following neighbours from the given point.
            EXPECT_EQ(graph.point_on_loop(point.get()), expected);
            on_loop += expected ? 1 : 0;
        }
    }
    // Guards against a hollow pass: if no graph held a loop, a function that answered false
    // throughout would agree with the reference.
    EXPECT_GT(on_loop, 100) << "the graphs hold loops";
}

// Every edit keeps the records equal to the segments and the road cells equal
// to the records' cells; storing and rebuilding changes nothing.
TEST(RoadGraphProperty, RandomLaysAndRemovalsKeepRecordsCellsAndRebuildsInStep) {
    for (uint32_t seed = 1; seed <= KX_ROAD_SEEDS; ++seed) {
        SCOPED_TRACE(seed);
        SeededRandomSource random(seed);
        auto city = test::make_city(test::CityText());
        CityRoadGraph graph(*city);
        // A base road across the whole width gives the first step cells to start from.
        graph.add_road_segment({0, 30}, {59, 30}, true, false);
        graph.finish_edit();
        int lays = 0;
        int removals = 0;
        for (int step = 0; step < 120; ++step) {
            // Two steps in three lay a road, so the network tends to grow and there is something
            // to remove. A step that finds nothing to do skips the checks, as nothing has changed.
            if (random.next() % 3 != 0) {
                const auto starts = graph.start_road_cells({-1, -1});
                if (starts.empty()) {
                    continue;
                }
                const auto& start = starts[static_cast<size_t>(random.next()) % starts.size()];
                const auto ends = graph.end_road_cells(start.first, start.second);
                // A start is listed together with the mask of its open ways, so a walk along that
                // mask must reach at least one cell.
                ASSERT_FALSE(ends.empty());
                const Cell end = ends[static_cast<size_t>(random.next()) % ends.size()].cell;
                graph.add_road_segment(start.first, end, false, true);
                graph.finish_edit();
                ++lays;
            } else {
                std::vector<CityRoadGraph::Segment> removable;
                for (const auto& road : graph.roads()) {
                    if (graph.is_removable(*road)) {
                        removable.push_back(road);
                    }
                }
                if (removable.empty()) {
                    continue;
                }
                ASSERT_TRUE(graph.remove_road(removable[static_cast<size_t>(random.next()) % removable.size()]));
                ++removals;
            }
            const auto spans = segment_spans(graph);
            ASSERT_EQ(record_spans(*city), spans) << "step " << step;
            // A set, because segments that meet share their end cell. The comparison with the grid
            // then works both ways: a road cell left behind by a removal fails as surely as one
            // missing after a lay.
            std::set<std::pair<int32_t, int32_t>> covered;
            for (const auto& road : graph.roads()) {
                for_each_rectangle_cell(road->start_cell, road->end_cell,
                                        [&](const Cell& c) { covered.emplace(c.x, c.y); });
            }
            const CityMap& grid = *city->grid();
            for (int32_t y = 0; y < grid.height; ++y) {
                for (int32_t x = 0; x < grid.width; ++x) {
                    ASSERT_EQ(grid.at(x, y) == CityMap::kRoad, covered.count({x, y}) == 1)
                        << "step " << step << " cell " << x << "," << y;
                }
            }
            // The rebuild is mixed into the edits, so the steps after it also show that a rebuilt
            // graph can go on being edited.
            if (step % 10 == 9) {
                graph.rebuild_road_graph();
                ASSERT_EQ(segment_spans(graph), spans) << "step " << step;
            }
        }
        // The walk really edits: both kinds of edit happen often.
        EXPECT_GT(lays, 40);
        EXPECT_GT(removals, 10);
    }
}

// The ends of the segments as ids in order of first appearance: which ends share a point.
std::vector<size_t> shared_ends(const CityRoadGraph& graph) {
    std::map<const RoadConnectionPoint*, size_t> ids;
    std::vector<size_t> ends;
    for (const auto& road : graph.roads()) {
        for (const RoadConnectionPoint* point : {road->start_point.get(), road->end_point.get()})
            ends.push_back(ids.emplace(point, ids.size()).first->second);
    }
    return ends;
}

// A rebuild lays the records as laying them one by one without joining does,
// however a damaged save lets them overlap, cross, repeat or shrink to a cell.
TEST(RoadGraphProperty, RebuildingLaysTheRecordsAsLayingThemOneByOne) {
    for (uint32_t seed = 1; seed <= KX_ROAD_SEEDS; ++seed) {
        SCOPED_TRACE(seed);
        SeededRandomSource random(seed);
        auto laid = test::make_city(test::CityText());
        CityRoadGraph one_by_one(*laid);
        auto saved = test::make_city(test::CityText());
        for (int i = 0; i < 80; ++i) {
            // A 10 x 10 corner, so that the records meet often.
            const auto next = [&random](uint32_t n) { return static_cast<int32_t>(random.next() % n); };
            // Each draw goes into its own variable, because the order in which function arguments
            // are evaluated is not fixed and the seed has to give the same roads everywhere.
            const int32_t line = next(10);
            const int32_t from = next(10);
            const int32_t to = next(10);
            const bool horizontal = next(2) == 0;
            const Cell start = horizontal ? Cell(from, line) : Cell(line, from);
            const Cell end = horizontal ? Cell(to, line) : Cell(line, to);
            const bool is_base = next(4) == 0;
            // The same road goes into both cities: here through the graph, which splits as it
            // goes, and below as a bare record that only the later rebuild works through.
            one_by_one.add_road_segment(start, end, is_base, false);
            saved->add_road(start, end, is_base);
        }
        CityRoadGraph rebuilt(*saved);
        rebuilt.rebuild_road_graph();
        ASSERT_EQ(segment_spans(rebuilt), segment_spans(one_by_one));
        // Segments alone would not show whether the rebuild also brought the city's stored list up
        // to date, nor would coordinates show whether ends that coincide really share one point;
        // hence this comparison and the next.
        EXPECT_EQ(record_spans(*saved), record_spans(*laid));
        EXPECT_EQ(shared_ends(rebuilt), shared_ends(one_by_one));
        EXPECT_GT(rebuilt.roads().size(), 80u) << "ends split earlier records";
    }
}

// A damaged save at the loader's cap: straight records of any length on the
// whole grid, crossing and overlapping, which the rebuild splits into more.
struct DamagedRoadSave : ::testing::Test {
    std::unique_ptr<City> city = test::make_city(test::CityText());

    void SetUp() override {
        SeededRandomSource random(7);
        const auto next = [&random](uint32_t n) { return static_cast<int32_t>(random.next() % n); };
        // Fills the list exactly to the cap. The loop ends only because each add_road makes the
        // list longer, whether or not the road overlaps an earlier one.
        while (city->roads().size() < city->road_record_cap()) {
            const int32_t line = next(60);
            const int32_t from = next(60);
            const int32_t to = next(60);
            if (next(2) == 0) city->add_road({from, line}, {to, line}, false);
            else city->add_road({line, from}, {line, to}, false);
        }
    }
};

// Each segment indexes at most a row of cells and its two ends, and each index
// entry is looked at once when it is passed over and once when it answers; a
// rebuild that searches the segments for every end grows with their square.
TEST_F(DamagedRoadSave, TheRebuildsWorkGrowsWithTheSegmentsNotTheirSquare) {
    CityRoadGraph graph(*city);
    graph.rebuild_road_graph();
    const size_t segments = graph.roads().size();
    ASSERT_GT(segments, city->road_record_cap()) << "ends split earlier records";
    // At most 60 cells and two ends give 62 entries, each looked at twice, and 2 are added on top:
    // 126 visits per segment.
    const size_t per_segment = 2 * (60 + 2) + 2;
    EXPECT_LE(graph.last_rebuild_visits(), per_segment * segments);
    // The lower bound keeps the upper one meaningful, as a counter left at zero would satisfy it
    // without measuring anything.
    EXPECT_GT(graph.last_rebuild_visits(), segments) << "the count follows the rebuild";
}

// What an edit stores, the next load takes back whole.
TEST_F(DamagedRoadSave, AnEditStoresNoMoreRoadsThanALoadTakes) {
    CityRoadGraph graph(*city);
    // Splitting brings the graph above the cap, which the rebuild allows; it is finish_edit that
    // has to cut what is stored.
    graph.rebuild_road_graph();
    {
        // The inner scope ends this capture before the second one begins, so the warnings about
        // dropped segments cannot be mistaken for warnings from the load.
        test::WarningCapture warnings;
        graph.finish_edit();
        EXPECT_FALSE(warnings.warnings.empty()) << "the dropped segments are reported";
    }
    ASSERT_LE(city->roads().size(), city->road_record_cap());
    xml_parser::XMLNode saved("city");
    city->save(saved);
    auto loaded = test::make_city(test::CityText());
    test::WarningCapture warnings;
    loaded->load(saved);
    // Equal lists and no warning together show that the load neither cut nor altered what the edit
    // had stored.
    EXPECT_EQ(record_spans(*loaded), record_spans(*city));
    EXPECT_TRUE(warnings.warnings.empty());
}

} // namespace
} // namespace cells_game
} // namespace kx
