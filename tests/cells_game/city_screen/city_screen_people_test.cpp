/*
 * Checks the people of the city screen: walkers between house doors, traders on the trade road,
 * standing guards, festival drummers and fireworks, landmark characters and the dressed hero
 * figure. A small city is assembled as XML text, parsed into a City and handed to the hero, and
 * make_city then builds a screen over it. The tests spawn people directly or through updates and
 * read the screen's inner lists through inside(). Where a test edits the city model directly, it
 * makes a new screen before checking the result. Random rolls are seeded each time a city is
 * installed.
 */
#include "support/city_screen_access.h"
#include "support/city_screen_fixture.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/player/WearItem.h"
#include "kx/system_tools/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// A person description: one "diffuse_layer" per orientation, its frame list
// named after the person and the orientation so tests can tell them apart.
std::string person(const std::string& name, const std::string& attributes, int orientations) {
    // The attributes are pasted in as they are, so an empty string leaves only extra spaces in the
    // tag. With name camel and 2 orientations the frame lists become camel/0 and camel/1, and the
    // tests compare these strings.
    std::string text = "<" + name + " " + attributes + " orientations='" + std::to_string(orientations) + "'>";
    for (int o = 0; o < orientations; ++o)
        text += "<o" + std::to_string(o) + "><diffuse_layer resource='" + name + "/" + std::to_string(o) + "'/></o" +
                std::to_string(o) + ">";
    return text + "</" + name + ">";
}

// The base road along row 10 from column 2 to 12 and a trade road of 8 cells
// down column 20. Houses have their door below and a guard on the road there;
// "seller" walks only once a tower stands.
test::CityText people_city(bool with_drummer, bool with_walker) {
    test::CityText text;
    // The trade road covers rows 0 to 7, eight cells; the festival test counts its fireworks and
    // drummers along exactly this length.
    text.common = "<common peoples='10' trees='4'>"
                  "<base_road start_x='2' start_y='10' end_x='12' end_y='10'/>"
                  "<trade_road start_x='20' start_y='0' end_x='20' end_y='7'/>"
                  "</common>";
    text.buildings = "<b name='house' group='group_0'/><b name='palace' group='group_0'/>"
                     "<b name='tower' group='group_1'/><b name='statue' group='group_2'/>";
    // The bind at (0, 1) puts a door one row below the house, so a house at (3, 9) has its door at
    // (3, 10), on the base road. The guard's point uses the same cell plus a pixel offset of (3,
    // 4). Tower and statue declare no bind.
    text.building_descs =
        "<house><layers resource='test_house'/><level_0/><orientation_0 dimensions_x='1' dimensions_y='1'>"
        "<bind x='0' y='1'/><point name='guard' y='1' ox='3' oy='4' orientation='2'/>"
        "<point name='guard' x='1' weight='0'/></orientation_0></house>"
        "<palace is_single='true'><layers resource='test_house'/><level_0/>"
        "<orientation_0 dimensions_x='1' dimensions_y='1'><bind x='0' y='1'/></orientation_0></palace>"
        "<tower><level_0/><orientation_0/></tower>"
        "<statue><layers resource='test_house'/><level_0/><orientation_0/></statue>";
    // Without the walker only the list entry goes; its description stays below. The seller is then
    // the one kind that could be drawn.
    text.humans = with_walker ? "<h name='walker'/><h name='seller'/>" : "<h name='seller'/>";
    text.human_descs = person("walker", "walk_speed='10'", 4) + person("seller", "walk_speed='20' dependency='tower'", 4);
    text.special_humans = "<human name='guard'/>";
    text.special_human_descs = person("guard", "", 4);
    // The drummer is added to the list and to the descriptions together, so leaving it out removes
    // both.
    if (with_drummer) {
        text.special_humans += "<human name='drummer_big'/>";
        text.special_human_descs += person("drummer_big", "", 4);
    }
    return text;
}

