/*
 * Checks the rules that decide who stands or walks in the city: people at a building's points,
 * walker kinds, door pairs, traders, festival figures and characters at an entrance. Small cities
 * are built from XML text, road cells are laid where people may stand, and the rules that draw get
 * a scripted list of random values, so that a result can be worked out by hand. The scripts also
 * pin the order and number of draws, because one draw more or fewer shifts the values that follow.
 * A seeded source is used only where a frequency is measured.
 */
#include "../city_model/support/city_fixtures.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityPeopleRules.h"
#include "support/scripted_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using test::ScriptedRandom;
using Person = CityPeopleRules::StandingPerson;

// Builds a city whose well has two orientations, the given points in orientation 0 and none in
// orientation 1. Human kinds are indexed in the order written: 0 walker, 1 seller, 2 miller, and
// the last two depend on a mill. No building is placed yet, so tests that need a standing mill
// place one themselves.
std::unique_ptr<City> rules_city(const std::string& points, const std::string& traders = "") {
    test::CityText text;
    text.buildings = "<b name='well'/><b name='mill'/>";
    text.building_descs = "<well orientations='2'><level_0/><orientation_0>" + points +
                          "</orientation_0><orientation_1/></well><mill><level_0/><orientation_0/></mill>";
    text.humans = "<h name='walker'/><h name='seller'/><h name='miller'/>";
    text.human_descs = "<walker/><seller dependency='mill'/><miller dependency='mill'/>";
    text.special_humans = "<s name='chatter'/>";
    text.special_human_descs = "<chatter/>";
    std::string document = text.document();
    const std::string empty = "<traders></traders>";
    // The fixture text has to contain this empty element word for word: if find returned npos,
    // replace would throw std::out_of_range. The same holds for the descriptions below.
    document.replace(document.find(empty), empty.size(), "<traders>" + traders + "</traders>");
    const std::string descs = "<trader_descs></trader_descs>";
    document.replace(document.find(descs), descs.size(),
                     "<trader_descs><camel/><mule/></trader_descs>");
    return std::make_unique<City>(test::xml_document(document));
}

// Stand points are kept to the street: the cells the tests stand people on are roads.
void lay_road(City& city, int32_t x, int32_t y) { city.grid()->at(x, y) = CityMap::kRoad; }

// Takes the script by value, so each call starts at its first draw and the caller's copy stays
// untouched. The well's description is used whatever the state holds; the state supplies the cell
// and the orientation.
std::vector<Person> people_of(const City& city, const BuildingState& state, ScriptedRandom random) {
    std::vector<Person> people;
    CityPeopleRules::stand_point_people(city, state, *city.building_description_by_name("well").description, random,
                                        people);
    return people;
}

// The script splits into four draws for the first point (weight, dy, dx, orientation), one for the
// second, which fails on its weight, and three for the third, whose orientation is given in the
// XML and so is not drawn.
TEST(CityPeopleRulesTest, StandPointsDrawWeightJitterAndOrientationInOrder) {
    const auto city = rules_city("<point name='chatter' x='1' y='2' ox='3' oy='-4' weight='50' radius='10'/>"
                                  "<point name='chatter' weight='0' orientation='1'/>"
                                  "<point name='chatter' orientation='2' weight='100'/>");
    BuildingState well("well");
    well.x = 10;
    well.y = 20;
    lay_road(*city, 11, 22);
    lay_road(*city, 10, 20);
    // A point's x and y count cells from the building, here (10 + 1, 20 + 2), while ox and oy are
    // pixels added to that cell's position.
    const Vector2f cell = city_cell_position(11, 22);
    // 49 < 50 stands; dy from 10000 (+10), dx from 0 (-10); orientation 7 & 3.
    // 99 of weight 0 never stands. The last stands at the well's own cell.
    const std::vector<Person> people = people_of(*city, well, ScriptedRandom({49, 10000, 0, 7, 99, 3, 5000, 5000}));
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].orientation, 3);
    EXPECT_FLOAT_EQ(people[0].point.x, cell.x + 3.0f - 10.0f);
    EXPECT_FLOAT_EQ(people[0].point.y, cell.y - 4.0f + 10.0f);
    EXPECT_EQ(people[1].orientation, 2);
    EXPECT_EQ(people[1].point, city_cell_position(10, 20)) << "radius 0: exactly the cell point";
    // The first point now fails after a single draw, the second draws 0, which is not below 0, and
    // the third draws 0 against 100 and stands. That leaves one person.
    EXPECT_TRUE(people_of(*city, well, ScriptedRandom({50, 0, 0, 0, 99, 99})).size() == 1u)
        << "50 is not below the weight 50";
    well.orientation = 1;
    EXPECT_TRUE(people_of(*city, well, ScriptedRandom({0})).empty()) << "no points for that orientation";
    // The well declares two orientations, so 5 has no description at all, unlike 1, which has an
    // empty one. Both must give nobody rather than fail.
    well.orientation = 5;
    EXPECT_TRUE(people_of(*city, well, ScriptedRandom({0})).empty());
}

