/*
 * Checks the rules that decide whether a building may be bought and where it may stand, against a
 * small town written as XML text. That text is turned into a City, which the rules object then
 * reads, so a building placed halfway through a test changes the answers that follow. Price,
 * workers, trees, requirements and count limits are tested apart from ground, doors and
 * neighbours. A fresh fixture serves each test, so no placement or painted grid cell leaks into
 * the next.
 */
#include "../city_model/support/city_fixtures.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_screen/CityBuildRules.h"

#include <gtest/gtest.h>

#include <set>

namespace kx {
namespace cells_game {
namespace {

using Cell = mathematics::Vector2l;

// The totals are small so that one building can exhaust them: a mill's 12 workers exceed the 10
// residents, and two houses of level 2 take all 4 trees. Changing a number here shifts expected
// values throughout the tests below.
test::CityText build_city() {
    test::CityText text;
    text.common = "<common peoples='10' trees='4'/>";
    text.buildings = "<b name='house' group='group_0'/><b name='well' group='group_1'/>"
                     "<b name='shop' group='group_2'/><b name='tree_oak' group='group_1'/>"
                     "<b name='statue' group='group_1'/><b name='pier' group='group_2'/>"
                     "<b name='mill' group='group_2'/><b name='bank' group='group_0'/>";
    // Each level carries its own price, and the rules add them up to the level asked for. A bind
    // is an offset from the building's cell to a road cell it needs. The bank costs the largest
    // signed 32-bit value, which tests the comparison with the 64-bit purse at that edge.
    text.building_descs =
        // Door below in orientation 0, to the right in orientation 1.
        "<house levels='3' orientations='2'>"
        "<level_0 gold='100' workers='2'/><level_1 gold='50'/><level_2 gold='30' deptrees='2'/>"
        "<orientation_0 dimensions_x='2' dimensions_y='2'><bind x='0' y='2'/><bind x='1' y='2'/></orientation_0>"
        "<orientation_1 dimensions_x='2' dimensions_y='2'><bind x='2' y='0'/></orientation_1>"
        "</house>"
        "<well count='1'><level_0 silver='5'/><orientation_0/></well>"
        "<shop><level_0 gold='10' silver='20'><r name='well' level='0' count='1'/></level_0><orientation_0/></shop>"
        "<tree_oak orientations='4'><level_0/><orientation_0/><orientation_1/><orientation_2/><orientation_3/>"
        "</tree_oak>"
        "<statue orientations='2'><level_0/><orientation_0/><orientation_1/></statue>"
        "<pier native_cell='3'><level_0/><orientation_0 dimensions_x='1' dimensions_y='2'/></pier>"
        "<mill><level_0 workers='12'/><orientation_0 dimensions_x='2' dimensions_y='2' origin_x='1' origin_y='1'/>"
        "</mill>"
        "<bank><level_0 gold='2147483647'/><orientation_0/></bank>";
    return text;
}

struct BuildRulesTest : ::testing::Test {
    // Must stay declared before the rules: members are initialised in declaration order, and the
    // rules are built from the dereferenced city.
    std::unique_ptr<City> city = test::make_city(build_city());
    CityBuildRules rules{*city};
    // The fixed seed makes the tree's random orientations the same on every run.
    SeededRandomSource random{7};

