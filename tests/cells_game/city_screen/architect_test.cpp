/*
 * Checks the automatic builder that adds houses or trees until a wanted amount is covered or the
 * purse is empty. The builder picks kind and level and asks an ArchitectSite to check and place
 * them; the TestSite here does so on a real City, finding cells, drawing one weighted by the
 * distance to the statue, paying and marking the ground. Later steps therefore see the purse and
 * the cells that earlier ones left. The remaining tests take the parts alone: the ranking of
 * trees, the quoted price, the rules for free cells and the weighted draw. Draws come from a
 * seeded source or a script, so results repeat.
 */
#include "../city_model/support/city_fixtures.h"
#include "../player/support/GameDataFixture.h"
#include "../screen_kit/support/SceneData.h"
#include "support/scripted_random.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_screen/CityArchitect.h"
#include "cells_game/city_screen/CityBuildRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {
namespace {

using Cell = mathematics::Vector2l;

using test::ScriptedRandom;

// The house text is the caller's; an empty trees text selects the six default kinds, whose prices
// and gains the tree tests count on. The kinds carry no group.
test::CityText architect_city(const std::string& house, const std::string& trees = "") {
    test::CityText text;
    text.common = "<common peoples='0' trees='0'/>";
    text.buildings = "<b name='statue'/><b name='house'/><b name='tree_a'/><b name='tree_b'/><b name='tree_a2'/>"
                     "<b name='tree_dear'/><b name='tree_free'/><b name='tree_bare'/>";
    const std::string default_trees = "<tree_a><level_0 silver='10' trees='2'/><orientation_0/></tree_a>"
                                      "<tree_b><level_0 silver='20' trees='4'/><orientation_0/></tree_b>"
                                      "<tree_a2><level_0 silver='10' trees='2'/><orientation_0/></tree_a2>"
                                      "<tree_dear><level_0 silver='10' trees='1'/><orientation_0/></tree_dear>"
                                      "<tree_free count='2'><level_0 trees='1'/><orientation_0/></tree_free>"
                                      "<tree_bare><level_0/><orientation_0/></tree_bare>";
    text.building_descs = "<statue><level_0/><orientation_0/></statue>" + house +
                          (trees.empty() ? default_trees : trees);
    return text;
}

// The screen's side, on a real City: the hero's purse, placement near the
// statue and its payment.
struct TestSite : ArchitectSite {
    explicit TestSite(City& city_) : city(city_) {}
    bool can_build(const std::string& kind, int32_t level) override {
        return CityBuildRules(city).can_build(kind, level, gold, silver);
    }
    bool build_near_statue(const std::string& kind, int32_t level) override {
        // The description is dereferenced unchecked, so the kind must exist in the city.
        const BuildingDescription& description = *city.building_description_by_name(kind).description;
        // Trees ask for cells near other buildings, other kinds do not.
        const std::vector<Cell> cells = no_cells ? std::vector<Cell>{} : CityArchitect::candidate_cells(city, description, random, CityBuildRules::is_tree(kind));
        const auto chosen = CityArchitect::choose_near_statue(cells, city, random);
        if (!chosen) return false;
        // Payment follows the choice of a cell, so a failed placement leaves the purse as it was.
        // The cost covers all levels up to the one built: level 1 of a house priced 10 and 10
        // takes 20.
        const BuildingLevelCost cost = city.cumulative_level_cost(kind, level);
        gold -= cost.gold;
        silver -= cost.silver;
        // Marking the footprint is what keeps the next step from taking the same cell, since
        // placing alone only adds to the list.
        city.mark_footprint(*test::place(city, kind, level, cells[*chosen].x, cells[*chosen].y));
        built.push_back(kind + ":" + std::to_string(level));
        return true;
    }
    City& city;
    SeededRandomSource random{11};
    int64_t gold = 0;
    int64_t silver = 0;
    // Makes every placement fail while can_build still agrees, which separates a lack of ground
    // from a lack of money.
    bool no_cells = false;
    std::vector<std::string> built;
};

struct ArchitectTest : ::testing::Test {
    // The site keeps a reference to the city, so both are replaced together; a site from an
    // earlier call must not be used after the city has changed.
    void make(const std::string& house, const std::string& trees = "") {
        city = test::make_city(architect_city(house, trees));
        city->mark_footprint(*test::place(*city, "statue", 0, 30, 30));
        site = std::make_unique<TestSite>(*city);
    }
    std::unique_ptr<City> city;
    std::unique_ptr<TestSite> site;
};

// Level 1 costs 1010 in total, more than the purses of the tests hold, so just level 0 is built.
const char* const kCheapHouse = "<house levels='2'><level_0 gold='10' peoples='4'/><level_1 gold='1000' peoples='1'/>"
                                "<orientation_0/></house>";

// In the third case level 1 costs 20 and houses 4 + 2 = 6; the 10 gold left pay a level 0 house
// for the missing 4, and 30 gold give exactly 10 residents. Level 2 stays out of reach.
TEST_F(ArchitectTest, HousesCoverTheMissingResidents) {
    struct Case {
        const char* house;
        int64_t gold;
        int32_t amount;
        std::vector<std::string> built;
        int32_t provided;
        int64_t gold_left;
    } cases[] = {
        // Four residents a house: two houses for seven.
        {kCheapHouse, 20, 7, {"house:0", "house:0"}, 8, 0},
        {kCheapHouse, 9, 7, {}, 0, 9},
        // Level 1 while it can be paid (10 + 10), then level 0.
        {"<house levels='3'><level_0 gold='10' peoples='4'/><level_1 gold='10' peoples='2'/>"
         "<level_2 gold='1000' peoples='1'/><orientation_0/></house>",
         30, 10, {"house:1", "house:0"}, 10, 0},
        // A free house of no residents would be built for ever: one step, then stop.
        {"<house><level_0/><orientation_0/></house>", 0, 3, {"house:0"}, 0, 0},
    };
    for (const Case& c : cases) {
        make(c.house);
        site->gold = c.gold;
        EXPECT_EQ(CityArchitect::build_houses(*city, *site, c.amount), c.provided) << c.gold;
        EXPECT_EQ(site->built, c.built) << c.gold;
        EXPECT_EQ(site->gold, c.gold_left) << c.gold;
    }
}

TEST_F(ArchitectTest, ARunStopsWhenAStepPlacesNothingOrTheKindIsMissing) {
    make(kCheapHouse);
    site->gold = 1000;
    site->no_cells = true;
    // The result counts the step that was tried, not what stands in the city: 4 residents are
    // returned although no house was placed.
    EXPECT_EQ(CityArchitect::build_houses(*city, *site, 40), 4) << "one step grows the amount, then the run ends";
    EXPECT_EQ(site->gold, 1000) << "nothing placed, nothing paid";
    // With no silver the free tree is tried, and its single tree is counted in the same way.
    EXPECT_EQ(CityArchitect::build_trees(*city, *site, 40, site->random), 1);

    test::CityText bare;
    // The oak gives a tree and has no group, just like the default tree kinds; it differs by its
    // name, and that keeps it from counting as a tree kind.
    bare.buildings = "<b name='statue'/><b name='oak'/>";
    bare.building_descs = "<statue><level_0/><orientation_0/></statue><oak><level_0 trees='1'/><orientation_0/></oak>";
    city = test::make_city(bare);
    site = std::make_unique<TestSite>(*city);
    EXPECT_EQ(CityArchitect::build_houses(*city, *site, 5), 0) << "no kind \"house\"";
    EXPECT_EQ(CityArchitect::build_trees(*city, *site, 5, site->random), 0) << "no tree kind";
    EXPECT_TRUE(site->built.empty());
}

TEST_F(ArchitectTest, TreesRankByTreesPerSilverThenPrice) {
    make(kCheapHouse);
    std::vector<std::string> order;
    for (const CityArchitect::TreeRecord& record : CityArchitect::ranked_trees(*city)) order.push_back(record.kind);
    // tree_a, tree_a2 and tree_b all give 0.2 trees per silver (2 / 10 and 4 / 20), so the price
    // of 10 puts the first two ahead of the one at 20.
    EXPECT_EQ(order, (std::vector<std::string>{"tree_free", "tree_a", "tree_a2", "tree_b", "tree_dear", "tree_bare"}));
    const auto records = CityArchitect::ranked_trees(*city);
    // One tree for no silver divides to infinity, and none for none to NaN. NaN compares false
    // with everything, so the ranking has to treat it apart to keep a valid sort order.
    EXPECT_TRUE(std::isinf(records[0].ratio));
    EXPECT_FLOAT_EQ(records[1].ratio, 0.2f);
    EXPECT_TRUE(std::isnan(records.back().ratio)) << "no trees for no silver ranks last";
}

TEST_F(ArchitectTest, TreesAreChosenAmongTheLeadersOfOnePrice) {
    make(kCheapHouse);
    site->silver = 40;
    // The free kind until its count of two is reached, then a or a2 (same
    // price), the draw taking the second of the tie.
    ScriptedRandom picks({0, 0, 1});
    EXPECT_EQ(CityArchitect::build_trees(*city, *site, 4, picks), 4);
    EXPECT_EQ(site->built, (std::vector<std::string>{"tree_free:0", "tree_free:0", "tree_a2:0"}));
    EXPECT_EQ(site->silver, 30);
    // Trees stand beside a building: all of them touch the statue or another tree.
    for (const auto& state : city->buildings()) {
        // The larger of the two axis distances is compared, so the trees must lie in a square of 5
        // cells around the statue.
        EXPECT_LE(std::max(std::abs(state->x - 30), std::abs(state->y - 30)), 5) << state->name;
    }
}

// The price and gain an offer shows are what the run then pays and gives from
// the same purse: the same levels, the free trees up to their count, then the cheapest.
TEST_F(ArchitectTest, TheQuoteIsWhatTheRunPaysAndGives) {
    const struct {
        const char* key;
        int32_t amount;
        int64_t gold, silver;
        int32_t quoted_gold, quoted_silver, gain;
    } cases[] = {
        {"architect_workers", 10, 30, 0, 30, 0, 10},
        {"architect_workers", 7, 9, 0, 0, 0, 0},
        {"architect_trees", 4, 0, 40, 0, 10, 4},
    };
    const std::string house = "<house levels='3'><level_0 gold='10' peoples='4'/><level_1 gold='10' peoples='2'/>"
                              "<level_2 gold='1000' peoples='1'/><orientation_0/></house>";
    for (const auto& c : cases) {
        make(house);
        // Starts at a value no case expects, so a quote that leaves the gain unwritten is noticed
        // even where the gain is 0.
        int32_t gain = -1;
        const BuildingLevelCost quote = CityArchitect::quote(*city, c.key, c.amount, c.gold, c.silver, &gain);
        EXPECT_EQ(quote.gold, c.quoted_gold) << c.key << " " << c.amount;
        EXPECT_EQ(quote.silver, c.quoted_silver) << c.key << " " << c.amount;
        EXPECT_EQ(gain, c.gain) << c.key << " " << c.amount;
        site->gold = c.gold;
        site->silver = c.silver;
        // The run may draw tree_a or tree_a2 where the quote takes no random source; both cost 10
        // and give 2, so the two still agree.
        const int32_t given = CityArchitect::builds_houses(c.key)
                                  ? CityArchitect::build_houses(*city, *site, c.amount)
                                  : CityArchitect::build_trees(*city, *site, c.amount, site->random);
        EXPECT_EQ(given, gain) << c.key << " " << c.amount;
        EXPECT_EQ(c.gold - site->gold, quote.gold) << c.key << " " << c.amount;
        EXPECT_EQ(c.silver - site->silver, quote.silver) << c.key << " " << c.amount;
    }
}

// The pictures as the city draws them, hung from their cell: a well under a
// tall roof, a house as tall as the shipped one, and a tree.
struct ArchitectPictureTest : test_support::GameDataFixture {
    ArchitectPictureTest() {
        // The three pictures have the same width and all end 18 below their origin (-102 + 120,
        // -67 + 85, -57 + 75); they differ only in how far they rise, 102, 67 or 57. The expected
        // cells below follow from these heights.
        files->put(resource_manager::UiScene, "test_well", test_support::scene_bytes(1024, 768, {{"0_0", -44, -102, 88, 120}}));
        files->put(resource_manager::UiScene, "test_house", test_support::scene_bytes(1024, 768, {{"0_0", -44, -67, 88, 85}}));
        files->put(resource_manager::UiScene, "test_tree", test_support::scene_bytes(1024, 768, {{"0_0", -44, -57, 88, 75}}));
        test::CityText text;
        text.common = "<common peoples='0' trees='0'/>";
        text.buildings = "<b name='well'/><b name='house'/><b name='tree_a'/>";
        text.building_descs = "<well><layers resource='test_well'/><level_0/><orientation_0/></well>"
                              "<house><layers resource='test_house'/><level_0 gold='10' peoples='4'/><orientation_0/></house>"
                              "<tree_a><layers resource='test_tree'/><level_0 silver='10' trees='2'/><orientation_0/></tree_a>";
        city = test::make_city(text);
        city->mark_footprint(*test::place(*city, "well", 0, 30, 30));
    }
    std::vector<Cell> candidates(const std::string& kind, bool near) {
        // A fresh source with a fixed seed for each call keeps one list from depending on the
        // calls before it.
        SeededRandomSource random(3);
        return CityArchitect::candidate_cells(*city, *city->building_description_by_name(kind).description, random, near);
    }
    std::unique_ptr<City> city;
};

// A place is taken only where neither picture covers the other's base: not
// behind the well where its roof stands over the new base, three cells
// straight behind it too, and not in front, where the new picture stands over
// the well's base. Trees stand near, their own base may lie behind the well.
TEST_F(ArchitectPictureTest, NoPictureCoversAnotherBuildingsBase) {
    const std::vector<Cell> houses = candidates("house", false);
    // Counting to exactly one also catches a cell that is listed twice, which would give it a
    // double chance in the draw.
    const auto taken = [&houses](const Cell& c) { return std::count(houses.begin(), houses.end(), c) == 1; };
    const struct {
        Cell cell;
        bool taken;
        const char* where;
    } cases[] = {
        {Cell(27, 27), false, "three cells straight behind: the well's roof over its base"},
        {Cell(27, 28), false, "behind, half a cell left"},
        {Cell(28, 27), false, "behind, half a cell right"},
        {Cell(28, 28), false, "two cells straight behind"},
        {Cell(28, 29), false, "just behind on the left"},
        {Cell(31, 30), false, "in front on the right: its picture over the well's base"},
        {Cell(30, 31), false, "in front on the left"},
        {Cell(31, 31), false, "straight in front"},
        {Cell(32, 32), false, "two cells in front"},
        {Cell(26, 26), true, "four cells straight behind, above the roof"},
        {Cell(26, 27), true, "far enough behind on the left"},
        {Cell(30, 28), true, "beside, up on the right"},
        {Cell(29, 31), true, "beside on the left, same row on screen"},
        {Cell(32, 30), true, "beside, down on the right"},
        {Cell(33, 33), true, "three cells in front"},
    };
    for (const auto& c : cases) EXPECT_EQ(taken(c.cell), c.taken) << c.cell.x << ", " << c.cell.y << ": " << c.where;
    EXPECT_EQ(houses[0], Cell(0, 0)) << "x outer, y inner";

    const std::vector<Cell> trees = candidates("tree_a", true);
    // The whole list is compared, so its order counts too, and no cell farther from the well may
    // appear.
    EXPECT_EQ(trees, (std::vector<Cell>{Cell(29, 29), Cell(29, 30), Cell(30, 29)})) << "near the well, behind it";
}

// A house turned away from the viewer stands in front of its road and hides it: the architect takes the cells
// where the house's door and road face the viewer.
TEST_F(ArchitectTest, CandidateCellsKeepTheBoundRoadInSight) {
    // Each orientation needs a road at its own offset from the house: y + 1, x + 1, y - 1 and x -
    // 1 in turn.
    make("<house orientations='4'><level_0 gold='10' peoples='4'/>"
         "<orientation_0><bind x='0' y='1'/></orientation_0><orientation_1><bind x='1' y='0'/></orientation_1>"
         "<orientation_2><bind x='0' y='-1'/></orientation_2><orientation_3><bind x='-1' y='0'/></orientation_3>"
         "</house>");
    city->add_road(Cell(10, 20), Cell(14, 20), false);
    SeededRandomSource random(3);
    const std::vector<Cell> cells =
        CityArchitect::candidate_cells(*city, *city->building_description_by_name("house").description, random, false);
    // The road covers (10, 20) to (14, 20). Cell (9, 20) reaches it at x + 1 and the five cells at
    // y = 19 reach it at y + 1; cells at y = 21 or at (15, 20) would need the two orientations
    // turned away.
    EXPECT_EQ(cells, (std::vector<Cell>{Cell(9, 20), Cell(10, 19), Cell(11, 19), Cell(12, 19), Cell(13, 19),
                                        Cell(14, 19)}))
        << "behind the road (door toward the viewer), not in front of it";
}

TEST_F(ArchitectTest, TheStatueWeighsCellsTwentyTenFiveTwoOne) {
    make(kCheapHouse);
    const std::vector<Cell> cells{Cell(33, 30), Cell(30, 25), Cell(23, 31), Cell(40, 40), Cell(10, 50)};
    // The weights are 20, 10, 5, 2 and 1, and each entry is the sum so far, so the last one, 38,
    // is the total the draw is reduced by.
    EXPECT_EQ(CityArchitect::statue_weight_sums(cells, *city), (std::vector<int64_t>{20, 30, 35, 37, 38}));
    // The chosen cell is the first whose sum is greater than the draw: 19 is below 20 and takes
    // cell 0, 20 takes cell 1. A draw of 59 wraps to 59 - 38 = 21 and takes cell 1 as well.
    struct Case {
        int32_t draw;
        size_t cell;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {29, 1}, {30, 2}, {34, 2}, {35, 3}, {36, 3}, {37, 4}, {38 + 21, 1}};
    for (const Case& c : cases) {
        ScriptedRandom random({c.draw});
        EXPECT_EQ(CityArchitect::choose_near_statue(cells, *city, random), c.cell) << c.draw;
    }
    ScriptedRandom unused({5});
    // No cells means no choice rather than an index, and callers must test for it before indexing.
    EXPECT_FALSE(CityArchitect::choose_near_statue({}, *city, unused));

    // Without a statue every cell weighs 1.
    city->buildings().clear();
    EXPECT_EQ(CityArchitect::statue_weight_sums(cells, *city), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    ScriptedRandom third({2});
    // The sums are now 1 to 5, and the first one above 2 is the third.
    EXPECT_EQ(CityArchitect::choose_near_statue(cells, *city, third), 2u);
}

TEST_F(ArchitectTest, EveryCellOfALargeSumCanBeChosen) {
    make(kCheapHouse);
    // 3000 cells of weight 20: a single draw of 0..32767 would never reach past cell 1638.
    std::vector<Cell> cells(3000, Cell(30, 31));
    // The total is 3000 * 20 = 60000, so two draws are joined, the first as the high part: 1 *
    // 32768 + 10000 = 42768, which falls in cell 2138.
    ScriptedRandom random({1, 10000});
    EXPECT_EQ(CityArchitect::choose_near_statue(cells, *city, random), size_t{(32768 + 10000) / 20});
}

} // namespace
} // namespace cells_game
} // namespace kx