// A pair point yields two people, the partner first. Four orientations fold into two arrangements:
// 1 and 2 give partner 2 with person 1, 0 and 3 give partner 3 with person 0. The two stand 14
// pixels apart in x and 10 in y, centred on the cell.
TEST(CityPeopleRulesTest, PairsFaceEachOtherFourteenPixelsApart) {
    struct Case {
        int32_t orientation;
        int32_t partner, person;
        Vector2f partner_offset, person_offset;
    } cases[] = {
        {2, 2, 1, {7.0f, -5.0f}, {-7.0f, 5.0f}},
        {1, 2, 1, {7.0f, -5.0f}, {-7.0f, 5.0f}},
        {3, 3, 0, {7.0f, 5.0f}, {-7.0f, -5.0f}},
        {0, 3, 0, {7.0f, 5.0f}, {-7.0f, -5.0f}},
    };
    for (const Case& c : cases) {
        const auto city = rules_city("<point name='chatter' is_pair='true' orientation='" +
                                      std::to_string(c.orientation) + "'/>");
        lay_road(*city, 0, 0);
        const std::vector<Person> people = people_of(*city, BuildingState("well"), ScriptedRandom({0}));
        ASSERT_EQ(people.size(), 2u);
        const Vector2f at = city_cell_position(0, 0);
        EXPECT_EQ(people[0].orientation, c.partner) << c.orientation;
        EXPECT_EQ(people[0].point, Vector2f(at.x + c.partner_offset.x, at.y + c.partner_offset.y)) << c.orientation;
        EXPECT_EQ(people[1].orientation, c.person) << c.orientation;
        EXPECT_EQ(people[1].point, Vector2f(at.x + c.person_offset.x, at.y + c.person_offset.y)) << c.orientation;
    }
}

// The order of draws shows in the result: the ghost uses up 0, 0, 0, 1, which leaves orientation 2
// for the chatter. Were the ghost skipped before its draws, the chatter would take its values and
// face 1.
TEST(CityPeopleRulesTest, AMissingDescriptionIsSkippedAfterItsDraws) {
    const auto city = rules_city("<point name='ghost'/><point name='chatter'/>");
    lay_road(*city, 0, 0);
    // Created after the city is built, so that the single warning counted below comes from placing
    // people and not from reading the descriptions.
    test::WarningCapture warnings;
    // Weight, dy, dx and orientation of the ghost, then of the chatter.
    const std::vector<Person> people = people_of(*city, BuildingState("well"), ScriptedRandom({0, 0, 0, 1, 0, 0, 0, 2}));
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].orientation, 2);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_NE(warnings.warnings[0].find("ghost"), std::string::npos);
}

// A pair of water carriers on the grass beside a house, or inside the well
// that stood there, read as strays: people stand on road cells only, after
// their draws, so the points that follow draw as before.
TEST(CityPeopleRulesTest, PeopleStandOnRoadCellsOnly) {
    const auto city = rules_city("<point name='chatter' x='1' orientation='0'/>"
                                  "<point name='chatter' x='2' orientation='1'/>"
                                  "<point name='chatter' x='-1' orientation='2'/>"
                                  "<point name='chatter' x='3' is_pair='true' orientation='3'/>");
    BuildingState well("well");
    well.y = 5;
    // (1, 5) grass, (2, 5) and (3, 5) road, (-1, 5) off the grid.
    lay_road(*city, 2, 5);
    lay_road(*city, 3, 5);
    const std::vector<Person> people = people_of(*city, well, ScriptedRandom({0}));
    // One person at (2, 5) and the pair at (3, 5); the grass point and the one off the grid add
    // nobody.
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0].orientation, 1);
    EXPECT_EQ(people[0].point, city_cell_position(2, 5));
    // The mill's footprint takes (3, 5) away from the road, so the pair goes and only the person
    // at (2, 5) is left.
    city->mark_footprint(*test::place(*city, "mill", 0, 3, 5));
    EXPECT_EQ(people_of(*city, well, ScriptedRandom({0})).size(), 1u)
        << "none under a building";
}

