/*
 * Tests how a city is written to XML, read back, reset from its description, and repaired when the
 * saved text is damaged. Cities come from the shared fixtures, go through the save and load
 * helpers as text, and are then compared by their road lists, building fields and grid cells. The
 * grid is 60 by 60, with cell (x, y) at index x + y * 60; a road cell holds 4 and other cells hold
 * 1 after loading. Loading and resetting both replace the roads, buildings and grid marks that
 * were there before. Warnings are captured around those calls, so that a dropped or corrected
 * entry has to be reported as well as repaired.
 */
#include "support/city_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace kx {
namespace cells_game {
namespace {

using test::make_city;
using test::place;
using test::rules_city;
using test::WarningCapture;

std::string saved_text(const City& city, bool short_form = false) {
    xml_parser::XMLNode element("city");
    if (short_form) {
        city.save_short(element);
    } else {
        city.save(element);
    }
    std::string text;
    xml_parser::write_xml(text, element);
    return text;
}

// The result of read_xml is dereferenced directly, so callers pass well-formed XML; the damage
// under test lies in the values, not in the syntax.
void load_text(City& city, const std::string& text) { city.load(*xml_parser::read_xml(text)); }

// A letter outside ASCII and a character outside the basic plane, as UTF-16 units.
const std::wstring kName = std::wstring(1, wchar_t(0x10C)) + L"ity " + wchar_t(0xD83C) + wchar_t(0xDFF0);

std::unique_ptr<City> sample_city() {
    auto city = make_city(rules_city());
    city->set_name(kName);
    // The two roads share cell (4, 5), and only the first is a base road, so that both values of
    // the flag make the trip. The trade road below starts at x = -3, outside the grid.
    city->add_road({0, 5}, {4, 5}, true);
    city->add_road({4, 5}, {4, 9}, false);
    city->add_trade_road({-3, 0}, {0, 0});
    auto house = place(*city, "house", 2, 6, 6, 1);
    // The counters are set by hand to values other than 0, which is what a load gives when they
    // are absent, so a lost counter shows.
    house->step_index = 4;
    house->active_bonuses_count = 17;
    place(*city, "mill", 1, 10, 12);
    return city;
}

TEST(CitySave, FullFormReadsBackAndWritesTheSameText) {
    auto city = sample_city();
    const std::string text = saved_text(*city);
    // These units are written as % and four hex digits, lowest digit first: 0x010C gives C010,
    // 0xD83C gives C38D and 0xDFF0 gives 0FFD.
    EXPECT_NE(text.find("name='%C010"), std::string::npos) << text;
    EXPECT_NE(text.find("%C38D%0FFD"), std::string::npos) << "the surrogate pair as two units: " << text;

    auto loaded = make_city(rules_city());
    load_text(*loaded, text);
    EXPECT_EQ(loaded->name(), city->name());
    // Equal text alone would miss a field that is never written, so the fields are also checked
    // one by one below.
    EXPECT_EQ(saved_text(*loaded), text);
    ASSERT_EQ(loaded->roads().size(), 2u);
    EXPECT_TRUE(loaded->roads()[0].is_base);
    EXPECT_FALSE(loaded->roads()[1].is_base);
    ASSERT_EQ(loaded->trade_roads().size(), 1u);
    // The trade road reads back as base although its text carries no flag: the single is_base
    // counted below belongs to the first road.
    EXPECT_TRUE(loaded->trade_roads()[0].is_base);
    EXPECT_EQ(loaded->trade_roads()[0].start_x, -3);
    ASSERT_EQ(loaded->buildings().size(), 2u);
    const BuildingState& house = *loaded->buildings()[0];
    EXPECT_EQ(house.level, 2);
    EXPECT_EQ(house.orientation, 1);
    EXPECT_EQ(house.step_index, 4);
    EXPECT_EQ(house.active_bonuses_count, 17);
    EXPECT_EQ(house.x, 6);
    EXPECT_EQ(loaded->grid()->at(4, 7), 4);
    EXPECT_EQ(loaded->grid()->at(6, 6), 1) << "footprints are left to the city screen";

    // Only base roads carry the flag.
    size_t flags = 0;
    for (size_t at = text.find("is_base"); at != std::string::npos; at = text.find("is_base", at + 1)) {
        ++flags;
    }
    EXPECT_EQ(flags, 1u);
}

TEST(CitySave, ShortFormHasNoNameFlagsOrCounters) {
    const std::string text = saved_text(*sample_city(), true);
    // The % tells the city's encoded name from the plain name='house' of a building, which the
    // short form does keep.
    for (const char* absent : {"name='%", "is_base", "step_index", "active_bonuses_count"}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;
    }
    for (const char* present : {"<roads>", "<trade_roads>", "name='house'", "level='2'", "orientation='1'"}) {
        EXPECT_NE(text.find(present), std::string::npos) << present << " not in " << text;
    }
}

TEST(CitySave, ResetStartsTheCityFromCommonAndKeepsItsName) {
    auto city = sample_city();
    WarningCapture warnings;
    city->reset();
    EXPECT_EQ(city->name(), kName);
    ASSERT_EQ(city->roads().size(), 1u);
    EXPECT_TRUE(city->roads()[0].is_base);
    ASSERT_EQ(city->trade_roads().size(), 1u);
    EXPECT_EQ(city->trade_roads()[0].end_y, 9);
    ASSERT_EQ(city->buildings().size(), 1u);
    const BuildingState& well = *city->buildings()[0];
    EXPECT_EQ(well.name, "well");
    EXPECT_EQ(well.level, 1) << "clipped to the kind's levels";
    EXPECT_EQ(well.orientation, 0) << "an unknown orientation becomes 0";
    EXPECT_EQ(well.step_index, 2);
    EXPECT_EQ(well.active_bonuses_count, 0);
    // The sample's roads covered nine cells, (0..4, 5) and (4, 6..9), so a count of five shows
    // that reset cleared the old marks before drawing the common road.
    EXPECT_EQ(std::count(city->grid()->cells.begin(), city->grid()->cells.end(), 4), 5);
    EXPECT_EQ(warnings.warnings.size(), 1u);
}

TEST(CitySave, ResetWithoutCommonOrWithDamagedCommonKeepsTheSoundRest) {
    test::CityText text = rules_city();
    text.common = "<common><base_road start_x='0' start_y='0' end_x='3' end_y='3'/>"
                  "<base_road start_x='1' start_y='1' end_x='1' end_y='60'/>"
                  "<base_road start_x='2' start_y='0' end_x='2' end_y='2'/>"
                  "<building name='castle'/><building name='well' level='-4'/><other/></common>";
    auto city = make_city(text);
    WarningCapture warnings;
    city->reset();
    ASSERT_EQ(city->roads().size(), 1u);
    EXPECT_EQ(city->roads()[0].start_x, 2);
    ASSERT_EQ(city->buildings().size(), 1u);
    EXPECT_EQ(city->buildings()[0]->level, 0);
    // Only the road (2, 0) to (2, 2) is marked. The rejected roads start inside the grid, so
    // marking them even partly would raise the count above 3.
    EXPECT_EQ(std::count(city->grid()->cells.begin(), city->grid()->cells.end(), 4), 3);
    EXPECT_EQ(warnings.warnings.size(), 4u);

    // A description document whose "common" went away after the city was built.
    city->description()->root()->set_children({});
    city->reset();
    // Without a common element the city ends up empty; it does not keep what the previous reset
    // built.
    EXPECT_TRUE(city->roads().empty() && city->buildings().empty() && city->trade_roads().empty());
}

TEST(CitySave, DamagedSavesKeepTheirSoundRest) {
    struct Case {
        // Printed on failure, and also compared by text further down to pick the cases that must
        // load without a warning, so renaming a label can change what its case expects.
        const char* label;
        std::string text;
        size_t roads;
        size_t trade_roads;
        std::vector<std::string> buildings; // name:level:orientation:step:bonuses
    };
    const std::string good_road = "<road start_x='1' start_y='1' end_x='1' end_y='4'/>";
    const std::string good_building = "<building name='well' x='3' y='3' level='1' orientation='0'/>";
    auto save = [](const std::string& roads, const std::string& trade, const std::string& buildings) {
        return "<city name='%0041'><roads>" + roads + "</roads><trade_roads>" + trade + "</trade_roads><buildings>" +
               buildings + "</buildings></city>";
    };
    // Most damaged entries stand beside a good one, to show that one bad entry does not end the
    // load. Levels are clipped to the kind's range: for a house, 99 and 4294967295 both give 2, so
    // the large number is not wrapped to -1, while a well's -1 gives 0. Trade roads are not held
    // to the grid, so the one with extreme coordinates stays where the same ordinary road is
    // dropped.
    const Case cases[] = {
        {"unknown kind", save(good_road, "", "<building name='castle'/>" + good_building), 1, 0, {"well:1:0:0:0"}},
        {"road leaving the grid", save(good_road + "<road start_x='59' start_y='0' end_x='60' end_y='0'/>", "", ""), 1,
         0, {}},
        {"road before the grid", save("<road start_x='0' start_y='-1' end_x='0' end_y='3'/>" + good_road, "", ""), 1,
         0, {}},
        {"diagonal road", save(good_road + "<road start_x='2' start_y='2' end_x='5' end_y='5'/>", "", ""), 1, 0, {}},
        {"coordinates near 2^31",
         save("<road start_x='2147483647' start_y='0' end_x='-2147483648' end_y='0'/>" + good_road,
              "<road start_x='2147483647' start_y='0' end_x='-2147483648' end_y='0'/>",
              "<building name='well' x='2147483647' y='-2147483648'/>"),
         1, 1, {"well:0:0:0:0"}},
        {"level 99 and -1, orientation 7",
         save("", "",
              "<building name='house' level='99' orientation='7'/>"
              "<building name='house' x='5' level='4294967295' orientation='1'/>"
              "<building name='well' x='9' level='-1' orientation='-1'/>"),
         0, 0, {"house:2:0:0:0", "house:2:1:0:0", "well:0:0:0:0"}},
        {"negative counters", save("", "", "<building name='mill' step_index='-3' active_bonuses_count='-9'/>"), 0, 0,
         {"mill:0:0:0:0"}},
        {"missing containers", "<city/>", 0, 0, {}},
        {"more roads than the grid has cells", save([&] {
             // The same road repeated is not refused as a duplicate; the list is cut at 3600
             // entries, one per grid cell, and the last five are dropped.
             std::string many;
             for (int i = 0; i < 3600 + 5; ++i) many += good_road;
             return many;
         }(), "", ""),
         3600, 0, {}},
        {"more buildings than the grid has cells", save("", "", [] {
             // Wells fill the grid row by row: number 3599 lands on (59, 59), and number 3600
             // starts again at (0, 0), so the last five fall on occupied cells.
             std::string many;
             for (int i = 0; i < 3600 + 5; ++i)
                 many += "<building name='well' x='" + std::to_string(i % 60) + "' y='" + std::to_string(i / 60 % 60) + "'/>";
             return many;
         }()),
         0, 0, std::vector<std::string>(3600, "well:0:0:0:0")},
        // The house covers (4..5, 2); the first mill (5..6, 1..2) and the well lie on it, the second mill (7..8, 1..2) not.
        {"buildings on one another's cells",
         save("", "",
              "<building name='house' x='4' y='2'/><building name='mill' x='6' y='2'/>"
              "<building name='well' x='4' y='2'/><building name='mill' x='8' y='2'/>"),
         0, 0, {"house:0:0:0:0", "mill:0:0:0:0"}},
        {"children of any element name",
         "<city><roads><r start_x='1' start_y='1' end_x='1' end_y='4'/></roads><buildings><b name='well'/>"
         "</buildings></city>",
         1, 0, {"well:0:0:0:0"}},
    };
    for (const Case& c : cases) {
        auto city = make_city(rules_city());
        // This house and the road below must be gone after the load, even for the case without
        // containers; a leftover would upset the counts or the grid comparison.
        place(*city, "house", 0);
        city->add_road({9, 9}, {9, 12}, false);
        WarningCapture warnings;
        load_text(*city, c.text);
        EXPECT_EQ(city->roads().size(), c.roads) << c.label;
        EXPECT_EQ(city->trade_roads().size(), c.trade_roads) << c.label;
        std::vector<std::string> buildings;
        for (const auto& state : city->buildings()) {
            buildings.push_back(state->name + ":" + std::to_string(state->level) + ":" +
                                std::to_string(state->orientation) + ":" + std::to_string(state->step_index) + ":" +
                                std::to_string(state->active_bonuses_count));
        }
        EXPECT_EQ(buildings, c.buildings) << c.label;

        // The grid holds exactly the kept roads.
        std::set<int32_t> expected;
        for (const CityRoadRecord& road : city->roads()) {
            // Ends are inclusive and may come in either order, hence min and max. The road (1, 1)
            // to (1, 4) gives indices 61, 121, 181 and 241, and repeated roads collapse in the
            // set.
            for (int32_t y = std::min(road.start_y, road.end_y); y <= std::max(road.start_y, road.end_y); ++y) {
                for (int32_t x = std::min(road.start_x, road.end_x); x <= std::max(road.start_x, road.end_x); ++x) {
                    expected.insert(x + y * 60);
                }
            }
        }
        std::set<int32_t> roads;
        for (size_t i = 0; i < city->grid()->cells.size(); ++i) {
            // No other value may appear, since loading leaves building footprints unmarked. The
            // mark_footprint calls therefore come after this comparison.
            EXPECT_TRUE(city->grid()->cells[i] == 1 || city->grid()->cells[i] == 4) << c.label;
            if (city->grid()->cells[i] == 4) {
                roads.insert(static_cast<int32_t>(i));
            }
        }
        EXPECT_EQ(roads, expected) << c.label;
        const bool damaged = std::string(c.label) != "missing containers" &&
                             std::string(c.label) != "children of any element name";
        // Checked in both directions: damage must warn, and the two harmless cases must stay
        // silent. It runs before the calls below, so that only warnings from the load count.
        EXPECT_EQ(!warnings.warnings.empty(), damaged) << c.label;
        // What was kept obeys the rules without raising.
        EXPECT_NO_THROW(city->free_peoples());
        EXPECT_NO_THROW(city->advance_production());
        for (const auto& state : city->buildings()) {
            EXPECT_NO_THROW(city->mark_footprint(*state)) << c.label;
        }
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
