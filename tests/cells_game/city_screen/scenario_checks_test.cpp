/*
 * Tests what a small made-up city lets a scenario announce, ask for or reward. Each test starts
 * with a fresh city from checks_city, and the candidates and shortage helpers run an XML list of
 * kinds and a purse of gold and silver through a new CityScenarioChecks. The purse comes with the
 * call and not from the city, so a test changes the answers either through the purse or by placing
 * buildings between calls. The random choice and the architect's prizes go through static
 * functions instead.
 */
#include "../city_model/support/city_fixtures.h"
#include "cells_game/city_screen/CityScenarioChecks.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

// Ten residents and four trees to start with.
test::CityText checks_city() {
    // The numbers are tuned to the starting stock: the mill's 13 workers are 3 more than the
    // residents, the shop's 6 trees are 2 more than the trees, and the statue needs nothing.
    // Changing one shifts the amounts the tests below expect.
    test::CityText text;
    text.buildings = "<b name='house'/><b name='well'/><b name='mill'/><b name='shop'/><b name='tree_oak'/>"
                     "<b name='statue'/><b name='palace'/><b name='bank'/>";
    text.building_descs = "<house levels='2'><level_0 gold='100' peoples='4'/><level_1 gold='50' peoples='3'/>"
                          "<orientation_0/></house>"
                          "<well count='1'><level_0 silver='5'/><orientation_0/></well>"
                          "<mill><level_0 workers='13'/><orientation_0/></mill>"
                          "<shop><level_0 deptrees='6'/><orientation_0/></shop>"
                          "<tree_oak><level_0 silver='10' trees='2'/><orientation_0/></tree_oak>"
                          "<statue><level_0/><orientation_0/></statue>"
                          "<palace buildable='false'><level_0/><orientation_0/></palace>"
                          "<bank><level_0 workers='20'><r name='palace' level='0' count='1'/></level_0>"
                          "<orientation_0/></bank>";
    return text;
}

// The wrapper gives the parser one root, so an empty string becomes a list without entries rather
// than a missing document.
std::shared_ptr<xml_parser::XMLNode> available(const std::string& children) {
    return xml_parser::read_xml("<root>" + children + "</root>");
}

struct ScenarioChecksTest : ::testing::Test {
    std::unique_ptr<City> city = test::make_city(checks_city());
    std::vector<std::string> candidates(const std::string& doc, int64_t gold, int64_t silver) {
        return CityScenarioChecks(*city, gold, silver).available_buildings(available(doc));
    }
    CityScenarioChecks::Shortage shortage(const std::string& doc, int64_t gold, int64_t silver) {
        return CityScenarioChecks(*city, gold, silver).missing_resources(available(doc));
    }
};

TEST_F(ScenarioChecksTest, AvailableBuildingsAreListedAffordableAndNotYetStanding) {
    const std::string all = "<statue/><palace/><well/><house/><mill/><tree_oak/>";
    // The purse matches the house's 100 gold and the oak's 10 silver exactly, so a price equal to
    // the purse is affordable. Each kind is weighed alone: well and oak together cost 15 silver,
    // yet both are listed.
    EXPECT_EQ(candidates(all, 100, 10), (std::vector<std::string>{"house", "well", "tree_oak", "statue"}))
        << "description order; palace is not buildable, mill lacks residents";
    EXPECT_EQ(candidates(all, 0, 0), (std::vector<std::string>{"statue"}));
    EXPECT_EQ(candidates("<house/>", -1, 0), std::vector<std::string>{}) << "a negative purse affords nothing";
    // The residents of both levels add up, 4 + 3 = 7, so 17 are free and the mill's 13 fit.
    test::place(*city, "house", 1);
    EXPECT_EQ(candidates(all, 1000, 1000), (std::vector<std::string>{"well", "mill", "tree_oak", "statue"}))
        << "a house stands at level 1 and houses 7 more residents";
    EXPECT_TRUE(CityScenarioChecks(*city, 1000, 1000).available_buildings(nullptr).empty());
    EXPECT_TRUE(candidates("", 1000, 1000).empty());
}

