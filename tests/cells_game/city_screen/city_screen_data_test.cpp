// The shipped city description gives the build panel what it needs.
#include "../city_model/support/city_fixtures.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/BuildingBindCell.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingStandPoint.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityRoadGraph.h"
#include "default_city_map.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/saved_city_ground.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {

struct ShippedCityScreenData : ::testing::Test, test::CityResourceScope {
    std::unique_ptr<City> city;

    void SetUp() override {
        files->put(resource_manager::CityMap, "default.city_map", default_city_map_text());
        std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/city.xml", std::ios::binary);
        auto document = std::make_shared<xml_parser::XMLFile>();
        document->load(file);
        ASSERT_FALSE(document->read_failed());
        city = std::make_unique<City>(document);
        city->reset();
    }
};

TEST_F(ShippedCityScreenData, EveryBuildableKindHasAPanelAndAPlaceOnTheStartCity) {
    const std::set<std::string> panels = {"group_0", "group_1", "group_2"};
    CityRoadGraph roads(*city);
    roads.rebuild_road_graph();
    ASSERT_FALSE(roads.roads().empty()) << "the start city has base roads";
    CityBuildRules rules(*city);
    SeededRandomSource random(1);
    const CityMap& grid = *city->grid();
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        if (!entry.description->buildable) {
            continue;
        }
        EXPECT_EQ(panels.count(entry.group), 1u) << entry.name << " in " << entry.group;
        bool fits = false;
        for (int32_t y = 0; y < grid.height && !fits; ++y) {
            for (int32_t x = 0; x < grid.width && !fits; ++x) {
                fits = rules.fitting_orientation(*entry.description, {x, y}, random) >= 0;
            }
        }
        EXPECT_TRUE(fits) << entry.name << " fits nowhere on the start city";
    }
}

// Walkers go from door to door: the campaign's first kinds have a road door in every orientation.
TEST_F(ShippedCityScreenData, HousesAndWellsHaveARoadDoorInEveryOrientation) {
    for (const char* name : {"house", "well"}) {
        const BuildingDescription& kind = *city->building_description_by_name(name).description;
        ASSERT_EQ(kind.bind_cells.size(), static_cast<size_t>(std::max(kind.orientations, 1))) << name;
        for (size_t o = 0; o < kind.bind_cells.size(); ++o) {
            const auto& binds = kind.bind_cells[o];
            EXPECT_TRUE(std::any_of(binds.begin(), binds.end(),
                                    [](const BuildingBindCell& bind) { return bind.cell == CityMap::kRoad; }))
                << name << " in orientation " << o;
        }
    }
}

// People standing by a building stand apart, group from group: two groups
// on one spot read as one figure with several heads.
TEST_F(ShippedCityScreenData, StandPointsOfABuildingLieApart) {
    const float apart = 30.0f; // a figure's width and a pair's spread
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        for (size_t o = 0; o < kind.stand_points.size(); ++o) {
            const auto& points = kind.stand_points[o];
            for (size_t i = 0; i < points.size(); ++i) {
                for (size_t j = i + 1; j < points.size(); ++j) {
                    const auto at = [](const BuildingStandPoint& p) {
                        const mathematics::Vector2f cell = city_cell_position(p.x, p.y);
                        return mathematics::Vector2f(cell.x + p.ox, cell.y + p.oy);
                    };
                    const mathematics::Vector2f a = at(points[i]), b = at(points[j]);
                    const float room = std::hypot(a.x - b.x, a.y - b.y) - points[i].radius - points[j].radius;
                    EXPECT_GE(room, apart) << entry.name << " orientation " << o << ": points " << i << " and " << j;
                }
            }
        }
    }
}

// A road running either way serves houses on both of its sides: some
// orientation has its door toward each of the four sides of the footprint.
TEST_F(ShippedCityScreenData, HousesHaveADoorTowardEachSideOfTheirCells) {
    const BuildingDescription& kind = *city->building_description_by_name("house").description;
    std::set<std::string> sides;
    for (size_t o = 0; o < kind.bind_cells.size(); ++o) {
        const auto& size = kind.dimensions[o];
        const auto& origin = kind.origins[o];
        for (const BuildingBindCell& bind : kind.bind_cells[o]) {
            if (bind.cell != CityMap::kRoad) continue;
            const int64_t x = bind.x + origin.x;
            const int64_t y = bind.y + origin.y;
            if (y >= size.y) sides.insert("+y");
            else if (y < 0) sides.insert("-y");
            else if (x >= size.x) sides.insert("+x");
            else if (x < 0) sides.insert("-x");
        }
    }
    EXPECT_EQ(sides, (std::set<std::string>{"+x", "+y", "-x", "-y"}));
}

