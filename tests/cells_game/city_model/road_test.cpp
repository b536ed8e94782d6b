/*
 * Checks how roads keep the neighbour lists of the points they join. Linking a road appends each
 * end's raw pointer to the other end's list, and unlinking takes out one such entry per side. Each
 * test gets a fresh fixture, whose points outlive the roads local to the test body.
 */
#include "cells_game/city_model/Road.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using Points = std::vector<RoadConnectionPoint*>;

struct RoadGraph : ::testing::Test {
    Road::Point a = std::make_shared<RoadConnectionPoint>();
    Road::Point b = std::make_shared<RoadConnectionPoint>();
    Road::Point c = std::make_shared<RoadConnectionPoint>();
};

TEST_F(RoadGraph, TwoRoadsBetweenTheSamePointsListEachTwice) {
    auto first = std::make_unique<Road>(a, b, mathematics::Vector2l(1, 1), mathematics::Vector2l(1, 5), false);
    Road second(a, b, {1, 1}, {1, 5}, true);
    EXPECT_EQ(a->neighbours, (Points{b.get(), b.get()}));
    EXPECT_EQ(b->neighbours, (Points{a.get(), a.get()}));
    // Destroying a road removes one entry per side, so the second road's link survives.
    first.reset();
    EXPECT_EQ(a->neighbours, (Points{b.get()}));
    EXPECT_EQ(b->neighbours, (Points{a.get()}));
}

TEST_F(RoadGraph, SettingAnEndRelinksIt) {
    Road ab(a, b, {0, 0}, {0, 4}, false);
    Road ac(a, c, {0, 0}, {4, 0}, false);
    EXPECT_EQ(a->neighbours, (Points{b.get(), c.get()}));

    // Even an unchanged point is unlinked and linked again: a's list goes from {b, c} to {c} to
    // {c, b}.
    ab.set_start(a, {0, 0});
    EXPECT_EQ(a->neighbours, (Points{c.get(), b.get()})) << "same entries, moved to the end";
    EXPECT_EQ(b->neighbours, (Points{a.get()}));

    ab.set_end(c, {0, 7});
    EXPECT_EQ(ab.end_cell, mathematics::Vector2l(0, 7));
    EXPECT_TRUE(b->neighbours.empty()) << "a point whose last road went keeps an empty list";
    // One entry comes from ac, the other from the moved ab.
    EXPECT_EQ(c->neighbours, (Points{a.get(), a.get()}));
}

TEST_F(RoadGraph, RoadsWithAMissingPointLinkNothing) {
    Road open(a, nullptr, {0, 0}, {0, 3}, false);
    EXPECT_TRUE(a->neighbours.empty());
    open.set_end(b, {0, 3});
    EXPECT_EQ(a->neighbours, (Points{b.get()}));

    // With no start point, c gains no neighbour; detaching still resets the end cell from (5, 6)
    // to (0, 0).
    Road other(nullptr, c, {5, 5}, {5, 6}, false);
    other.detach();
    EXPECT_EQ(other.start_point, nullptr);
    EXPECT_EQ(other.end_point, nullptr);
    EXPECT_EQ(other.end_cell, mathematics::Vector2l(0, 0));
    EXPECT_TRUE(c->neighbours.empty());

    open.detach();
    EXPECT_TRUE(a->neighbours.empty());
    EXPECT_TRUE(b->neighbours.empty());
}

TEST_F(RoadGraph, RemoveNeighbourTakesTheFirstOccurrenceOnly) {
    a->neighbours = {b.get(), c.get(), b.get()};
    a->remove_neighbour(b.get());
    EXPECT_EQ(a->neighbours, (Points{c.get(), b.get()}));
    // Removing a point that is not listed changes nothing.
    a->remove_neighbour(a.get());
    EXPECT_EQ(a->neighbours, (Points{c.get(), b.get()}));
    // Fixture members are destroyed in reverse order, so b and c go before a; these hand-set
    // pointers must not outlast them.
    a->neighbours.clear();
}

} // namespace
} // namespace cells_game
} // namespace kx
