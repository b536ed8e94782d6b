/*
 * Checks how walkers and traders of the city find a way, move along it and choose the picture for
 * their direction. Small road graphs are built by hand, routes are searched between two points,
 * and the chosen route becomes a list of keys that update() walks through in time. Randomness
 * comes from one process-wide generator, so a test that depends on a draw seeds it just before.
 * Expected positions add the walker's own jitter instead of assuming it is zero.
 */
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using Point = std::shared_ptr<RoadConnectionPoint>;

struct Graph {
    std::vector<Point> points;
    std::vector<std::unique_ptr<Road>> roads;

    // The returned pointer stays valid while the vector grows, because the vector holds shared
    // pointers and not the points themselves.
    RoadConnectionPoint* add(float x, float y) {
        points.push_back(std::make_shared<RoadConnectionPoint>(Vector2f(x, y)));
        return points.back().get();
    }
    // Only a Road is constructed here; the graph writes no neighbour links itself and relies on
    // that constructor to connect the two points.
    void join(size_t a, size_t b) { roads.push_back(std::make_unique<Road>(points[a], points[b], mathematics::Vector2l(), mathematics::Vector2l(), false)); }
};

// A walker element with four orientations, each with a picture and a shadow.
std::shared_ptr<xml_parser::XMLNode> walker_element(const char* attributes, int children = 4) {
    // The anchor offset of -10, -40 in each picture reappears in the expected transform of the
    // timing test.
    std::string text = std::string("<w ") + attributes + ">";
    for (int i = 0; i < children; ++i)
        text += "<o><diffuse_layer resource='walk_" + std::to_string(i) + "' x='-10' y='-40'/><shadow_layer resource='s'/></o>";
    return xml_parser::read_xml(text + "</w>");
}

TEST(WalkerRoutes, SmallGraphs) {
    // a - b - c, with a second road a - b and a detour a - d - c.
    Graph g;
    // Only the fourth point, added when three exist, gets y = 100. The points are thus (0, 0),
    // (100, 0), (200, 0) and (100, 100), the last one being the detour.
    for (float x : {0.0f, 100.0f, 200.0f, 100.0f}) g.add(x, x == 100.0f && g.points.size() == 3 ? 100.0f : 0.0f);
    g.join(0, 1);
    g.join(1, 2);
    g.join(0, 1);
    g.join(0, 3);
    g.join(3, 2);
    const auto routes = CityHuman::collect_routes(g.points[0].get(), g.points[2].get());
    // The order of the results matters to the checks below: it follows the order in which the
    // roads were joined, so the detour comes last.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0], (CityHuman::Route{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(routes[1], routes[0]) << "the second road gives a second route";
    EXPECT_EQ(routes[2], (CityHuman::Route{{0, 0}, {100, 100}, {200, 0}}));
    // From a point to itself: none.
    EXPECT_TRUE(CityHuman::collect_routes(g.points[0].get(), g.points[0].get()).empty());
    // Not connected: none, and no shortest route either.
    RoadConnectionPoint alone(Vector2f(5, 5));
    EXPECT_TRUE(CityHuman::collect_routes(g.points[0].get(), &alone).empty());
    EXPECT_TRUE(CityHuman::shortest_route(g.points[0].get(), &alone).empty());
    // Both ways have three points, but the straight one is 200 long and the detour about 283.
    EXPECT_EQ(CityHuman::shortest_route(g.points[0].get(), g.points[2].get()), routes[0]);
}

