/*
 * Exercises the City's rules on the small rule set from rules_city(): free peoples and trees,
 * requirements, removal, production, footprints and roads. Most tests build a fresh city, put
 * buildings in it with place(), and compare what the city reports. Buildings and roads live in two
 * forms that have to agree, as records in the city's lists and as values in the grid cells: 4
 * marks a road, and bit 8 marks a building on top of the land kind. place() only adds the record;
 * the footprint appears when mark_footprint() is called.
 */
#include "support/city_fixtures.h"

#include "cells_game/city_model/Road.h"

#include <gtest/gtest.h>

#include <climits>

namespace kx {
namespace cells_game {
namespace {

using test::exception_text;
using test::make_city;
using test::place;
using test::rules_city;

// Compared as a whole, spelling and number included, so the message in City and this text change
// together.
const char* const kUnknownKind = "UNRECHABLE POINT REACHED AT City(372) : City::building_description_by_name";

// A building to place; its level may lie outside the kind's range, which some cases use on
// purpose.
struct Placed {
    const char* name;
    int32_t level;
};

TEST(CityRules, FreePeoplesAndTreesSumLevelsMinusWorkersAndDeptrees) {
    struct Case {
        const char* label;
        std::vector<Placed> buildings;
        int32_t peoples;
        int32_t trees;
    };
    // Expected values are written as base plus gains minus needs. For the house at level 1 with a
    // mill, peoples are 10 + 5 + 3 - 4 = 14 and trees 4 - 1 = 3. A house past its last level
    // yields the full 10 peoples of its three levels.
    const Case cases[] = {
        {"empty city has the base values", {}, 10, 4},
        {"house at level 1 and a mill", {{"house", 1}, {"mill", 0}}, 10 + 5 + 3 - 4, 4 - 1},
        {"a mill at level 1 adds both levels' workers", {{"mill", 1}}, 10 - 5, 4},
        {"trees add, statues take", {{"tree_palm", 0}, {"statue", 0}, {"statue", 0}}, 10, 4 + 2 - 6},
        {"levels past the kind's count as its last", {{"house", 9}}, 10 + 10, 4 - 1},
        {"negative levels count as level 0", {{"house", -3}}, 10 + 5, 4 - 1},
    };
    for (const Case& c : cases) {
        auto city = make_city(rules_city());
        for (const Placed& p : c.buildings) {
            place(*city, p.name, p.level);
        }
        EXPECT_EQ(city->free_peoples(), c.peoples) << c.label;
        EXPECT_EQ(city->free_trees(), c.trees) << c.label;
    }
}

TEST(CityRules, RequirementsCountBuildingsAtTheirLevelOrHigher) {
    struct Case {
        const char* label;
        std::vector<int32_t> wells;
        bool two_at_level_1;
        bool house_level_1;
        bool house_level_2;
    };
    // A house needs a level-0 well from level 1 on and two level-1 wells at level 2. One well of
    // each level is therefore enough for level 1 but not for level 2, while two level-1 wells also
    // serve the level-0 requirement.
    const Case cases[] = {
        {"no well", {}, false, false, false},
        {"one well of level 1", {1}, false, true, false},
        {"one well of level 1 and one of level 0", {1, 0}, false, true, false},
        {"two wells of level 1", {1, 1}, true, true, true},
    };
    for (const Case& c : cases) {
        auto city = make_city(rules_city());
        for (int32_t level : c.wells) {
            place(*city, "well", level);
        }
        EXPECT_EQ(city->dependency_satisfied({"well", 1, 2}), c.two_at_level_1) << c.label;
        // Level 0 of the house requires nothing, so it is allowed even in the empty city.
        EXPECT_TRUE(city->dependencies_met("house", 0)) << c.label;
        EXPECT_EQ(city->dependencies_met("house", 1), c.house_level_1) << c.label;
        // Level 2 also checks the requirements of levels 0 and 1; levels past the table count as the last.
        EXPECT_EQ(city->dependencies_met("house", 2), c.house_level_2) << c.label;
        EXPECT_EQ(city->dependencies_met("house", 40), c.house_level_2) << c.label;
        EXPECT_TRUE(city->dependencies_met("house", -1)) << c.label;
    }
    auto city = make_city(rules_city());
    EXPECT_TRUE(city->dependency_satisfied({"well", 0, 0})) << "nothing required";
    // An unknown kind in a requirement is simply unmet; it does not raise.
    EXPECT_FALSE(city->dependency_satisfied({"castle", 0, 1}));
    place(*city, "well", 0);
    EXPECT_TRUE(city->dependency_satisfied({"well", -5, 1})) << "a negative level counts as 0";
}

TEST(CityRules, CumulativeCostAddsLevelsAndMergesRequirements) {
    auto city = make_city(rules_city());
    // Costs add up over levels 0 to 2. Requirements merge only when both name and level match, so
    // wells of level 0 and of level 1 remain two entries.
    const BuildingLevelCost cost = city->cumulative_level_cost("house", 2);
    EXPECT_EQ(cost.gold, 5);
    EXPECT_EQ(cost.deptrees, 1);
    ASSERT_EQ(cost.dependencies.size(), 2u);
    const BuildingDependency& level_0 = cost.dependencies.at({"well", 0});
    EXPECT_EQ(level_0.count, 2) << "the requirements of levels 1 and 2 on a level-0 well add up";
    EXPECT_EQ(cost.dependencies.at({"well", 1}).count, 2);

    EXPECT_EQ(city->cumulative_level_cost("house", 0).dependencies.size(), 0u);
    EXPECT_EQ(city->cumulative_level_cost("house", 99).gold, 5) << "clamped to the last level";
    EXPECT_EQ(city->cumulative_level_cost("mill", -2).workers, 4) << "clamped to level 0";
}

TEST(CityRules, RemovingABuildingKeepsRequirementsAndTotalsSound) {
    struct Case {
        const char* label;
        std::vector<Placed> others;
        Placed removed;
        bool removable;
    };
    // Removal is refused when a remaining building would lose a requirement or a total would drop
    // below zero. Two statues and a palm leave 4 + 2 - 6 = 0 trees, and -2 without the palm. Three
    // mills and a house leave 10 + 5 - 12 = 3 peoples, and -2 without the house.
    const Case cases[] = {
        {"the only well of a house that needs one", {{"house", 1}}, {"well", 0}, false},
        {"one of two wells", {{"house", 1}, {"well", 0}}, {"well", 0}, true},
        {"two houses need one well each, not two", {{"house", 1}, {"house", 1}}, {"well", 0}, false},
        {"two houses with two wells", {{"house", 1}, {"house", 1}, {"well", 0}}, {"well", 0}, true},
        {"a house at level 0 needs no well", {{"house", 0}}, {"well", 0}, true},
        {"a well below the required level is not counted", {{"house", 2}, {"well", 1}, {"well", 1}, {"well", 0}}, {"well", 0}, true},
        {"the last well of level 1 of a level-2 house", {{"house", 2}, {"well", 1}, {"well", 0}}, {"well", 1}, false},
        {"trees would go negative", {{"statue", 0}, {"statue", 0}}, {"tree_palm", 0}, false},
        {"trees stay at zero", {{"statue", 0}}, {"tree_palm", 0}, true},
        {"peoples would go negative", {{"mill", 0}, {"mill", 0}, {"mill", 0}}, {"house", 0}, false},
        {"a house whose workers are not needed", {{"mill", 0}}, {"house", 0}, true},
    };
    for (const Case& c : cases) {
        auto city = make_city(rules_city());
        for (const Placed& p : c.others) {
            place(*city, p.name, p.level);
        }
        // The removed building is placed as well, so the wells in a case are those listed plus
        // this one. In the level-2 case, taking away one level-1 well leaves a single one where
        // two are needed.
        auto removed = place(*city, c.removed.name, c.removed.level);
        EXPECT_EQ(city->can_remove_building(removed), c.removable) << c.label;
    }
}

TEST(CityRules, CountsAndLookups) {
    auto city = make_city(rules_city());
    place(*city, "house", 1);
    auto first_well = place(*city, "well", 0);
    place(*city, "well", 1);
    place(*city, "tree_palm", 0);
    place(*city, "statue", 0);
    EXPECT_EQ(city->building_count("well"), 2u);
    EXPECT_EQ(city->building_count("mill"), 0u);
    // Five buildings stand, but only three of them count as inhabited.
    EXPECT_EQ(city->inhabited_building_count(), 3u);
    // With several of a kind, the one placed first is returned.
    EXPECT_EQ(city->find_building("well"), first_well);
    EXPECT_TRUE(city->has_building_at_level("well", 1));
    // The level has to match exactly here, unlike in requirements: a house at level 1 does not
    // count as one at level 0.
    EXPECT_FALSE(city->has_building_at_level("house", 0));
    EXPECT_EQ(city->group_of_building("mill"), "work");
    EXPECT_EQ(city->group_of_building("farm"), "");
    EXPECT_EQ(city->human_dependency(0), "");
    EXPECT_EQ(city->human_dependency(1), "mill");
    EXPECT_EQ(city->human_dependency(2), "");
    // Indexes outside the list give an empty name instead of raising, and so do group indexes
    // below.
    EXPECT_EQ(city->human_dependency(-1), "");
    // Groups are indexed in sorted order, so the empty name of ungrouped kinds comes first.
    EXPECT_EQ(city->group_name_at(0), "");
    EXPECT_EQ(city->group_name_at(1), "homes");
    EXPECT_EQ(city->group_name_at(4), "work");
    EXPECT_EQ(city->group_name_at(5), "");
    EXPECT_EQ(city->group_name_at(-1), "");
}

TEST(CityRules, UnknownKindsRaiseOnlyWhereTheyAreLookedUp) {
    auto city = make_city(rules_city());
    // Functions that need the description raise. Those below that only search the placed
    // buildings, and the group lookup, answer with false, null or an empty name.
    EXPECT_EQ(exception_text([&] { city->building_count("castle"); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->building_description_by_name("castle"); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->cumulative_level_cost("castle", 0); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->dependencies_met("castle", 0); }), kUnknownKind);
    EXPECT_FALSE(city->has_building("castle"));
    EXPECT_FALSE(city->has_building_at_level("castle", 0));
    EXPECT_EQ(city->find_building("castle"), nullptr);
    EXPECT_EQ(city->group_of_building("castle"), "");

    // place() accepts a kind the rules do not know. From then on totals, production and footprints
    // raise, because they look up the description of what stands in the city.
    auto castle = place(*city, "castle", 0);
    EXPECT_TRUE(city->has_building("castle"));
    EXPECT_EQ(exception_text([&] { city->free_peoples(); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->free_trees(); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->advance_production(); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->mark_footprint(*castle); }), kUnknownKind);
    EXPECT_EQ(exception_text([&] { city->remove_building(castle); }), kUnknownKind);
}

TEST(CityRules, ProductionTickCountsStepsPerLevel) {
    struct Case {
        const char* label;
        const char* name;
        int32_t level;
        std::vector<int32_t> bonuses_after_each_tick;
        int32_t final_step;
    };
    // The mill at level 0 needs 3 ticks for 10 bonuses: seven ticks give two payouts and leave the
    // step at 7 - 6 = 1. Steps of 1 and 0 both pay on each tick and leave the counter at 0.
    const Case cases[] = {
        {"step 3 adds the count on every third tick", "mill", 0, {0, 0, 10, 10, 10, 20, 20}, 1},
        {"step 1 adds on every tick", "mill", 1, {2, 4, 6}, 0},
        {"step 0 adds on every tick", "farm", 0, {1, 2, 3}, 0},
        {"a level without bonus value never counts", "farm", 1, {0, 0, 0}, 5},
    };
    for (const Case& c : cases) {
        auto city = make_city(rules_city());
        auto state = place(*city, c.name, c.level);
        // The farm at level 1 makes nothing; starting it at 5 shows that its counter is left
        // alone, not reset. The std::string makes this a comparison of text and not of pointers.
        state->step_index = c.name == std::string("farm") && c.level == 1 ? 5 : 0;
        for (size_t tick = 0; tick < c.bonuses_after_each_tick.size(); ++tick) {
            city->advance_production();
            EXPECT_EQ(state->active_bonuses_count, c.bonuses_after_each_tick[tick]) << c.label << ", tick " << tick;
        }
        EXPECT_EQ(state->step_index, c.final_step) << c.label;
    }
}

TEST(CityRules, FootprintsSetAndClearTheBuildingBitInsideTheGrid) {
    auto city = make_city(rules_city());
    CityMap& grid = *city->grid();
    grid.at(5, 5) = 2;
    auto mill = place(*city, "mill", 0, 5, 5); // 2 x 2 around origin (1, 1): cells 4..5
    city->mark_footprint(*mill);
    // The building bit is added to the land value: 1 becomes 9, and the 2 at (5, 5) becomes 10.
    // The cells checked after these lie just outside the footprint.
    EXPECT_EQ(grid.at(4, 4), 1 | 8);
    EXPECT_EQ(grid.at(5, 5), 2 | 8);
    EXPECT_EQ(grid.at(6, 6), 1);
    EXPECT_EQ(grid.at(3, 4), 1);

    auto turned = place(*city, "house", 0, 10, 10, 1); // 1 x 2 when turned
    city->mark_footprint(*turned);
    EXPECT_EQ(grid.at(10, 11), 1 | 8);
    EXPECT_EQ(grid.at(11, 10), 1);

    // At the corner only the cell inside is marked; far outside nothing is, and nothing wraps.
    auto corner = place(*city, "mill", 0, 0, 0);
    city->mark_footprint(*corner);
    EXPECT_EQ(grid.at(0, 0), 1 | 8);
    // Offsets from these positions do not fit in 32 bits: INT32_MIN minus the origin's 1 would
    // overflow, so this catches coordinate sums done in int32_t.
    auto far = place(*city, "mill", 0, INT32_MAX, INT32_MIN);
    city->mark_footprint(*far);
    auto far_house = place(*city, "house", 0, INT32_MIN, 59, 7); // unknown orientation takes 0
    city->mark_footprint(*far_house);
    // Four cells of the mill, two of the turned house and one at the corner; the two far buildings
    // add none.
    EXPECT_EQ(std::count_if(grid.cells.begin(), grid.cells.end(), [](int32_t v) { return (v & 8) != 0; }), 4 + 2 + 1);

    city->remove_building(mill);
    EXPECT_EQ(grid.at(4, 4), 1);
    EXPECT_EQ(grid.at(5, 5), 2) << "the land kind survives under a building";
    EXPECT_EQ(city->buildings().size(), 4u);

    // A state the city does not hold changes nothing, even with the same fields.
    auto copy = std::make_shared<BuildingState>(*turned);
    city->remove_building(copy);
    EXPECT_EQ(grid.at(10, 11), 1 | 8);
    EXPECT_EQ(city->buildings().size(), 4u);
}

TEST(CityRules, RoadRectanglesAreClippedToTheGrid) {
    auto city = make_city(rules_city());
    const CityMap& grid = *city->grid();
    // Row 2 is clipped to x 0 to 59, 60 cells. The next road has its ends in reverse order and
    // covers y 58 and 59, two cells.
    city->add_road({INT32_MIN, 2}, {INT32_MAX, 2}, false);
    city->add_road({3, INT32_MAX}, {3, 58}, false);
    city->add_road({-1, -1}, {-9, -9}, false);
    EXPECT_EQ(std::count(grid.cells.begin(), grid.cells.end(), 4), 60 + 2);
    EXPECT_EQ(grid.at(59, 2), 4);
    EXPECT_EQ(grid.at(3, 59), 4);
    // The road wholly outside paints nothing but is still recorded, hence three records.
    EXPECT_EQ(city->roads().size(), 3u);
}

// The points are the ends Road objects are built on; two roads given the same point meet there.
// The city and points are created anew for each test.
struct RoadsFixture : ::testing::Test {
    std::unique_ptr<City> city = make_city(rules_city());
    Road::Point a = std::make_shared<RoadConnectionPoint>();
    Road::Point b = std::make_shared<RoadConnectionPoint>();
    Road::Point c = std::make_shared<RoadConnectionPoint>();