// The scene of the drawn ground and its lakes.
std::shared_ptr<xml_parser::XMLNode> ground_scene() {
    std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/scenes/city_back.xml", std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start))
        text.erase(start, text.find("-->", start) + 3 - start);
    return xml_parser::try_read_xml(text);
}

// The drawn ground's size, from its scene.
mathematics::Vector2f ground_size() {
    const auto scene = ground_scene();
    return scene ? mathematics::Vector2f(scene->attribute_float("width", 0.0f), scene->attribute_float("height", 0.0f))
                 : mathematics::Vector2f();
}

// The cell's diamond (88 x 34 around its centre) lies on the ground.
bool on_ground(const mathematics::Vector2f& ground, int32_t x, int32_t y) {
    const mathematics::Vector2f p = city_cell_position(x, y);
    return p.x >= 44.0f && p.x <= ground.x - 44.0f && p.y >= 17.0f && p.y <= ground.y - 17.0f;
}

// A building or road laid on any cell where one may stand is drawn on the ground and can be scrolled to.
TEST_F(ShippedCityScreenData, EveryBuildableCellLiesOnTheGround) {
    const mathematics::Vector2f ground = ground_size();
    ASSERT_GT(ground.x * ground.y, 0.0f);

    std::set<int32_t> buildable = {CityMap::kFreeLand};
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) buildable.insert(entry.description->native_cell);
    const auto grid = make_default_city_map();
    int32_t on_ground_count = 0;
    for (int32_t y = 0; y < grid->height; ++y) {
        for (int32_t x = 0; x < grid->width; ++x) {
            if (!buildable.count(grid->at(x, y))) continue;
            EXPECT_TRUE(on_ground(ground, x, y)) << "cell (" << x << ", " << y << ") at (" << city_cell_position(x, y).x
                                                 << ", " << city_cell_position(x, y).y << ") leaves the ground";
            ++on_ground_count;
        }
    }
    EXPECT_GT(on_ground_count, 2000) << "most of the ground stays buildable";
}

// A road or a building is never laid on water: no cell whose centre lies on a lake's sandy shore (an ellipse
// in the lake's picture, centre (183, 87), half axes 175 x 81) may take one, and none of the start city's
// roads runs there.
TEST_F(ShippedCityScreenData, NoRoadOrBuildingGoesOnALake) {
    const auto scene = ground_scene();
    ASSERT_TRUE(scene);
    std::set<int32_t> buildable = {CityMap::kFreeLand, CityMap::kRoad};
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) buildable.insert(entry.description->native_cell);
    const CityMap& grid = *city->grid();
    int32_t lakes = 0;
    for (const auto& item : scene->children()) {
        if (item->attribute_string("texture", "") != "previews/water.png") continue;
        ++lakes;
        const mathematics::Vector2f centre(item->attribute_float("x", 0.0f) + 183.0f,
                                           item->attribute_float("y", 0.0f) + 87.0f);
        for (int32_t y = 0; y < grid.height; ++y) {
            for (int32_t x = 0; x < grid.width; ++x) {
                const mathematics::Vector2f d = city_cell_position(x, y) - centre;
                if ((d.x / 175.0f) * (d.x / 175.0f) + (d.y / 81.0f) * (d.y / 81.0f) > 1.0f) continue;
                EXPECT_FALSE(buildable.count(grid.at(x, y)))
                    << "cell (" << x << ", " << y << ") on " << item->attribute_string("name", "") << " holds "
                    << grid.at(x, y);
            }
        }
    }
    EXPECT_GT(lakes, 0);
}