TEST(WalkerRoutes, TheSearchOnALargeLatticeIsBoundedAndStillFindsAWay) {
    Graph g;
    // A 12 by 12 lattice has 144 points and 264 roads, and far too many ways from corner to corner
    // to list them all.
    const int n = 12;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) g.add(city_cell_position(x * 4, y * 4).x, city_cell_position(x * 4, y * 4).y);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (x + 1 < n) g.join(y * n + x, y * n + x + 1);
            if (y + 1 < n) g.join(y * n + x, (y + 1) * n + x);
        }
    const RoadConnectionPoint* from = g.points.front().get();
    const RoadConnectionPoint* to = g.points.back().get();
    const auto routes = CityHuman::collect_routes(from, to);
    // This is an upper bound only: the search may give up with few routes or none, and the loop
    // then checks just those it found.
    EXPECT_LE(routes.size(), CityHuman::kMaxRoutes);
    for (const auto& route : routes) {
        EXPECT_EQ(route.front(), from->screen_position);
        EXPECT_EQ(route.back(), to->screen_position);
    }
    // The way takes 11 steps across and 11 down, so 22 roads and 23 points.
    EXPECT_EQ(CityHuman::shortest_route(from, to).size(), static_cast<size_t>(2 * n - 1));

    // Whatever the search finds, the walk goes from door to door.
    system_tools::seed_random(7);
    CityHuman walker(nullptr);
    walker.walk_random_route(nullptr, from, to);
    ASSERT_GE(walker.keys.size(), 2u);
    EXPECT_EQ(Vector2f(walker.keys.front().x, walker.keys.front().y), from->screen_position);
    EXPECT_EQ(Vector2f(walker.keys.back().x, walker.keys.back().y), to->screen_position);
}

TEST(Walker, TimingAndOrientation) {
    Graph g;
    g.add(0, 0);
    g.add(80, 0);
    g.add(80, -80);
    g.join(0, 1);
    g.join(1, 2);
    CityHuman walker(nullptr);
    walker.load_description(*walker_element("orientations='4' walk_speed='40' factor='0'"));
    EXPECT_EQ(walker.speed, 40.0f);
    ASSERT_EQ(walker.orientations.size(), 4u);
    int ends = 0;
    walker.walk_random_route([&] { ++ends; }, g.points[0].get(), g.points[2].get());
    ASSERT_EQ(walker.keys.size(), 3u);
    // Two legs of 80 at speed 40 take 2 seconds each.
    EXPECT_FLOAT_EQ(walker.total, 4.0f);

    // Lowered by hand, so that the check further down proves an update raised it again.
    walker.pending = false;
    walker.update(1.0f);
    EXPECT_EQ(walker.orientation, 0);
    const auto& layer = walker.orientations[0].diffuse;
    EXPECT_EQ(layer->anchor, Vector2f(40, 0) + walker.jitter);
    // The picture is drawn at the anchor plus its own x offset: 40 plus the jitter minus 10.
    EXPECT_EQ(layer->local_transform()(3, 0), 40.0f + walker.jitter.x - 10.0f);

    walker.update(2.0f); // straight up the screen: orientation 1
    EXPECT_EQ(walker.orientation, 1);
    EXPECT_TRUE(walker.pending);
    // The clock stands at 3.8 of 4 seconds, so the walk is still on; the next step passes the end,
    // clears the keys and calls back once. The picture stays at the last point.
    walker.update(0.8f);
    EXPECT_FALSE(walker.keys.empty());
    walker.update(0.5f);
    EXPECT_TRUE(walker.keys.empty());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(walker.orientations[1].diffuse->anchor, Vector2f(80, -80) + walker.jitter);

    // The sign of each axis decides: right or straight down gives 0, up without going left gives
    // 1, left without going up gives 2, and up and left gives 3.
    const struct {
        Vector2f to;
        int orientation;
    } directions[] = {{{10, 10}, 0}, {{10, 0}, 0}, {{10, -10}, 1}, {{0, -10}, 1}, {{-10, 10}, 2}, {{-10, 0}, 2}, {{-10, -10}, 3}};
    for (const auto& d : directions) {
        CityHuman h(nullptr);
        RoadConnectionPoint a(Vector2f(0, 0)), b(d.to);
        // A one-way link is enough here, as the walk goes only from a to b, and no Road is needed.
        a.neighbours.push_back(&b);
        h.walk_random_route(nullptr, &a, &b);
        h.update(0.01f);
        EXPECT_EQ(h.orientation, d.orientation) << d.to.x << "," << d.to.y;
    }
}