// Installs variants of the small city and reads back what people look like and where they stand.
class CityScreenPeopleTest : public CityScreenTest {
protected:
    // Replaces the hero's city with a freshly parsed one, so buildings and roads added earlier in
    // the test are gone after a second call. Screens have to be made after it to show the new
    // city.
    void use_city(bool with_traders = true, bool with_drummer = true, bool with_walker = true) {
        std::string document = people_city(with_drummer, with_walker).document();
        if (with_traders) {
            // Expects the searched text to be in the document: find would otherwise give npos and
            // std::string::replace would throw, which fails the test at once instead of running it
            // without traders.
            const auto replace = [&](const std::string& from, const std::string& to) {
                document.replace(document.find(from), from.size(), to);
            };
            // Two orientations are enough for traders, who walk one straight road in two
            // directions. The tests expect the camel as the ordinary trader and the donkey as the
            // chapter's.
            replace("<traders></traders>", "<traders><t name='camel'/><t name='donkey'/></traders>");
            replace("<trader_descs></trader_descs>", "<trader_descs>" + person("camel", "walk_speed='30'", 2) +
                                                         person("donkey", "walk_speed='35'", 2) + "</trader_descs>");
        }
        game->hero()->city = std::make_shared<City>(test::xml_document(document));
        game->hero()->city->reset();
        // Seeding comes last, so any random draw during the set-up cannot shift the rolls the test
        // goes on to check.
        system_tools::seed_random(7);
    }
    // The default row 9 puts the door on row 10, where the base road runs from column 2 to 12;
    // another row needs a road of its own below the house.
    void house(int32_t x, int32_t y = 9) { test::place(*game->hero()->city, "house", 0, x, y); }

    // A missing layer gives an empty name, so a comparison fails with a readable message instead
    // of the test crashing on a null pointer.
    static std::string picture(const std::shared_ptr<CityItemLayer>& layer) { return layer ? layer->name() : ""; }
    // Takes the layer's own offset back out of its anchor, leaving the point the person was placed
    // at, whatever picture is drawn there.
    static Vector2f point_of(const CityItemLayer& layer) { return layer.anchor - layer.layer_offset; }
};

TEST_F(CityScreenPeopleTest, WalkersGoBetweenTwoDoorsOfKindsWhoseBuildingStands) {
    use_city();
    house(3);
    auto city = make_city();
    city->spawn_random_human();
    EXPECT_TRUE(inside(*city).walkers().empty()) << "one door is not enough";

    house(8);
    city = make_city();
    // Two houses with one bind each give two entrances. The walkers below depend on this, so the
    // test stops here if the graph differs.
    ASSERT_EQ(city->road_graph().entrances().size(), 2u);
    for (int i = 0; i < 30; ++i) city->spawn_random_human();
    ASSERT_EQ(inside(*city).walkers().size(), 30u);
    // Both doors lie on row 10, five columns apart, so their x alone tells them apart.
    const std::set<float> doors{city_cell_position(3, 10).x, city_cell_position(8, 10).x};
    for (const auto& walker : inside(*city).walkers()) {
        EXPECT_EQ(walker->speed, 10.0f) << "only the walker kind: no tower stands";
        ASSERT_GE(walker->keys.size(), 2u);
        // A count is 1 when that end of the route is a door, so a sum of 2 needs both ends on
        // doors. A route from a door back to itself would also give 2, hence the next check.
        EXPECT_EQ(doors.count(walker->keys.front().x) + doors.count(walker->keys.back().x), 2u);
        EXPECT_NE(walker->keys.front().x, walker->keys.back().x) << "two different doors";
    }

    // The tower stands far from the road; its presence alone meets the seller's dependency.
    test::place(*game->hero()->city, "tower", 0, 30, 30);
    city = make_city();
    std::set<float> speeds;
    for (int i = 0; i < 30; ++i) {
        city->spawn_random_human();
        // The newest walker is at the back of the list, so each round records the speed just
        // drawn: 10 for the walker, 20 for the seller.
        speeds.insert(inside(*city).walkers().back()->speed);
    }
    EXPECT_EQ(speeds, (std::set<float>{10.0f, 20.0f})) << "with a tower the seller walks too";

    // Only the seller's kind and no tower: no kind qualifies and the draw ends.
    use_city(true, true, false);
    // The new city lost the earlier houses and the tower. Two doors are placed again so that an
    // empty list can only come from the missing kind, not from missing doors.
    house(3);
    house(8);
    city = make_city();
    city->spawn_random_human();
    EXPECT_TRUE(inside(*city).walkers().empty());
}