TEST_F(ScenarioChecksTest, TheAnnouncedKindFollowsTheRandomPercent) {
    // The percent wraps around the three names: 5 leaves 2, the statue, and 99 leaves 0, the
    // house. In C++ -1 % 3 is -1, which is no index, so a negative percent must be brought back
    // into range, here to 2.
    const std::vector<std::string> kinds{"house", "well", "statue"};
    struct Case {
        int32_t percent;
        const char* expected;
    } cases[] = {{0, "house"}, {1, "well"}, {5, "statue"}, {99, "house"}, {-1, "statue"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CityScenarioChecks::choose_available_building(kinds, c.percent), c.expected) << c.percent;
    }
    // With no names there is no size to divide by; the answer is an empty name.
    EXPECT_EQ(CityScenarioChecks::choose_available_building({}, 7), "");
}

TEST_F(ScenarioChecksTest, MissingResourcesNameTheLargestShortageTreesFirst) {
    // An amount is the need minus the stock. Trees go before workers even when fewer are missing:
    // mill and shop together lack 3 workers and 2 trees, and the answer is 2 trees.
    struct Case {
        const char* doc;
        int64_t gold, silver;
        const char* key;
        int32_t amount;
    } cases[] = {
        {"<shop/>", 0, 0, "architect_trees", 2},
        {"<mill/>", 0, 0, "architect_workers", 3},
        {"<mill/><shop/>", 0, 0, "architect_trees", 2},
        // Something can be built now: nothing is missing, although the shop lacks trees.
        {"<shop/><statue/>", 0, 0, "", 0},
        {"<house/><shop/>", 0, 0, "architect_trees", 2},
        // The bank needs a palace first, so its residents do not count.
        {"<bank/>", 0, 0, "", 0},
        // A house that cannot be paid lacks nothing the architect builds.
        {"<house/>", 0, 0, "", 0},
        {"", 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        const CityScenarioChecks::Shortage s = shortage(c.doc, c.gold, c.silver);
        EXPECT_EQ(s.key, c.key) << c.doc;
        EXPECT_EQ(s.amount, c.amount) << c.doc;
    }
    // The purse of 100 would pay the well's 5 silver, and one buildable candidate is enough to
    // report no shortage. Once it stands it drops out, and the shop's trees count again.
    test::place(*city, "well", 0);
    EXPECT_EQ(shortage("<well/><shop/>", 0, 100).key, "architect_trees") << "the standing well is no candidate";
}

TEST_F(ScenarioChecksTest, ShortagesCompareSignedWhenTheCityOwesResidents) {
    // Two mills put the city 16 residents below zero: even a free statue lacks them.
    test::place(*city, "mill", 0);
    test::place(*city, "mill", 0);
    ASSERT_EQ(city->free_peoples(), -16);
    // The statue needs 0 workers, so the shortage is 0 - (-16) = 16. Unsigned, -16 would read as a
    // huge stock and hide it.
    const CityScenarioChecks::Shortage s = shortage("<statue/>", 1000, 1000);
    EXPECT_EQ(s.key, "architect_workers");
    EXPECT_EQ(s.amount, 16);
}

TEST_F(ScenarioChecksTest, ArchitectPrizeIsDueOncePerLevel) {
    std::map<std::string, int32_t> prizes;
    EXPECT_FALSE(CityScenarioChecks::architect_prize_due(*city, prizes, "house", 0)) << "no house yet";
    test::place(*city, "house", 0);
    EXPECT_TRUE(CityScenarioChecks::architect_prize_due(*city, prizes, "house", 0));
    // The map holds the last level rewarded for a kind. The house in the city still stands at
    // level 0, yet level 3 is due, so its own level does not limit the one asked about.
    prizes["house"] = 2;
    EXPECT_FALSE(CityScenarioChecks::architect_prize_due(*city, prizes, "house", 2));
    EXPECT_TRUE(CityScenarioChecks::architect_prize_due(*city, prizes, "house", 3));
    const auto element =
        xml_parser::read_xml("<check_for_architect><p name='magnet' count='2'/><p count='1'/><p/></check_for_architect>");
    // Entries keep their order, and one without a name or count stays in the list with an empty
    // name or 0.
    const std::vector<ArchitectPrize> list = CityScenarioChecks::architect_prizes(*element);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].bonus, "magnet");
    EXPECT_EQ(list[0].count, 2);
    EXPECT_EQ(list[1].bonus, "");
    EXPECT_EQ(list[2].count, 0);
}

} // namespace
} // namespace cells_game
} // namespace kx