TEST(Walker, DescriptionsAreBoundedAndMissingDirectionsBorrowLayers) {
    // The count is limited by the elements present (4 asked, 2 given: 2), a negative one gives 0
    // and a missing one gives 1. A speed of zero, below zero or not a number falls back to 10, and
    // so does a valid 30 when the factor 1e39 is beyond the range of a float.
    const struct {
        const char* attributes;
        int children;
        size_t orientations;
        float speed;
    } cases[] = {{"orientations='4' walk_speed='40'", 2, 2, 40.0f},
                 {"orientations='-3' walk_speed='40'", 2, 0, 40.0f},
                 {"orientations='1000000' walk_speed='0'", 4, 4, 10.0f},
                 {"orientations='2' walk_speed='-5'", 4, 2, 10.0f},
                 {"orientations='2' walk_speed='nan'", 4, 2, 10.0f},
                 {"walk_speed='30' factor='1e39'", 4, 1, 10.0f}};
    for (const auto& k : cases) {
        CityHuman walker(nullptr);
        walker.load_description(*walker_element(k.attributes, k.children));
        EXPECT_EQ(walker.orientations.size(), k.orientations) << k.attributes;
        EXPECT_EQ(walker.speed, k.speed) << k.attributes;
        // Any direction is drawn with some layer when there is one.
        walker.set_orientation(3);
        walker.set_position({1, 2});
        ZOrderingControlsContainer container("z_orderer", nullptr);
        walker.add_to_containers(&container, nullptr);
        EXPECT_EQ(container.items().size(), k.orientations ? 1u : 0u) << k.attributes;
        // Removal must also work when nothing was added, as in the case with no orientations.
        walker.remove_from_containers(&container);
        EXPECT_TRUE(container.items().empty());
    }
}

TEST(Trader, LanesAndDirections) {
    const struct {
        int32_t seed_draw_parity; // 1 odd, 0 even
        bool both_ways;
        Vector2f start, end;
    } cases[] = {{1, true, {0, 5}, {100, 5}}, {0, true, {100, -5}, {0, -5}}, {0, false, {0, 5}, {100, 5}}};
    for (const auto& k : cases) {
        // Find a seed whose first draw has the wanted parity.
        uint32_t seed = 1;
        for (;; ++seed) {
            system_tools::seed_random(seed);
            if ((system_tools::random_int() & 1) == k.seed_draw_parity) break;
        }
        // The search loop used up the first draw, so the seed is set again. Constructing the
        // trader must not draw, or the walk would see a different parity.
        system_tools::seed_random(seed);
        CityTrader trader(nullptr);
        EXPECT_EQ(trader.jitter, Vector2f(0, 0));
        // The walk goes from the second point to the first, unless the road is two-way and the
        // draw is even. Those moving right keep 5 below the middle line and those moving left 5
        // above, so the two directions do not meet.
        trader.walk_trade_road(nullptr, {100, 0}, {0, 0}, k.both_ways);
        ASSERT_EQ(trader.keys.size(), 2u);
        EXPECT_EQ(Vector2f(trader.keys[0].x, trader.keys[0].y), k.start);
        EXPECT_EQ(Vector2f(trader.keys[1].x, trader.keys[1].y), k.end);
        // No description was loaded, so the 100 units are walked at the default speed of 50.
        EXPECT_FLOAT_EQ(trader.total, 2.0f);
    }
    // Moving left takes orientation 0; the box is the feet's, as a walker's.
    CityTrader trader(nullptr);
    trader.load_description(*walker_element("orientations='2' walk_speed='50'", 2));
    // The walk starts at x = 100, and half a second at speed 50 brings it to 75, on the lane for
    // moving left.
    trader.walk_trade_road(nullptr, {0, 0}, {100, 0}, false);
    trader.update(0.5f);
    EXPECT_EQ(trader.orientation, 0);
    const float feet = CityHuman::kFeetHalfBox;
    EXPECT_EQ(trader.orientations[0].diffuse->box_min, Vector2f(-feet, -feet));
    EXPECT_EQ(trader.orientations[0].diffuse->box_max, Vector2f(feet, feet));
    EXPECT_EQ(trader.orientations[0].diffuse->anchor, Vector2f(75, -5));
}

} // namespace
} // namespace cells_game
} // namespace kx