TEST_F(CityScreenPeopleTest, DoorsOfSeparateRoadsGiveWalkersNoRouteAndTheUpdateDropsThem) {
    use_city();
    house(3);
    // This road touches the base road nowhere. The house at (22, 19) has its door at (22, 20) on
    // it, so each of the two doors is on a road but no path joins them.
    game->hero()->city->add_road({20, 20}, {25, 20}, false);
    house(22, 19);
    auto city = make_city();
    ASSERT_EQ(city->road_graph().entrances().size(), 2u);
    for (int i = 0; i < 5; ++i) city->spawn_random_human();
    // A walker without a route still enters the list, with no keys; spawning does not filter it
    // out.
    ASSERT_EQ(inside(*city).walkers().size(), 5u);
    for (const auto& walker : inside(*city).walkers()) EXPECT_TRUE(walker->keys.empty());
    // A timer far from running out keeps the update from spawning anyone new, so the empty list
    // afterwards shows that the five routeless walkers were dropped.
    inside(*city).walker_timer() = 100.0f;
    city->on_update(0.0f);
    EXPECT_TRUE(inside(*city).walkers().empty());
}

TEST_F(CityScreenPeopleTest, TheUpdateKeepsAtMostThreeWalkersPerInhabitedBuilding) {
    use_city();
    house(3);
    house(8);
    auto city = make_city();
    // The same limit the screen is expected to keep: three per inhabited building and never above
    // 30. Two inhabited houses would give 6, while eleven would give 30 and not 33.
    const uint32_t cap = std::min<uint32_t>(3 * city->city().inhabited_building_count(), 30);
    // With a cap of 0 an empty list would pass the final check and prove nothing.
    ASSERT_GT(cap, 0u);
    // Forty rounds are more than the highest possible cap of 30. The timer is set to zero each
    // time to make a spawn due, and no time passes, so nobody walks off meanwhile.
    for (int i = 0; i < 40; ++i) {
        inside(*city).walker_timer() = 0.0f;
        city->on_update(0.0f);
    }
    EXPECT_EQ(inside(*city).walkers().size(), cap);
}

TEST_F(CityScreenPeopleTest, TradersWalkTheTradeRoadBothWaysTheChapterTraderFromItsEnd) {
    use_city();
    auto city = make_city();
    const Vector2f start = city_cell_position(20, 0);
    const Vector2f end = city_cell_position(20, 7);
    // Compares only x, which the lane shift leaves alone; the two ends of the road lie seven rows
    // apart and differ clearly in x.
    const auto from_start = [&](const CityTrader& trader) {
        // The lane shifts the walk 5 pixels up or down.
        return std::abs(trader.keys.front().x - start.x) < 0.5f && std::abs(trader.keys.back().x - end.x) < 0.5f;
    };
    const auto from_end = [&](const CityTrader& trader) {
        return std::abs(trader.keys.front().x - end.x) < 0.5f && std::abs(trader.keys.back().x - start.x) < 0.5f;
    };
    int forward = 0;
    // The direction is a coin toss. Over 200 tosses about 100 go forward with a standard deviation
    // near 7, so the bounds of 70 and 130 lie more than four deviations out, yet still catch a
    // direction that is fixed or strongly favoured.
    for (int i = 0; i < 200; ++i) {
        city->spawn_trader();
        const CityTrader& trader = *inside(*city).traders().back();
        ASSERT_EQ(trader.keys.size(), 2u);
        EXPECT_TRUE(from_start(trader) || from_end(trader));
        EXPECT_EQ(picture(trader.current()->diffuse).substr(0, 5), "camel");
        EXPECT_TRUE(trader.shown) << "a trader appears at once";
        forward += from_start(trader) ? 1 : 0;
    }
    EXPECT_GT(forward, 70);
    EXPECT_LT(forward, 130);

    // Twenty in a row from the far end rule out a coin toss, which would do this about once in a
    // million runs.
    for (int i = 0; i < 20; ++i) {
        city->spawn_chapter_trader();
        EXPECT_TRUE(from_end(*inside(*city).traders().back()));
        EXPECT_EQ(picture(inside(*city).traders().back()->current()->diffuse).substr(0, 6), "donkey");
    }

    // The document keeps its empty trader elements here, so both spawn calls have nothing to
    // choose from and must do nothing.
    use_city(false);
    city = make_city();
    city->spawn_trader();
    city->spawn_chapter_trader();
    EXPECT_TRUE(inside(*city).traders().empty()) << "no trader description, no trader";
}