TEST(CityPeopleRulesTest, WalkersComeOnlyOfKindsWhoseBuildingStands) {
    auto city = rules_city("");
    // A draw is taken modulo the three kinds and repeated while the kind is barred: 1 is the
    // seller, 2 the miller, 4 the seller again, and 0 the walker at last.
    ScriptedRandom draws({1, 2, 4, 0});
    EXPECT_EQ(CityPeopleRules::choose_human_kind(*city, draws), 0) << "1, 2 and 4 (1) need a mill";
    EXPECT_TRUE(draws.used_up());
    // This source would keep a plain redraw loop running forever, so the drawing has to be bounded
    // and still end on a kind that qualifies.
    ScriptedRandom stuck({1});
    EXPECT_EQ(CityPeopleRules::choose_human_kind(*city, stuck), 0) << "a source stuck on a barred kind ends";
    test::place(*city, "mill", 0);
    ScriptedRandom seller({1});
    EXPECT_EQ(CityPeopleRules::choose_human_kind(*city, seller), 1);

    test::CityText lonely;
    lonely.humans = "<h name='seller'/>";
    lonely.human_descs = "<seller dependency='mill'/>";
    lonely.buildings = "<b name='mill'/>";
    lonely.building_descs = "<mill><level_0/><orientation_0/></mill>";
    ScriptedRandom unused({0});
    // The only kind needs a mill and none is placed, so -1 is returned. That has to be decided
    // before drawing, since no draw could ever succeed.
    EXPECT_EQ(CityPeopleRules::choose_human_kind(*test::make_city(lonely), unused), -1);
    EXPECT_EQ(CityPeopleRules::choose_human_kind(*test::make_city(test::CityText()), unused), -1) << "no kinds";
    EXPECT_FALSE(unused.used_up()) << "no draw when nothing qualifies";
}

TEST(CityPeopleRulesTest, DoorsDifferAndNeedTwo) {
    ScriptedRandom one({0});
    EXPECT_FALSE(CityPeopleRules::choose_doors(1, one));
    EXPECT_FALSE(CityPeopleRules::choose_doors(0, one));
    // With 4 doors the first draw gives 3. Then 7 (modulo 4 again 3) and 3 repeat that door and
    // are drawn over, and 1 is the first that differs.
    ScriptedRandom draws({3, 7, 3, 1});
    const auto doors = CityPeopleRules::choose_doors(4, draws);
    ASSERT_TRUE(doors);
    EXPECT_EQ(*doors, std::make_pair(size_t{3}, size_t{1}));
}

TEST(CityPeopleRulesTest, TradersTakeARoadEitherWayAndTheChapterTraderFromItsEnd) {
    const auto city = rules_city("", "<t name='camel'/><t name='mule'/>");
    // No trade roads in the description yet.
    ScriptedRandom draws({5, 1});
    EXPECT_FALSE(CityPeopleRules::choose_trader(*city, draws));
    city->add_trade_road({0, 0}, {0, 9});
    city->add_trade_road({5, 5}, {9, 5});
    // The first draw picks the road, 5 modulo 2 being road 1, and the second picks the direction
    // by whether it is odd. The description stays 0 although a second trader is listed.
    ScriptedRandom odd({5, 3});
    auto walk = CityPeopleRules::choose_trader(*city, odd);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->road, 1u);
    EXPECT_EQ(walk->description, 0u);
    EXPECT_TRUE(walk->from_start) << "an odd draw walks from the start cell";
    ScriptedRandom even({4, 2});
    walk = CityPeopleRules::choose_trader(*city, even);
    EXPECT_EQ(walk->road, 0u);
    EXPECT_FALSE(walk->from_start);
    // The chapter's trader takes description 1 and walks from the end cell even with odd values in
    // the script.
    ScriptedRandom chapter({1, 1});
    walk = CityPeopleRules::choose_chapter_trader(*city, chapter);
    EXPECT_EQ(walk->road, 1u);
    EXPECT_EQ(walk->description, 1u);
    EXPECT_FALSE(walk->from_start);

    // Seeded, both ways about equally often; the chapter's trader never from the start.
    SeededRandomSource seeded(17);
    int32_t from_start = 0;
    for (int32_t i = 0; i < 2000; ++i) {
        from_start += CityPeopleRules::choose_trader(*city, seeded)->from_start ? 1 : 0;
        EXPECT_FALSE(CityPeopleRules::choose_chapter_trader(*city, seeded)->from_start);
    }
    // For 2000 even chances the mean is 1000 and the standard deviation about 22, so the limits
    // lie more than four deviations away. The fixed seed makes the count repeatable.
    EXPECT_GT(from_start, 900);
    EXPECT_LT(from_start, 1100);

    const auto single = rules_city("", "<t name='camel'/>");
    single->add_trade_road({0, 0}, {0, 9});
    ScriptedRandom any({0});
    EXPECT_EQ(CityPeopleRules::choose_chapter_trader(*single, any)->description, 0u) << "the only trader";
    const auto none = rules_city("");
    none->add_trade_road({0, 0}, {0, 9});
    EXPECT_FALSE(CityPeopleRules::choose_trader(*none, any)) << "no trader description, no trader";
    EXPECT_FALSE(CityPeopleRules::choose_chapter_trader(*none, any));
}