    int32_t cell(int32_t x, int32_t y) const { return city->grid()->at(x, y); }
};

TEST_F(RoadsFixture, RemovingARoadFreesItsCellsButKeepsSharedEnds) {
    city->add_road({3, 5}, {3, 9}, false);
    for (int32_t y = 5; y <= 9; ++y) {
        EXPECT_EQ(cell(3, y), 4);
    }
    {
        // The inner block ends this Road before the next one is built on the same points a and b.
        Road road(a, b, {3, 5}, {3, 9}, false);
        city->remove_road(road);
    }
    for (int32_t y = 5; y <= 9; ++y) {
        EXPECT_EQ(cell(3, y), 1) << y;
    }
    EXPECT_TRUE(city->roads().empty());

    city->add_road({3, 5}, {3, 9}, false);
    city->add_road({3, 9}, {7, 9}, false);
    // Shares point b with the road removed below and stays alive during the removal, so (3, 9) is
    // an end still in use.
    Road other(b, c, {3, 9}, {7, 9}, false);
    {
        Road road(a, b, {3, 5}, {3, 9}, false);
        city->remove_road(road);
    }
    // Stops at 8: the shared end is checked separately after the loop.
    for (int32_t y = 5; y <= 8; ++y) {
        EXPECT_EQ(cell(3, y), 1) << y;
    }
    EXPECT_EQ(cell(3, 9), 4) << "another road still ends there";
    EXPECT_EQ(cell(7, 9), 4);
    ASSERT_EQ(city->roads().size(), 1u);
    EXPECT_EQ(city->roads()[0].end_x, 7);
}

TEST_F(RoadsFixture, RemovingErasesTheFirstMatchingRecordOnly) {
    city->add_road({1, 1}, {1, 4}, true);
    city->add_road({1, 1}, {1, 4}, false);
    Road road(a, b, {1, 1}, {1, 4}, false);
    // Records are matched by their ends, not by the base flag: the Road says false, yet the
    // earlier record with true is the one erased.
    city->remove_road(road);
    ASSERT_EQ(city->roads().size(), 1u);
    EXPECT_FALSE(city->roads()[0].is_base);
}

TEST_F(RoadsFixture, MovingARoadEndChangesTheFirstRecordAndNotTheGrid) {
    city->add_road({3, 5}, {3, 9}, false);
    city->add_road({3, 5}, {3, 9}, false);
    // Of two equal records only the first gets the new end. The cells keep their road values, so a
    // caller that shortens a road has to update the grid itself.
    city->move_road_end({3, 5}, {3, 9}, {3, 7});
    EXPECT_EQ(city->roads()[0].end_y, 7);
    EXPECT_EQ(city->roads()[1].end_y, 9);
    EXPECT_EQ(cell(3, 9), 4);
    // No record has these ends, so the call changes nothing and does not raise.
    city->move_road_end({0, 0}, {1, 1}, {2, 2});
    EXPECT_EQ(city->roads()[1].end_y, 9);
}

TEST_F(RoadsFixture, TradeRoadsNeverTouchTheGrid) {
    city->add_trade_road({0, 0}, {0, 9});
    ASSERT_EQ(city->trade_roads().size(), 1u);
    // Trade roads are recorded as base roads although the caller passes no flag.
    EXPECT_TRUE(city->trade_roads()[0].is_base);
    EXPECT_EQ(cell(0, 5), 1);
}

} // namespace
} // namespace cells_game
} // namespace kx