TEST_F(CityScreenPeopleTest, StandingPeopleStandAtTheirPointsAndAreRolledAgain) {
    use_city();
    house(3);
    house(8);
    auto city = make_city();
    // Each house: its guard always (weight 100, radius 0), facing 2; the
    // second point (weight 0) never.
    ASSERT_EQ(inside(*city).standing_people().size(), 2u);
    // The guard of the house at (3, 9) stands on its door cell (3, 10), moved by the point's ox
    // and oy.
    const Vector2f cell = city_cell_position(3, 10);
    EXPECT_EQ(point_of(*inside(*city).standing_people()[0]->diffuse_layer), Vector2f(cell.x + 3.0f, cell.y + 4.0f));
    EXPECT_EQ(picture(inside(*city).standing_people()[0]->diffuse_layer), "guard/2");
    EXPECT_TRUE(inside(*city).standing_people()[0]->active);

    // A copy of the list, not a reference: it keeps the first people alive, so none of their
    // addresses can be used again for a new person and confuse the comparison by pointer below.
    const auto first = inside(*city).standing_people();
    // A new roll hides the two old guards and adds two new ones; the hidden ones stay listed until
    // they are gone, hence four.
    city->spawn_standing_humans();
    ASSERT_EQ(inside(*city).standing_people().size(), 4u);
    // Six seconds in steps of 0.1, time enough for the hidden people to leave.
    for (int i = 0; i < 60; ++i) city->update(0.1f);
    ASSERT_EQ(inside(*city).standing_people().size(), 2u) << "the hidden people leave the list";
    // Counts how many of the given people are still in the list, by identity and not by looks,
    // since a new guard looks just like the old one.
    const auto kept = [&](const std::vector<std::shared_ptr<CityStandHuman>>& people) {
        size_t n = 0;
        const auto& standing = inside(*city).standing_people();
        for (const auto& person : people) n += std::count(standing.begin(), standing.end(), person);
        return n;
    };
    EXPECT_EQ(kept(first), 0u);

    // Placing a house rolls every standing person of the city again.
    city->show_build_menu();
    city->select_prototype("house", 0);
    ASSERT_TRUE(inside(*city).prototype());
    // Taken before the placement, so it holds the people that the new roll must replace.
    const auto second = inside(*city).standing_people();
    // The house at (5, 9) gets its door on the base road too. Three houses then have three guards;
    // if the two old ones had stayed after the single update, there would be five.
    city->commit_placement(5, 9, 0, false);
    city->update(0.1f);
    EXPECT_EQ(inside(*city).standing_people().size(), 3u);
    EXPECT_EQ(kept(second), 0u);
}