    // The name has to be one declared in build_city, because the description is dereferenced
    // straight away.
    const BuildingDescription& kind(const std::string& name) {
        return *city->building_description_by_name(name).description;
    }
    int32_t fit(const std::string& name, Cell cell) { return rules.fitting_orientation(kind(name), cell, random); }
};

TEST_F(BuildRulesTest, CanBuildChecksRequirementsLimitsAndTheSummedPrice) {
    // The purse is signed and 64 bits wide, so the rows can hold debts such as -100000 as well as
    // the bank's full price.
    struct Case {
        const char* kind;
        int32_t level;
        int64_t gold, silver;
        bool expected;
    } cases[] = {
        {"house", 0, 100, 0, true},      {"house", 0, 99, 0, false},
        {"house", 2, 180, 0, true},      {"house", 2, 179, 0, false}, // 100 + 50 + 30
        {"well", 0, 0, 5, true},         {"well", 0, 0, -5, false},
        {"shop", 0, 10, 20, false},      // needs a well
        {"bank", 0, 2147483647, 0, true}, {"bank", 0, -1, 0, false},
        {"house", 0, -100000, 0, false}, // a negative purse never affords
        {"mill", 0, 0, 0, false},        // 12 workers, 10 free
        {"statue", 0, 0, 0, true},       {"statue", 0, -1, 0, false}, // a negative purse never affords
    };
    // These rows run before anything is placed, with all 10 residents and 4 trees free, so a
    // refusal comes from the row's purse, the missing well or the mill's 12 workers.
    for (const Case& c : cases) {
        EXPECT_EQ(rules.can_build(c.kind, c.level, c.gold, c.silver), c.expected)
            << c.kind << " " << c.level << " " << c.gold << " " << c.silver;
    }
    test::place(*city, "well", 0, 20, 20);
    EXPECT_FALSE(rules.can_build("well", 0, 1000, 1000)) << "count 1 already stands";
    EXPECT_TRUE(rules.can_build("shop", 0, 10, 20));
    EXPECT_TRUE(rules.can_build("statue", 0, 0, 0)) << "count 0: unlimited";
    // The summed deptrees of level 2 ask for two free trees of four.
    test::place(*city, "house", 2, 30, 30);
    // The house just placed took 2 of the 4 trees. The next one needs exactly the 2 that are left
    // and is still allowed, so the limit is inclusive.
    EXPECT_EQ(city->free_trees(), 2);
    EXPECT_TRUE(rules.can_build("house", 2, 1000, 0));
    test::place(*city, "house", 2, 40, 40);
    EXPECT_FALSE(rules.can_build("house", 2, 1000, 0)) << "no free trees left";
    EXPECT_TRUE(rules.can_build("house", 0, 1000, 0));
    // The mill alone asks for 12 of 10 residents, so the count falls below zero whatever the
    // houses use. From here even the statue, which costs nothing and needs no workers, is refused.
    test::place(*city, "mill", 0, 50, 50);
    EXPECT_LT(city->free_peoples(), 0);
    EXPECT_FALSE(rules.can_build("house", 0, 1000, 0)) << "negative free residents never afford";
    EXPECT_FALSE(rules.can_build("statue", 0, 0, 0));
}

// A row that cannot be taken names what it waits for: the first failing test.
TEST_F(BuildRulesTest, ShortfallNamesTheFirstMissingThingWithWhatItAsks) {
    using What = CityBuildRules::Shortfall::What;
    struct Case {
        const char* kind;
        int32_t level;
        int64_t gold, silver;
        What what;
        int64_t amount;
    } cases[] = {
        {"house", 0, 100, 0, What::kNothing, 0}, {"house", 0, 99, 0, What::kGold, 100},
        {"house", 2, 179, 0, What::kGold, 180}, {"well", 0, 0, 4, What::kSilver, 5},
        {"shop", 0, 1000, 1000, What::kRequirement, 1}, // a well, whatever the purse
        {"mill", 0, 0, 0, What::kWorkers, 12},
    };
    for (const Case& c : cases) {
        // The amount is the whole sum asked for, not the difference: a purse of 179 against a
        // price of 180 reports 180, not 1. The can_build check below ties the two methods
        // together, so a change to one must be matched in the other.
        const auto need = rules.shortfall(c.kind, c.level, c.gold, c.silver);
        EXPECT_EQ(need.what, c.what) << c.kind << " " << c.level;
        EXPECT_EQ(need.amount, c.amount) << c.kind << " " << c.level;
        EXPECT_EQ(rules.can_build(c.kind, c.level, c.gold, c.silver), c.what == What::kNothing) << c.kind;
    }
    // An empty purse also lacks the shop's 10 gold and 20 silver, yet the well is still the
    // requirement reported.
    EXPECT_EQ(rules.shortfall("shop", 0, 0, 0).requirement.name, "well");
    test::place(*city, "well", 0, 20, 20);
    EXPECT_EQ(rules.shortfall("well", 0, 1000, 1000).what, What::kCountLimit);
    // Two houses of level 2 use up the 4 trees. The third reports the 2 it asks for, though none
    // is free.
    test::place(*city, "house", 2, 30, 30);
    test::place(*city, "house", 2, 40, 40);
    const auto trees = rules.shortfall("house", 2, 1000, 0);
    EXPECT_EQ(trees.what, What::kTrees);
    EXPECT_EQ(trees.amount, 2);
}

TEST_F(BuildRulesTest, FittingOrientationTakesTheFirstWhoseGroundAndBindsFit) {
    CityMap& grid = *city->grid();
    // Door of orientation 0 below (10..11, 12); of orientation 1 right (12, 10).
    EXPECT_EQ(fit("house", {10, 10}), -1) << "no road at either door";
    // Orientation 1 has its bind at (2, 0), so a house at (10, 10) needs a road at (12, 10).
    grid.at(12, 10) = CityMap::kRoad;
    EXPECT_EQ(fit("house", {10, 10}), 1);
    grid.at(10, 12) = CityMap::kRoad;
    EXPECT_EQ(fit("house", {10, 10}), 1) << "orientation 0 wants both binds";
    grid.at(11, 12) = CityMap::kRoad;
    EXPECT_EQ(fit("house", {10, 10}), 0) << "both fit: 0 wins";
    grid.at(11, 11) = CityMap::kRoad;
    EXPECT_EQ(fit("house", {10, 10}), -1) << "a road under the footprint";
    // Replaces the road put on this cell above, so that the building bit alone causes the refusal.
    grid.at(11, 11) = CityMap::kFreeLand | CityMap::kBuildingBit;
    EXPECT_EQ(fit("house", {10, 10}), -1) << "a building under the footprint";
    // The footprint still fits on 58..59, but the doors would lie in row 60 or column 60.
    EXPECT_EQ(fit("house", {58, 58}), -1) << "binds outside the grid";
    EXPECT_EQ(fit("house", {59, 0}), -1) << "footprint outside the grid";

    EXPECT_EQ(fit("statue", {5, 5}), 0) << "1 x 1 without binds: 0";
    // The origin is subtracted from the cell: at (1, 1) the mill covers (0..1, 0..1), while at (0,
    // 0) it would begin at -1.
    EXPECT_EQ(fit("mill", {1, 1}), 0) << "origin shifts the footprint";
    EXPECT_EQ(fit("mill", {0, 0}), -1);
    EXPECT_EQ(fit("pier", {5, 5}), -1) << "another ground kind";
    // The pier is 1 x 2 and accepts ground kind 3 only, so both cells it covers have to be
    // changed.
    grid.at(5, 5) = 3;
    grid.at(5, 6) = 3;
    EXPECT_EQ(fit("pier", {5, 5}), 0);

    // Trees skip the first-fit rule the house follows. With 200 draws over four orientations, a
    // missing one points to a biased or shortened choice rather than bad luck.
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const int32_t o = fit("tree_oak", {20, 20});
        ASSERT_GE(o, 0);
        ASSERT_LT(o, 4);
        seen.insert(o);
    }
    EXPECT_EQ(seen.size(), 4u) << "a tree takes a random orientation";
}

TEST_F(BuildRulesTest, ProximityLooksOneCellRightAndDownAndIgnoresTrees) {
    // Bound before the placements; the checks below see the buildings added later through this
    // reference.
    auto& buildings = city->buildings();
    test::place(*city, "house", 0, 10, 10); // covers (10..11, 10..11)
    test::place(*city, "tree_oak", 0, 20, 20);
    struct Case {
        Cell cell;
        bool near;
    } cases[] = {
        {{11, 10}, true},  // overlapping
        {{12, 10}, false}, // touching on the left of the candidate does not count
        {{8, 10}, true},   // candidate (8..9): one beyond its right is 10
        {{7, 10}, false},
        {{10, 8}, true},   // one beyond its bottom
        {{10, 7}, false},
        {{19, 19}, false}, // only a tree there
    };
    // The candidate's 2 x 2 footprint is stretched by one cell right and down. At (8, 10) it
    // covers 8..9 and reaches column 10, where the house begins; at (7, 10) it reaches only 9. At
    // (19, 19) it overlaps the tree, which is ignored.
    for (const auto& c : cases) {
        EXPECT_EQ(CityBuildRules::footprint_near_building(0, kind("house"), c.cell, buildings, *city), c.near)
            << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(CityBuildRules::footprint_clear_of_buildings(0, kind("house"), c.cell, buildings, *city), !c.near);
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