// A mine stands only on rock, and a road or a house never does: a drawn rock
// patch covers the middle of every rock cell and of no other cell, so a player
// sees where a mine may go and no road beside a patch seems laid on stone.
TEST_F(ShippedCityScreenData, TheRockIsDrawnOnTheRockCellsAlone) {
    const auto scene = ground_scene();
    ASSERT_TRUE(scene);
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    const auto grid = make_default_city_map();
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (const auto& item : scene->children()) {
        const std::string texture = item->attribute_string("texture", "");
        if (texture.rfind("previews/rock_ground", 0) != 0) continue;
        const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/textures/" + texture));
        ASSERT_TRUE(stream) << texture;
        image::Image picture;
        picture.load(*stream, image::ImageType::Png);
        ASSERT_EQ(picture.depth(), 4u) << texture;
        const mathematics::Vector2f at(item->attribute_float("x", 0.0f), item->attribute_float("y", 0.0f));
        for (int32_t y = 0; y < grid->height; ++y) {
            for (int32_t x = 0; x < grid->width; ++x) {
                const mathematics::Vector2f p = city_cell_position(x, y) - at;
                if (p.x < 0.0f || p.y < 0.0f || p.x >= picture.width() || p.y >= picture.height()) continue;
                const size_t i = (static_cast<size_t>(p.y) * picture.width() + static_cast<size_t>(p.x)) * 4;
                const bool rock = grid->at(x, y) == kDemoRockLand;
                const bool covered = picture.pixels()[i + 3] > 128;
                EXPECT_EQ(covered, rock) << "cell (" << x << ", " << y << ") is " << (rock ? "rock" : "not rock")
                                         << " but " << (covered ? "lies under " : "shows no ") << texture;
                if (covered && rock) drawn.insert({x, y});
            }
        }
    }
    int32_t rock = 0;
    for (int32_t y = 0; y < grid->height; ++y)
        for (int32_t x = 0; x < grid->width; ++x)
            if (grid->at(x, y) == kDemoRockLand) {
                ++rock;
                EXPECT_TRUE(drawn.count({x, y})) << "rock cell (" << x << ", " << y << ") is not drawn";
            }
    EXPECT_GT(rock, 20);
}

// Traders and the festival walk and stand on the trade roads: every cell of
// one lies on the drawn ground, inside the map, on no cell a building may take.
TEST_F(ShippedCityScreenData, EveryTradeRoadLiesOnTheGround) {
    const mathematics::Vector2f ground = ground_size();
    ASSERT_GT(ground.x * ground.y, 0.0f);
    ASSERT_FALSE(city->trade_roads().empty());
    const auto grid = make_default_city_map();
    for (const CityRoadRecord& road : city->trade_roads()) {
        EXPECT_TRUE(road.start_x == road.end_x || road.start_y == road.end_y) << "along one axis";
        for (int32_t x = std::min(road.start_x, road.end_x); x <= std::max(road.start_x, road.end_x); ++x) {
            for (int32_t y = std::min(road.start_y, road.end_y); y <= std::max(road.start_y, road.end_y); ++y) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < grid->width && y < grid->height) << "(" << x << ", " << y << ")";
                EXPECT_TRUE(on_ground(ground, x, y)) << "trade road cell (" << x << ", " << y << ") leaves the ground";
                EXPECT_EQ(grid->at(x, y), kDemoBorderLand) << "(" << x << ", " << y << ") is land a building may take";
            }
        }
    }
}

// The festival comes into the town along a base road: a cell no building
// takes, never the player's to remove, reaching the statue's side.
TEST_F(ShippedCityScreenData, TheFestivalLinesABaseRoadBesideTheStatue) {
    ASSERT_FALSE(city->festival_roads().empty());
    const auto statue = city->find_building("statue");
    ASSERT_TRUE(statue);
    const auto on_base_road = [&](int32_t x, int32_t y) {
        for (const CityRoadRecord& road : city->roads())
            if (road.is_base && x >= std::min(road.start_x, road.end_x) && x <= std::max(road.start_x, road.end_x) &&
                y >= std::min(road.start_y, road.end_y) && y <= std::max(road.start_y, road.end_y))
                return true;
        return false;
    };
    int32_t nearest = 1 << 30;
    for (const CityRoadRecord& road : city->festival_roads()) {
        EXPECT_TRUE(road.start_x == road.end_x || road.start_y == road.end_y) << "along one axis";
        for (int32_t x = std::min(road.start_x, road.end_x); x <= std::max(road.start_x, road.end_x); ++x) {
            for (int32_t y = std::min(road.start_y, road.end_y); y <= std::max(road.start_y, road.end_y); ++y) {
                EXPECT_TRUE(on_base_road(x, y)) << "festival cell (" << x << ", " << y << ") off the base roads";
                nearest = std::min(nearest, std::max(std::abs(x - statue->x), std::abs(y - statue->y)));
            }
        }
    }
    EXPECT_LE(nearest, 3) << "the festival stops short of the statue";
}