TEST_F(CityScreenPeopleTest, FestivalSendsTheChapterTraderAndPutsDrummerPairsAndFireworksOnTheTradeRoad) {
    use_city();
    auto city = make_city();
    city->spawn_trader();
    // Keeps hold of the trader itself, so its shown flag can be read after the festival has
    // changed the list.
    const auto earlier = inside(*city).traders().front();
    city->start_festival();
    EXPECT_FALSE(earlier->shown) << "the traders leave";
    // The leaving trader is hidden but still listed, and the chapter's trader joins at the back.
    ASSERT_EQ(inside(*city).traders().size(), 2u);
    EXPECT_EQ(picture(inside(*city).traders().back()->current()->diffuse).substr(0, 6), "donkey")
        << "the chapter's trader comes";
    // Eight cells: fireworks on the 2nd and 6th, drummer pairs on the 4th and 8th.
    ASSERT_EQ(inside(*city).fireworks().size(), 2u);
    ASSERT_EQ(inside(*city).effect_people().size(), 4u);
    // Rows count from 0, so the 4th and 8th cells of the road are rows 3 and 7.
    const std::vector<std::pair<int32_t, int32_t>> pairs{{20, 3}, {20, 7}};
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Vector2f cell = city_cell_position(pairs[i].first, pairs[i].second);
        // Each pair takes two neighbouring entries: the even one stands 10 right and 7 down from
        // the cell and faces 0, the odd one stands the same distance the other way and faces 1.
        EXPECT_EQ(point_of(*inside(*city).effect_people()[2 * i]->diffuse_layer),
                  Vector2f(cell.x + 10.0f, cell.y + 7.0f));
        EXPECT_EQ(picture(inside(*city).effect_people()[2 * i]->diffuse_layer), "drummer_big/0");
        EXPECT_EQ(point_of(*inside(*city).effect_people()[2 * i + 1]->diffuse_layer),
                  Vector2f(cell.x - 10.0f, cell.y - 7.0f));
        EXPECT_EQ(picture(inside(*city).effect_people()[2 * i + 1]->diffuse_layer), "drummer_big/1");
    }
    for (const auto& firework : inside(*city).fireworks()) EXPECT_TRUE(firework->active);

    use_city(true, false);
    city = make_city();
    // Starts after the screen is made, so only warnings from the festival are counted. One is
    // expected, not one for each missing drummer.
    test::WarningCapture warnings;
    city->start_festival();
    EXPECT_EQ(inside(*city).fireworks().size(), 2u);
    EXPECT_TRUE(inside(*city).effect_people().empty()) << "no drummer description: fireworks only";
    EXPECT_EQ(warnings.warnings.size(), 1u);
}

TEST_F(CityScreenPeopleTest, LandmarkCharactersStandByTheStatueThenThePalace) {
    use_city();
    test::place(*game->hero()->city, "statue", 0, 30, 30);
    auto city = make_city();
    // Makes a character from a description with a single picture and registers it under its name.
    // The returned pointer lets the test hand the same character to later screens.
    const auto add_character = [&](const std::string& name) {
        auto character = std::make_shared<ScenarioCharacter>(city->context());
        character->load(*xml_parser::read_xml("<" + name + "><diffuse_layer resource='" + name + "'/></" + name + ">"));
        inside(*city).scenario_characters()[name] = character;
        return character;
    };
    const auto stylist = add_character("stylist");
    const auto architect = add_character("architect");
    city->place_landmark_characters();
    const Vector2f statue = city_cell_position(30, 30);
    EXPECT_EQ(stylist->position(), Vector2f(statue.x - 40.0f, statue.y + 15.0f)) << "no palace: beside the statue";
    // With a road two cells from the statue the architect waits at its edge, on the statue's side, not
    // out on the grass: the cell under its feet is that road's.
    game->hero()->city->add_road({28, 25}, {28, 35}, false);
    city = make_city();
    // The new screen does not have the characters added to the previous one, so they are put in
    // again before being placed.
    inside(*city).scenario_characters() = {{"stylist", stylist}, {"architect", architect}};
    city->place_landmark_characters();
    const Vector2f feet = architect->position();
    // Turns screen pixels back into cells: a is column minus row at 44 pixels each, b is column
    // plus row at 17 pixels each. Feet at about (746.4, 712) give a = -1.65 and b = 58.35, hence
    // column 28.35 and row 30.
    const float a = (feet.x - 819.0f) / 44.0f, b = (feet.y + 280.0f) / 17.0f;
    // The road is column 28 and the statue column 30, so 28.35 is off the road's middle line on
    // the statue's side.
    EXPECT_NEAR((a + b) / 2.0f, 28.35f, 0.01f) << "the road's edge toward the statue";
    EXPECT_NEAR((b - a) / 2.0f, 30.0f, 0.01f) << "level with the statue";

    test::place(*game->hero()->city, "palace", 0, 5, 9);
    city = make_city();
    // The architect is left out on purpose, to see that the stylist is still placed and the
    // missing name is reported.
    inside(*city).scenario_characters() = {{"stylist", stylist}};
    test::WarningCapture warnings;
    city->place_landmark_characters();
    const Vector2f door = city_cell_position(5, 10);
    EXPECT_LE(std::abs(stylist->position().x - door.x), 5.0f) << "at the palace's door";
    EXPECT_LE(std::abs(stylist->position().y - door.y), 5.0f);
    EXPECT_EQ(warnings.warnings, std::vector<std::string>{"no scenario character \"architect\""});
}

