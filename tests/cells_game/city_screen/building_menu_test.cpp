/*
 * Checks the menu opened on a standing building: which scene it uses, when it may open, what an
 * upgrade costs, what demolition pays back and what a move carries over. The menu's functions are
 * static and take the city, the building and the purse as arguments, so the tests set up a state
 * and compare the answers. Unlike the build rules, which sum the prices of all levels, an upgrade
 * charges for the next level alone, while a refund does sum them.
 */
#include "../city_model/support/city_fixtures.h"
#include "cells_game/city_screen/CityBuildingMenu.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

struct BuildingMenuTest : ::testing::Test {
    std::unique_ptr<City> city = [] {
        test::CityText text;
        text.common = "<common peoples='1' trees='1'/>";
        text.buildings = "<b name='house'/><b name='well'/><b name='statue'/><b name='palace'/><b name='mine'/>";
        // The house brings 4 residents to the town's 1, giving 5. Its level 2 has no gold price,
        // asks for a well and wants 2 trees where the town has 1, so that upgrade stays out of
        // reach here.
        text.building_descs =
            "<house levels='3'><level_0 gold='100' silver='10' peoples='4'/><level_1 gold='50' silver='5' workers='2'/>"
            "<level_2 silver='30' deptrees='2'><r name='well' level='0' count='1'/></level_2><orientation_0/></house>"
            "<well><level_0 silver='5'/><orientation_0/></well><statue><level_0/><orientation_0/></statue>"
            "<palace><level_0 gold='7' silver='9'/><orientation_0/></palace>"
            "<mine><level_0 workers='20'/><orientation_0/></mine>";
        return test::make_city(text);
    }();
};

TEST_F(BuildingMenuTest, ScenesAndTheAllowedBuilding) {
    EXPECT_EQ(CityBuildingMenu::scene_for("statue"), "");
    EXPECT_EQ(CityBuildingMenu::scene_for("palace"), "building_context_menu_special");
    EXPECT_EQ(CityBuildingMenu::scene_for("house"), "building_context_menu");
    std::string allowed = "house";
    EXPECT_FALSE(CityBuildingMenu::may_open(false, allowed, "well"));
    EXPECT_EQ(allowed, "house");
    // Allowed names this very building, so the drag alone refuses it. The restriction survives the
    // refusal, as the next call still opens the house and only then clears it.
    EXPECT_FALSE(CityBuildingMenu::may_open(true, allowed, "house")) << "no menu while the ground is dragged";
    EXPECT_TRUE(CityBuildingMenu::may_open(false, allowed, "house"));
    EXPECT_EQ(allowed, "") << "the restriction is used up";
    // An empty name restricts nothing, so the well, refused at first, now opens.
    EXPECT_TRUE(CityBuildingMenu::may_open(false, allowed, "well"));
}

TEST_F(BuildingMenuTest, UpgradePaysTheNextLevelsOwnPriceAndDestroyRefundsTheSum) {
    const auto house = test::place(*city, "house", 0);
    // The price text does not depend on the purse: 49 gold still shows 50. When a level costs both
    // metals the gold is shown, and silver only when there is no gold.
    struct Case {
        int32_t level;
        int64_t gold, silver;
        bool may;
        const char* price;
        bool price_in_gold;
    } cases[] = {
        // 1 + 4 residents cover level 1's two workers.
        {0, 50, 5, true, "50", true},
        {0, 49, 5, false, "50", true},
        {0, 50, 4, false, "50", true},
        {0, -50, -5, false, "50", true},
        // Level 2 needs a well and two free trees (one, minus none).
        {1, 1000, 1000, false, "30", false},
        {2, 1000, 1000, false, "", false},
    };
    for (const Case& c : cases) {
        // Written straight into the state the city shares, so no upgrade is paid for or carried
        // out between rows. Level 2 is the last, which is why its row expects an empty price and a
        // refusal whatever the purse.
        house->level = c.level;
        EXPECT_EQ(CityBuildingMenu::may_upgrade(*city, *house, c.gold, c.silver), c.may) << c.level << " " << c.gold;
        const CityBuildingMenu::Price price = CityBuildingMenu::price(*city, *house);
        EXPECT_EQ(price.text, c.price) << c.level;
        EXPECT_EQ(price.gold, c.price_in_gold) << c.level;
    }
    house->level = 2;
    // The sum runs over levels 0 to 2: 100 + 50 gold, and 10 + 5 + 30 silver.
    const BuildingLevelCost refund = CityBuildingMenu::refund(*city, *house);
    EXPECT_EQ(refund.gold, 150);
    EXPECT_EQ(refund.silver, 45);
    const CityBuildingMenu::Shown shown = CityBuildingMenu::shown_amount(refund);
    EXPECT_EQ(shown.amount, 150);
    EXPECT_STREQ(shown.purse, "gold") << "gold and silver both paid back, the gold shown";
    BuildingLevelCost silver_only;
    silver_only.silver = 30;
    EXPECT_STREQ(CityBuildingMenu::shown_amount(silver_only).purse, "silver");
}

TEST_F(BuildingMenuTest, UpgradeComparesSignedWhenTheCityOwesResidents) {
    const auto house = test::place(*city, "house", 0);
    // A mine of twenty workers leaves the city fifteen residents short.
    test::place(*city, "mine", 0);
    // 1 + 4 - 20 = -15. Read as unsigned this would be a huge number and would cover the 2 workers
    // level 1 needs. The purse of 1000 each is ample, so only the shortage can refuse the upgrade.
    ASSERT_EQ(city->free_peoples(), -15);
    EXPECT_FALSE(CityBuildingMenu::may_upgrade(*city, *house, 1000, 1000));
}

TEST_F(BuildingMenuTest, AConfirmationActsOnlyOnAStandingBuilding) {
    const auto house = test::place(*city, "house", 0);
    // A copy with equal fields but its own address: the check goes by identity, not by content.
    auto twin = std::make_shared<BuildingState>(*house);
    EXPECT_TRUE(CityBuildingMenu::still_standing(*city, house));
    EXPECT_FALSE(CityBuildingMenu::still_standing(*city, twin)) << "the same fields are not the same building";
    // The local pointer keeps the state alive after removal, so the check has to consult the
    // city's own buildings rather than test for null.
    city->remove_building(house);
    EXPECT_FALSE(CityBuildingMenu::still_standing(*city, house)) << "a second confirmation finds it gone";
    EXPECT_FALSE(CityBuildingMenu::still_standing(*city, nullptr));
}

TEST_F(BuildingMenuTest, AMovedBuildingKeepsItsBonusesAndStartsItsProductionAgain) {
    BuildingState moved("house");
    moved.level = 2;
    moved.orientation = 1;
    moved.x = 12;
    moved.y = 34;
    // A nonzero step, so that the 0 expected below proves a reset and not an untouched default.
    moved.step_index = 5;
    moved.active_bonuses_count = 3;
    const BuildingState prototype = CityBuildingMenu::moved_prototype(moved);
    EXPECT_EQ(prototype.name, "house");
    EXPECT_EQ(prototype.level, 2);
    EXPECT_EQ(prototype.orientation, 1);
    EXPECT_EQ(prototype.x, 12);
    EXPECT_EQ(prototype.y, 34);
    EXPECT_EQ(prototype.active_bonuses_count, 3);
    EXPECT_EQ(prototype.step_index, 0);
}

} // namespace
} // namespace cells_game
} // namespace kx
