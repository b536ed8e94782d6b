/*
 * Tests laying out a city from an XML snapshot: roads, trade roads, buildings with their
 * entrances, and the people who stand or walk there. A fixture pairs a live city, built from
 * generated descriptions, with a layout that reads the snapshot; tests then run single load steps,
 * or the full build followed by timed updates. Roads are loaded before buildings, because
 * entrances reuse the roads' end points. The snapshot decides what stands where, while the live
 * city governs the walker limit and whether traders appear.
 */
#include "../city_model/support/city_fixtures.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/road_tile_cells.h"
#include "cells_game/city_model/SavedCityLayout.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace kx {
namespace cells_game {
namespace {

using Cell = mathematics::Vector2l;

// Kinds: a "house" with two road bind cells and a stand point per weight, a
// "shop" walkers need, a "market", one walker kind needing the shop and one
// free, a trader and a special person.
test::CityText layout_city(const std::string& house_points = "<point name='guard' weight='100'/>",
                           const std::string& humans = "<h name='walker'/><h name='seller'/>") {
    test::CityText text;
    const std::string person = "<o><diffuse_layer resource='p'/></o>";
    text.buildings = "<b name='house' group='homes'/><b name='shop' group='work'/><b name='market' group='work'/>";
    // Bind positions are offsets from the building's own cell. The house's first bind has cell='1'
    // and is no road bind; those without the attribute count as road binds in the entrance tests.
    // The second orientation lists no binds, so a house turned that way gets no entrance.
    text.building_descs = "<house levels='2' orientations='2'><level_0 peoples='3'/><level_1 peoples='2'/>"
                          "<orientation_0><bind x='1' y='0' cell='1'/><bind x='0' y='1'/><bind x='-1' y='0'/>" +
                          house_points +
                          "</orientation_0>"
                          "<orientation_1 dimensions_x='2' dimensions_y='3' origin_x='1'/></house>"
                          "<shop><level_0/><orientation_0><bind x='0' y='-1'/></orientation_0></shop>"
                          "<market><level_0/><orientation_0/></market>";
    text.humans = humans;
    text.human_descs = "<walker>" + person + "</walker><seller dependency='shop'>" + person + "</seller>";
    text.special_humans = "<s name='guard'/>";
    text.special_human_descs = "<guard>" + person + person + person + person + "</guard>";
    return text;
}

// Swaps the two empty trader elements for one kind named cart. The document must contain both word
// for word: otherwise find returns npos and replace throws std::out_of_range.
std::string with_trader(std::string document) {
    const std::string from = "<traders></traders>";
    const std::string to = "<traders><t name='cart'/></traders>";
    document.replace(document.find(from), from.size(), to);
    const std::string descs = "<trader_descs></trader_descs>";
    document.replace(document.find(descs), descs.size(),
                     "<trader_descs><cart><o><diffuse_layer resource='c'/></o><o/></cart></trader_descs>");
    return document;
}

// The layout borrows the city through a raw pointer. Declaring the city first makes it exist
// before the layout is constructed and outlive it on destruction.
struct Layout {
    explicit Layout(const std::string& snapshot, const test::CityText& text = layout_city())
        : city(std::make_unique<City>(test::xml_document(with_trader(text.document())))),
          layout(nullptr, city.get(), xml_parser::read_xml(snapshot)) {
        layout.grid = std::make_shared<CityMap>();
        layout.road_layer = std::make_shared<base_game::AnimatedControl>(nullptr, "roads");
        layout.shadow_layer = std::make_shared<base_game::AnimatedControl>(nullptr, "shadow_z_orderer");
        layout.depth_layer = std::make_shared<ZOrderingControlsContainer>("z_orderer", nullptr);
        // A fixed seed, set once the city is built, gives each fixture the same sequence of random
        // draws.
        system_tools::seed_random(7);
    }
    std::unique_ptr<City> city;
    SavedCityLayout layout;
};

// Both ends belong to the road, so equal ends describe a single cell.
std::string road(int sx, int sy, int ex, int ey) {
    return "<road start_x='" + std::to_string(sx) + "' start_y='" + std::to_string(sy) + "' end_x='" +
           std::to_string(ex) + "' end_y='" + std::to_string(ey) + "'/>";
}

TEST(SavedCityLayout, RoadsShareTheirEndPointsAndTilesFollowTheNeighbours) {
    // An L through (10, 5), a lone cell, a cross around (30, 30); a trade road from the L's end.
    Layout t("<game_data><roads>" + road(5, 5, 10, 5) + road(10, 5, 10, 9) + road(20, 20, 20, 20) +
             road(29, 30, 31, 30) + road(30, 29, 30, 31) + "</roads><trade_roads>" + road(10, 9, 10, 20) +
             road(40, 40, 40, 50) + road(40, 50, 45, 50) + "</trade_roads></game_data>");
    t.layout.load_roads();
    ASSERT_EQ(t.layout.roads.size(), 5u);
    EXPECT_EQ(t.layout.roads[0]->end_point, t.layout.roads[1]->start_point) << "the corner is one point";
    // The two neighbours are the far ends of the L, (5, 5) and (10, 9).
    EXPECT_EQ(t.layout.roads[0]->end_point->neighbours.size(), 2u);
    // Trade roads keep the grid, yet show their tiles, joined to the road they start from.
    std::map<std::pair<int32_t, int32_t>, std::string> tiles;
    // The trade road is handed over as an extra record, since the grid carries no mark of it.
    for (const RoadTileCell& cell : road_tile_cells(*t.layout.grid, {CityRoadRecord{10, 9, 10, 20, false}}))
        tiles[{cell.x, cell.y}] = cell.tile;
    // A tile's name is the sum of its joined sides: lower 1, upper 2, left 4, right 8. So (10, 5)
    // gives 5, a full crossing 15 and a lone cell 0.
    EXPECT_EQ(tiles[std::make_pair(10, 5)], std::to_string(4 + 1)) << "left and lower neighbours";
    EXPECT_EQ(tiles[std::make_pair(20, 20)], "0");
    EXPECT_EQ(tiles[std::make_pair(30, 30)], "15");
    EXPECT_EQ(tiles[std::make_pair(5, 5)], "8");
    EXPECT_EQ(tiles[std::make_pair(10, 9)], "3") << "the L's end, joined to the trade road below it";
    EXPECT_EQ(tiles[std::make_pair(10, 20)], "2");
    EXPECT_EQ(t.layout.grid->at(10, 15), t.city->grid()->at(10, 15)) << "the trade road leaves the grid as it was";
    ASSERT_EQ(t.layout.trade_roads.size(), 3u);
    EXPECT_EQ(t.layout.trade_roads[0]->start_point, t.layout.roads[1]->end_point);
    EXPECT_NE(t.layout.trade_roads[1]->end_point, t.layout.trade_roads[2]->start_point)
        << "trade roads never share points among themselves";
    EXPECT_EQ(t.layout.grid->at(40, 45), CityMap::kFreeLand) << "trade roads mark no cells";
    EXPECT_EQ(t.layout.grid->at(10, 7), CityMap::kRoad);
    // A cell no road ends on gets a fresh point at its screen position.
    const auto fresh = t.layout.road_point_at(Cell(3, 3));
    EXPECT_TRUE(fresh->neighbours.empty());
    EXPECT_EQ(fresh->screen_position, city_cell_position(3, 3));
}

TEST(SavedCityLayout, BuildingsGetOneEntranceAtTheirFirstRoadBindCell) {
    // The house at (10, 4) binds (11, 4) (land), then (10, 5) on the road's end, then (9, 4).
    Layout t("<game_data><roads>" + road(10, 5, 10, 9) +
             "</roads><buildings><b name='house' x='10' y='4' level='1'/><b name='shop' x='20' y='20'/>"
             "<b name='market' x='30' y='30'/></buildings></game_data>");
    // Roads first: the house can share the road's start point only if that point already exists.
    t.layout.load_roads();
    t.layout.load_buildings();
    ASSERT_EQ(t.layout.buildings.size(), 3u);
    ASSERT_EQ(t.layout.entrances.size(), 2u) << "the market has no road bind cell";
    // (11, 4) is passed over and (10, 5) matches, so the later bind at (9, 4) adds no second
    // entrance.
    EXPECT_EQ(t.layout.entrances[0], t.layout.roads[0]->start_point);
    EXPECT_EQ(t.layout.buildings[0]->entrances, std::vector<SavedCityLayout::Point>{t.layout.entrances[0]});
    EXPECT_TRUE(t.layout.entrances[1]->neighbours.empty()) << "an entrance off the roads stands alone";
    // The shop's bind offset (0, -1) leads from (20, 20) to (20, 19), where no road ends.
    EXPECT_EQ(t.layout.entrances[1]->screen_position, city_cell_position(20, 19));
    EXPECT_TRUE(t.layout.has_saved_building("shop"));
    EXPECT_FALSE(t.layout.has_saved_building("Shop"));
}

// People stand in the street: a point on the house's own cell or on grass stays empty.
TEST(SavedCityLayout, StandPointsFollowTheirWeightAndPairFlagOnRoadsOnly) {
    // With the house at (10, 10) and a road along y = 11, y='1' puts a point on road cell (10,
    // 11), y='-1' on grass at (10, 9), and no y on the house itself. Weights of 100 and 0 leave
    // nothing to chance, which keeps the counts exact.
    const struct {
        const char* points;
        size_t people;
    } cases[] = {
        {"<point name='guard' y='1' weight='100'/>", 1},
        {"<point name='guard' y='1' weight='0'/>", 0},
        {"<point name='guard' y='1' weight='100' is_pair='true' orientation='0'/>", 2},
        {"<point name='guard' y='1' weight='100' is_pair='true' orientation='1'/>", 2},
        {"<point name='nobody' y='1' weight='100'/>", 0},
        {"<point name='guard' weight='100'/>", 0},
        {"<point name='guard' y='-1' weight='100' is_pair='true' orientation='0'/>", 0},
    };
    for (const auto& c : cases) {
        Layout t("<game_data><roads>" + road(10, 11, 14, 11) +
                     "</roads><buildings><b name='house' x='10' y='10'/></buildings></game_data>",
                 layout_city(c.points));
        t.layout.build();
        EXPECT_EQ(t.layout.standing_people.size(), c.people) << c.points;
    }
}

TEST(SavedCityLayout, WalkersAreLimitedByTheLiveCitysInhabitedBuildings) {
    // The limits follow from 3 people per level 0 house: 4 live houses allow 12 walkers, while 12
    // houses would allow 36 but stop at 30. The two saved houses do not count, so the last case
    // stays empty.
    const struct {
        int inhabited;
        size_t limit;
    } cases[] = {{12, 30}, {4, 12}, {0, 0}};
    for (const auto& c : cases) {
        // Two houses on a road, so walkers have somewhere to go.
        Layout t("<game_data><roads>" + road(10, 5, 20, 5) +
                 "</roads><buildings><b name='house' x='10' y='4'/><b name='house' x='20' y='4'/></buildings></game_data>");
        for (int i = 0; i < c.inhabited; ++i) test::place(*t.city, "house", 0, i, 40);
        t.layout.build();
        // The peak is kept, not the final count, so going over the limit during any of the 4000
        // updates is caught.
        size_t most = 0;
        for (int frame = 0; frame < 4000; ++frame) {
            t.layout.update_people(0.1f);
            most = std::max(most, t.layout.walkers.size());
        }
        EXPECT_LE(most, c.limit) << c.inhabited;
        if (c.limit == 0) {
            EXPECT_EQ(most, 0u);
        } else {
            // Without a lower check, a layout that never spawned anyone would pass.
            EXPECT_GT(most, 0u) << c.inhabited;
        }
    }
}

// The dependency is looked up among the saved buildings: the live city holds just one house here,
// yet the seller walks once the snapshot has a shop.
TEST(SavedCityLayout, WalkerKindsNeedTheirDependencyInTheSavedCity) {
    const struct {
        const char* humans;
        const char* buildings;
        bool walks;
    } cases[] = {
        {"", "", false},                                           // no walker kind
        {"<h name='seller'/>", "", false},                         // none satisfiable
        {"<h name='seller'/>", "<b name='shop' x='30' y='30'/>", true}, // satisfied by the saved shop
        {"<h name='seller'/><h name='walker'/>", "", true},        // the free kind is drawn again and again
    };
    for (const auto& c : cases) {
        Layout t("<game_data><roads>" + road(10, 5, 20, 5) +
                     "</roads><buildings><b name='house' x='10' y='4'/><b name='house' x='20' y='4'/>" + c.buildings +
                     "</buildings></game_data>",
                 layout_city("", c.humans));
        // One live house raises the walker limit above zero; with none, no case could walk.
        test::place(*t.city, "house", 0, 0, 40);
        t.layout.build();
        // Where no kind can be satisfied, each call still has to return, without a walker.
        for (int i = 0; i < 20; ++i) t.layout.spawn_random_walker();
        EXPECT_EQ(!t.layout.walkers.empty(), c.walks) << c.humans << c.buildings;
    }
}

TEST(SavedCityLayout, TradersWalkTradeRoadsOnlyWithALiveMarket) {
    for (const bool market : {false, true}) {
        Layout t("<game_data><trade_roads>" + road(0, 10, 0, 30) + "</trade_roads></game_data>");
        // The market counts in the live city; the snapshot holds a trade road and no buildings.
        if (market) test::place(*t.city, "market", 0, 50, 50);
        t.layout.build();
        t.layout.update_people(0.1f);
        EXPECT_EQ(t.layout.traders.size(), market ? 1u : 0u);
        // Sending out a trader puts the timer above nine, so one short update is enough to tell
        // the two cases apart.
        EXPECT_EQ(t.layout.trader_timer > 9.0f, market) << "without a market the timer only runs down";
    }
}

// Damaged snapshots end, lay out what is sound and write nothing outside the grid.
TEST(SavedCityLayout, DamagedSnapshotsLayOutWhatIsSound) {
    // The two numbers say how many entries must survive. Cells run from 0 to 59, so in the first
    // case the ends at x = 65 and x = -1 each cost their whole road, leaving one of three. Near
    // 2^31 a plain end minus start overflows 32 bits, so ranges must be checked before lengths are
    // computed; a building out there is still kept, unlike a road.
    const struct {
        const char* what;
        std::string snapshot;
        size_t roads, buildings;
    } cases[] = {
        {"road outside", "<g><roads>" + road(55, 5, 65, 5) + road(-1, 3, 2, 3) + road(1, 1, 2, 1) + "</roads></g>", 1, 0},
        {"diagonal road", "<g><roads>" + road(1, 1, 5, 5) + "</roads></g>", 0, 0},
        {"near 2^31", "<g><roads>" + road(2147483647, 0, -2147483647, 0) +
                          "</roads><trade_roads>" + road(2147483600, 1, 2147483600, 9) +
                          "</trade_roads><buildings><b name='house' x='2147483647' y='-2147483648'/></buildings></g>",
         0, 1},
        {"unknown kind", "<g><buildings><b name='castle'/><b name='house' x='3' y='3'/></buildings></g>", 0, 1},
        {"level 99, orientation 7", "<g><buildings><b name='house' x='3' y='3' level='99' orientation='7'/></buildings></g>",
         0, 1},
        {"missing lists", "<g/>", 0, 0},
        {"lists of other things", "<g><roads>text</roads><buildings><x/></buildings></g>", 0, 0},
    };
    for (const auto& c : cases) {
        test::WarningCapture warnings;
        Layout t(c.snapshot);
        // Allows walkers, so the updates below also exercise spawning on the damaged layouts.
        test::place(*t.city, "house", 0, 0, 40);
        t.layout.build();
        for (int i = 0; i < 50; ++i) t.layout.update_people(0.5f);
        EXPECT_EQ(t.layout.roads.size(), c.roads) << c.what;
        EXPECT_EQ(t.layout.buildings.size(), c.buildings) << c.what;
        EXPECT_EQ(t.layout.grid->cells.size(), 3600u);
        // The house has two levels and two orientations. A larger number must be brought into
        // range, not drop the building, because the orientation indexes the description's bind
        // cells.
        for (const auto& view : t.layout.buildings) {
            EXPECT_LT(view->state->level, 2) << c.what;
            EXPECT_LT(view->state->orientation, 2) << c.what;
        }
    }
}

// A generated city, saved in the snapshot's short form, written and read as
// XML, lays out the live city's road cells, buildings and entrances.
TEST(SavedCityLayout, ARoundTripThroughTheSnapshotKeepsTheCity) {
    // Only its city is used. Being declared before t, it outlives the second layout, which borrows
    // that city.
    Layout live("<g/>");
    City& city = *live.city;
    city.load_grid();
    system_tools::seed_random(11);
    // Columns and rows at 5, 13, 21, 29, 37 and 45 cross one another, giving loose ends, straight
    // stretches and crossings.
    for (int i = 0; i < 6; ++i) {
        const int at = 5 + 8 * i;
        city.add_road(Cell(at, 3), Cell(at, 50), false);
        city.add_road(Cell(3, at), Cell(50, at), false);
    }
    city.add_trade_road(Cell(0, 10), Cell(0, 40));
    for (int i = 0; i < 20; ++i) {
        const char* kind = i % 3 == 0 ? "house" : i % 3 == 1 ? "shop" : "market";
        const int32_t varied = i % 3 == 0 ? 2 : 1; // only the house has two levels and orientations
        // The order in which arguments are evaluated is up to the compiler, so the drawn city can
        // differ between builds. The checks therefore compare with the live city, not with fixed
        // positions.
        test::place(city, kind, system_tools::random_int() % varied, 6 + system_tools::random_int() % 50,
                    6 + system_tools::random_int() % 50, system_tools::random_int() % varied);
    }
    xml_parser::XMLNode snapshot("game_data");
    city.save_short(snapshot);
    std::string text;
    xml_parser::write_xml(text, snapshot);
    Layout t(text);
    // The fixture came with a city of its own; the pointer has to be swapped before build, which
    // reads the live city through it.
    t.layout.city = &city;
    t.layout.build();
    // A live cell can carry kBuildingBit on top of its kind, so the bit is masked off there. The
    // layout's cell is compared as it is and must equal kRoad exactly.
    for (int y = 0; y < CityMap::kSize; ++y)
        for (int x = 0; x < CityMap::kSize; ++x)
            EXPECT_EQ(t.layout.grid->at(x, y) == CityMap::kRoad, (city.grid()->at(x, y) & ~CityMap::kBuildingBit) == CityMap::kRoad)
                << x << ", " << y;
    ASSERT_EQ(t.layout.buildings.size(), city.buildings().size());
    size_t entrances = 0;
    for (size_t i = 0; i < city.buildings().size(); ++i) {
        const BuildingState& saved = *t.layout.buildings[i]->state;
        const BuildingState& original = *city.buildings()[i];
        EXPECT_EQ(saved.name, original.name);
        EXPECT_EQ(std::make_pair(saved.x, saved.y), std::make_pair(original.x, original.y));
        EXPECT_EQ(saved.level, original.level);
        EXPECT_EQ(saved.orientation, original.orientation);
        const auto& binds = t.layout.buildings[i]->description->bind_cells[static_cast<size_t>(saved.orientation)];
        // A bind with cell 4 is a road bind. A house in orientation 0 has two of them and still
        // gets one entrance; in orientation 1 it has none, like the market.
        const bool has_door = std::any_of(binds.begin(), binds.end(), [](const BuildingBindCell& b) { return b.cell == 4; });
        EXPECT_EQ(t.layout.buildings[i]->entrances.size(), has_door ? 1u : 0u);
        entrances += has_door ? 1 : 0;
    }
    EXPECT_EQ(t.layout.entrances.size(), entrances);
    EXPECT_EQ(t.layout.roads.size(), city.roads().size());
    EXPECT_EQ(t.layout.trade_roads.size(), 1u);
}

// The 3700 roads repeat over 60 columns inside the grid, so none is dropped for its position and
// duplicates count as entries. The bound must lie below 3700 for a cut to show.
TEST(SavedCityLayout, ListsAreCutAtTheirBound) {
    std::string roads;
    for (int i = 0; i < 3700; ++i) roads += road(i % 60, 0, i % 60, 1);
    Layout t("<g><roads>" + roads + "</roads></g>");
    t.layout.load_roads();
    EXPECT_EQ(t.layout.roads.size(), SavedCityLayout::kMaxEntries);
}

} // namespace
} // namespace cells_game
} // namespace kx
