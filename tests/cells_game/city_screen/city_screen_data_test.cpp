// The shipped city description gives the build panel what it needs.
#include "../city_model/support/city_fixtures.h"
#include "cells_game/cells_level/rules/RandomSource.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityRoadGraph.h"
#include "default_city_map.h"
#include "kx/resource_manager/ResourceType.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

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

} // namespace
} // namespace cells_game
} // namespace kx