// On 8 cells fireworks fall on indices 1 and 5, drummer pairs on 3 and 7. The record names its (0,
// 7) end first, yet cells are counted from the lower coordinate.
TEST(CityPeopleRulesTest, FestivalDrumsOnEveryFourthCellAndFiresTwoBefore) {
    const auto items = CityPeopleRules::festival({CityRoadRecord{0, 7, 0, 0}}, 60, 60);
    struct Expected {
        bool firework;
        int32_t orientation;
        Vector2f point;
    };
    const auto at = [](int32_t y, float dx, float dy) {
        const Vector2f p = city_cell_position(0, y);
        return Vector2f(p.x + dx, p.y + dy);
    };
    const std::vector<Expected> expected{
        {true, 0, at(1, 0, 0)},  {false, 0, at(3, 10, 7)}, {false, 1, at(3, -10, -7)},
        {true, 0, at(5, 0, 0)},  {false, 0, at(7, 10, 7)}, {false, 1, at(7, -10, -7)},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].firework, expected[i].firework) << i;
        EXPECT_EQ(items[i].orientation, expected[i].orientation) << i;
        EXPECT_EQ(items[i].point, expected[i].point) << i;
    }
    // Each road counts afresh; a road past the grid is cut to it.
    const auto cut = CityPeopleRules::festival({CityRoadRecord{-5, 0, 2, 0}, CityRoadRecord{0, 0, 2000000000, 0}}, 60, 60);
    // The first road is cut to cells 0 to 2 before counting, so its firework is at index 1, cell
    // (1, 0). The second keeps 60 cells: 15 groups of one firework and two drummers.
    EXPECT_EQ(cut.size(), 1u + 15u * 3u);
    EXPECT_TRUE(cut[0].firework);
    EXPECT_EQ(cut[0].point, city_cell_position(1, 0));
}

// A pair a building would hide takes the nearest cell of its road that no
// building hides, a firework there giving its cell up; with none, it stays.
TEST(CityPeopleRulesTest, AHiddenDrummerPairMovesAlongItsRoad) {
    const struct {
        const char* label;
        std::set<int32_t> hidden;  // cells of the 8-cell road down column 0
        // Expected rows in the order the items are returned. For the third case, the pair at 3
        // finds 2 and 4 hidden and takes 1, whose firework moves to 3; the pair at 7 trades with 5
        // in the same way. At equal distance the earlier cell wins.
        std::vector<int32_t> pairs, fireworks;
    } cases[] = {
        {"none hidden", {}, {3, 7}, {1, 5}},
        {"to the free cell before", {3}, {2, 7}, {1, 5}},
        {"past a hidden neighbour, onto the firework's", {2, 3, 4, 6, 7}, {1, 5}, {3, 7}},
        {"all hidden", {0, 1, 2, 3, 4, 5, 6, 7}, {3, 7}, {1, 5}},
    };
    for (const auto& c : cases) {
        const auto items = CityPeopleRules::festival({CityRoadRecord{0, 7, 0, 0}}, 60, 60,
                                                     [&](int32_t x, int32_t y) { return x == 0 && c.hidden.count(y); });
        std::vector<int32_t> pairs, fireworks;
        // Column 0's row from a point: a pair's first drummer stands 10 pixels right of its cell.
        const auto row = [](float x) { return static_cast<int32_t>(std::lround((819.0f - x) / 44.0f)); };
        for (const auto& item : items) {
            if (item.firework) fireworks.push_back(row(item.point.x));
            else if (item.orientation == 0) pairs.push_back(row(item.point.x - 10.0f));
        }
        EXPECT_EQ(pairs, c.pairs) << c.label;
        EXPECT_EQ(fireworks, c.fireworks) << c.label;
        // Moving or swapping drops nothing: two fireworks and two pairs remain in each case.
        EXPECT_EQ(items.size(), 6u) << c.label;
    }
}

TEST(CityPeopleRulesTest, CharactersStandWithinFivePixelsOfTheDoor) {
    // The first draw moves y and the second x, with 0 to 10000 mapped to -5 to +5: 50 - 5 and 100
    // + 5.
    ScriptedRandom draws({0, 10000});
    EXPECT_EQ(CityPeopleRules::entrance_point(Vector2f(100.0f, 50.0f), draws), Vector2f(105.0f, 45.0f));
}

} // namespace
} // namespace cells_game
} // namespace kx