TEST_F(CityScreenPeopleTest, HeroFigureWearsWhatIsDressedAndTheChosenFace) {
    scene("city_hero", 300, 300, {{"male -c -p", 0, 0, 200, 300}, {"female -c -p", 0, 0, 200, 300}});
    for (const char* figure : {"tarvo", "tarvina"}) {
        // The figure has layers for a hat and a coat but none for boots, which the hero below owns
        // without wearing.
        scene(figure, 200, 300, {{"face", 50, 10, 100, 100}, {"hat", 0, 0}, {"coat", 0, 0}});
        scene(std::string(figure) + "_face", 100, 100, {{"noses_0"}, {"noses_1"}, {"lips_0"}, {"eyes_0"}, {"eyes_1"}});
    }
    for (const bool male : {true, false}) {
        SCOPED_TRACE(male ? "hero" : "heroine");
        Hero& hero = *game->hero();
        hero.is_male = male;
        // Both rounds share one hero, so what the first round left in the lists has to go.
        hero.wears.clear();
        hero.dressed_wears.clear();
        for (const char* name : {"hat", "coat", "boots"}) {
            auto item = std::make_shared<WearItem>();
            item->name = name;
            hero.wears.push_back(item);
        }
        // The dressed list holds the same object as the owned list, not a copy with the same name.
        hero.dressed_wears.push_back(hero.wears[0]);
        // Each index becomes the number in a part's name: nose 1 is noses_1, mouth 3 is lips_3,
        // eyes 0 is eyes_0.
        hero.nose_index = 1;
        hero.mouth_index = 3; // no such part
        hero.eyes_index = 0;
        auto city = make_city();
        const auto& figure = inside(*city).figure(male);
        const auto& face = inside(*city).face(male);
        ASSERT_TRUE(figure && face);
        test::WarningCapture warnings;
        city->on_will_appear();
        EXPECT_TRUE(figure->find("hat")->is_visible());
        EXPECT_FALSE(figure->find("coat")->is_visible());
        // Names are gathered in the order of the face's controls, so noses come before eyes in the
        // expected list. No lips appear: a missing part is left out, with no fallback to lips_0.
        std::vector<std::string> shown;
        for (const auto& part : face->controls())
            if (part->is_visible()) shown.push_back(part->name());
        EXPECT_EQ(shown, (std::vector<std::string>{"noses_1", "eyes_0"}));
        EXPECT_EQ(warnings.warnings, std::vector<std::string>{"no face part \"lips_3\" for the hero's figure"});

        // Swaps the hat for the coat. The second appearance must hide the old layer as well as
        // show the new one.
        hero.dressed_wears.clear();
        hero.dressed_wears.push_back(hero.wears[1]);
        city->on_will_appear();
        EXPECT_FALSE(figure->find("hat")->is_visible()) << "undressed: hidden at the next appearance";
        EXPECT_TRUE(figure->find("coat")->is_visible());
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