// The city screen and every preview open centred on one ground point: a new city is seen there at once, its
// statue and its crossing clear of the view's edges and buttons, with no rock among its first cells; its trade
// road comes in along the map's edge from a base road's end.
TEST_F(ShippedCityScreenData, TheOpeningViewShowsTheStartCity) {
    const mathematics::Vector2f screen(1024.0f, 768.0f), margin(100.0f, 100.0f);
    const mathematics::Vector2f low =
        mathematics::Vector2f(0.0f, 0.0f) - centred_ground_position(kOpeningGroundPoint, {0.0f, 0.0f}, screen, ground_size());
    const mathematics::Vector2f high = low + screen;
    const auto in_view = [&](const mathematics::Vector2f& p, const mathematics::Vector2f& inset) {
        return p.x >= low.x + inset.x && p.x <= high.x - inset.x && p.y >= low.y + inset.y && p.y <= high.y - inset.y;
    };

    const auto statue = city->find_building("statue");
    ASSERT_TRUE(statue);
    EXPECT_TRUE(in_view(city_cell_position(statue->x, statue->y), margin))
        << "the statue at (" << statue->x << ", " << statue->y << ")";
    EXPECT_EQ(std::make_pair(statue->x, statue->y), std::make_pair(kStatueX, kStatueY));

    std::map<std::pair<int32_t, int32_t>, int> base_ends;
    for (const CityRoadRecord& road : city->roads()) {
        if (!road.is_base) continue;
        ++base_ends[{road.start_x, road.start_y}];
        ++base_ends[{road.end_x, road.end_y}];
    }
    ASSERT_EQ(base_ends.size(), 3u) << "two base roads meeting at one end";
    const auto crossing = std::find_if(base_ends.begin(), base_ends.end(), [](const auto& end) { return end.second == 2; });
    ASSERT_NE(crossing, base_ends.end());
    EXPECT_EQ(crossing->first, std::make_pair(kStartCityX, kStartCityY));
    EXPECT_TRUE(in_view(city_cell_position(kStartCityX, kStartCityY), margin)) << "the base roads' crossing";
    // The plinth stands taller than a cell is deep: beside a road it is drawn over the road and in the walkers' way.
    for (const CityRoadRecord& road : city->roads()) {
        if (!road.is_base) continue;
        for (int32_t x = std::min(road.start_x, road.end_x); x <= std::max(road.start_x, road.end_x); ++x)
            for (int32_t y = std::min(road.start_y, road.end_y); y <= std::max(road.start_y, road.end_y); ++y)
                EXPECT_GT(std::max(std::abs(x - statue->x), std::abs(y - statue->y)), 1)
                    << "road cell (" << x << ", " << y << ") beside the statue";
    }

    const auto grid = make_default_city_map();
    for (int32_t y = 0; y < grid->height; ++y) {
        for (int32_t x = 0; x < grid->width; ++x) {
            if (in_view(city_cell_position(x, y), {-44.0f, -17.0f})) {
                EXPECT_NE(grid->at(x, y), kDemoRockLand) << "rock at (" << x << ", " << y << ") in the opening view";
            }
        }
    }

    const auto on_edge = [&](int32_t x, int32_t y) {
        return x == 0 || y == 0 || x == grid->width - 1 || y == grid->height - 1;
    };
    ASSERT_FALSE(city->trade_roads().empty());
    for (const CityRoadRecord& road : city->trade_roads()) {
        EXPECT_TRUE(on_edge(road.start_x, road.start_y) && on_edge(road.end_x, road.end_y)) << "along the map's edge";
        EXPECT_EQ(base_ends.count({road.start_x, road.start_y}), 1u) << "from a base road's end";
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
