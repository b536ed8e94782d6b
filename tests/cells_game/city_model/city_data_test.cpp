// The shipped city description and default grid obey the rules the game relies on.
#include "support/city_fixtures.h"

#include "default_city_map.h"
#include "kx/resource_manager/ResourceType.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace kx {
namespace cells_game {
namespace {

// Bonus products accepted beside silver and gold. NamesBetweenKindsResolve compares both ways, so
// a new bonus value in the description has to be added here, and a name listed here that no kind
// makes fails as well.
const char* const kBonusNames[] = {"change_two", "paint", "big_explosion", "missile_explosion", "destroy_stones",
                                   "destroy_locks"};

// Uses EXPECT because ASSERT needs a function returning void. After a failed read it still returns
// a document, and the City constructor then raises the text that SetUp prints.
std::shared_ptr<xml_parser::XMLFile> shipped_description() {
    std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/city.xml", std::ios::binary);
    EXPECT_TRUE(file.good());
    auto document = std::make_shared<xml_parser::XMLFile>();
    document->load(file);
    EXPECT_FALSE(document->read_failed());
    return document;
}

// Whether a kind stands at a cell in an orientation, as the city screen places buildings.
bool fits(const CityMap& grid, const BuildingDescription& kind, int32_t x, int32_t y, size_t o) {
    // Footprint cells must lie in the grid and hold exactly the kind's native land. A road (4) or
    // a cell already covered by a building (1 | 8 = 9) differs from that value, so neither can be
    // built on.
    for (int32_t j = 0; j < kind.dimensions[o].y; ++j) {
        for (int32_t i = 0; i < kind.dimensions[o].x; ++i) {
            // The position is that of the origin cell, not of the corner. A 3 x 3 kind with origin
            // (1, 1) at (5, 5) covers cells 4 to 6 both ways.
            const int32_t cx = x + i - kind.origins[o].x;
            const int32_t cy = y + j - kind.origins[o].y;
            // contains() comes first, so at() is reached only for cells inside the grid.
            if (!grid.contains(cx, cy) || grid.at(cx, cy) != kind.native_cell) {
                return false;
            }
        }
    }
    // Bind cells are offsets from the position itself, so the origin is not subtracted here. One
    // outside the grid counts as unmet, which keeps a kind that needs a road from facing the edge.
    for (const BuildingBindCell& bind : kind.bind_cells[o]) {
        if (!grid.contains(x + bind.x, y + bind.y) || grid.at(x + bind.x, y + bind.y) != bind.cell) {
            return false;
        }
    }
    return true;
}

// The grid text is registered in the constructor, before SetUp builds the city, because a grid
// that cannot be found reads as plain free land. The city is a member and is therefore destroyed
// before the resource scope, which is a base.
struct ShippedCity : ::testing::Test, test::CityResourceScope {
    std::unique_ptr<City> city;

    ShippedCity() {
        files->put(resource_manager::CityMap, "default.city_map", default_city_map_text());
    }
    void SetUp() override {
        const std::string error = test::exception_text([&] { city = std::make_unique<City>(shipped_description()); });
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the city
        // pointer unchecked.
        ASSERT_TRUE(city) << error;
    }
};

// The reader fills in defaults for absent level and orientation elements without complaint, so a
// forgotten one shows up only here. A kind with 3 levels needs level_0 to level_2.
TEST_F(ShippedCity, EveryDeclaredLevelAndOrientationIsDescribed) {
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        for (int32_t n = 0; n < kind.levels; ++n) {
            EXPECT_TRUE(kind.node->child("level_" + std::to_string(n))) << entry.name << " level " << n;
        }
        for (int32_t i = 0; i < kind.orientations; ++i) {
            EXPECT_TRUE(kind.node->child("orientation_" + std::to_string(i))) << entry.name << " orientation " << i;
        }
    }
}

TEST_F(ShippedCity, RequirementsNameExistingLevelsWithoutCycles) {
    // The raw pointers stay valid because the city's own entries keep the descriptions.
    std::map<std::string, const BuildingDescription*> kinds;
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        kinds[entry.name] = entry.description.get();
    }
    for (const auto& kind : kinds) {
        for (const BuildingLevelCost& cost : kind.second->costs) {
            for (const auto& required : cost.dependencies) {
                const BuildingDependency& d = required.second;
                // Fatal on purpose: the code below indexes the map with these names, and
                // operator[] on an unknown one would insert a null pointer that is then
                // dereferenced.
                ASSERT_TRUE(kinds.count(d.name)) << kind.first << " requires the unknown kind " << d.name;
                EXPECT_GE(d.level, 0) << kind.first;
                EXPECT_LT(d.level, kinds[d.name]->levels) << kind.first << " requires a level " << d.name << " lacks";
                EXPECT_GE(d.count, 1) << kind.first;
                // A count of 0, the default, is taken as no limit, so only a positive count bounds
                // what may be required.
                if (kinds[d.name]->count > 0) {
                    EXPECT_LE(d.count, kinds[d.name]->count) << kind.first << " requires more than may stand";
                }
            }
        }
    }
    // A kind at a level needs every requirement of its levels up to it; none may lead back to itself.
    enum class Mark { kNone, kOpen, kDone };
    // kNone has to stay the first enumerator: operator[] creates an absent mark as zero, which
    // must mean not visited.
    std::map<std::pair<std::string, int32_t>, Mark> marks;
    // Depth-first walk over pairs of kind and level. It is a std::function so that the lambda can
    // call itself by name.
    std::function<bool(const std::string&, int32_t)> acyclic = [&](const std::string& name, int32_t level) {
        // The reference survives the recursion, since inserting into a std::map does not move its
        // elements.
        Mark& mark = marks[{name, level}];
        if (mark != Mark::kNone) {
            // kDone means the pair was walked before and is fine. kOpen means the walk has come
            // back to a pair it is still inside, which is a cycle; pairs on a failed path stay
            // open, so kinds that merely lead to the cycle are reported too.
            return mark == Mark::kDone;
        }
        mark = Mark::kOpen;
        const BuildingLevelCost cost = kinds[name]->cost_up_to(level);
        for (const auto& required : cost.dependencies) {
            if (!acyclic(required.second.name, required.second.level)) {
                return false;
            }
        }
        marks[{name, level}] = Mark::kDone;
        return true;
    };
    for (const auto& kind : kinds) {
        // The marks are shared by all starts, so a finished pair is not walked again.
        for (int32_t level = 0; level < kind.second->levels; ++level) {
            EXPECT_TRUE(acyclic(kind.first, level)) << kind.first << " level " << level << " requires itself";
        }
    }
}

TEST_F(ShippedCity, NamesBetweenKindsResolve) {
    std::set<std::string> products = {"silver", "gold"};
    products.insert(std::begin(kBonusNames), std::end(kBonusNames));
    std::set<std::string> made;
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        for (const std::string& value : entry.description->bonus_values) {
            // An empty value is a level that makes nothing.
            if (!value.empty()) {
                EXPECT_TRUE(products.count(value)) << entry.name << " makes " << value;
                made.insert(value);
            }
        }
        for (const auto& points : entry.description->stand_points) {
            for (const BuildingStandPoint& point : points) {
                EXPECT_TRUE(city->special_human_kinds().count(point.name)) << entry.name << ": " << point.name;
            }
        }
    }
    EXPECT_EQ(made, products) << "something makes each product";
    // A multiset, because the checks below count how many walkers share a dependency, the empty
    // one included.
    std::multiset<std::string> dependencies;
    for (size_t i = 0; i < city->human_kinds().size(); ++i) {
        const std::string dependency = city->human_dependency(static_cast<int32_t>(i));
        dependencies.insert(dependency);
        if (!dependency.empty()) {
            // The lookup raises for an unknown kind, so not throwing is the whole check.
            EXPECT_NO_THROW(city->building_description_by_name(dependency)) << dependency;
        }
    }
    EXPECT_GE(dependencies.count(""), 2u);
    EXPECT_EQ(dependencies.count("market"), 1u);
    EXPECT_EQ(dependencies.count("palace"), 1u);
    EXPECT_TRUE(city->special_human_kinds().count("drummer_big"));
    EXPECT_EQ(city->trader_kinds().size(), 2u);
}

TEST_F(ShippedCity, KindsCoverWhatTheGameShows) {
    auto kind = [&](const std::string& name) -> const BuildingDescription& {
        return *city->building_description_by_name(name).description;
    };
    EXPECT_GE(kind("house").levels, 3);
    EXPECT_EQ(kind("house").costs[1].dependencies.count({"well", 0}), 1u);
    EXPECT_GT(kind("mill").costs[0].workers, 0);
    EXPECT_EQ(kind("mill").bonus_values[0], "silver");
    EXPECT_EQ(kind("statue").count, 1);
    EXPECT_EQ(kind("palace").count, 1);
    EXPECT_EQ(kind("palace").dimensions[0], mathematics::Vector2l(3, 3));
    EXPECT_FALSE(kind("palace").costs[0].dependencies.empty());
    EXPECT_NO_THROW(kind("market"));
    const std::string trees = city->group_of_building("tree_kush_palm1");
    size_t tree_kinds = 0;
    // Features that at least one kind has to show. They are gathered over the whole loop, so
    // different kinds may supply them.
    bool turned = false, four_sided = false, other_land = false, fixed = false, single = false;
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        const BuildingDescription& d = *entry.description;
        tree_kinds += entry.name.find("tree") != std::string::npos && entry.group == trees;
        // The count of orientations is tested first, since a kind with one orientation has no
        // dimensions[1].
        turned |= d.orientations >= 2 && d.dimensions[0] == mathematics::Vector2l(2, 1) &&
                  d.dimensions[1] == mathematics::Vector2l(1, 2);
        if (d.orientations == 4) {
            // Collects distinct road offsets over the four orientations. Roads at (0, 1), (1, 0),
            // (0, -1) and (-1, 0) give four; two orientations asking for the same cell would give
            // three.
            std::set<std::pair<int32_t, int32_t>> sides;
            for (const auto& binds : d.bind_cells) {
                for (const BuildingBindCell& bind : binds) {
                    if (bind.cell == CityMap::kRoad) {
                        sides.insert({bind.x, bind.y});
                    }
                }
            }
            four_sided |= sides.size() == 4;
        }
        other_land |= d.native_cell != 1;
        fixed |= !d.destroyable;
        single |= d.is_single;
    }
    EXPECT_GE(tree_kinds, 3u);
    EXPECT_TRUE(turned && four_sided && other_land && fixed && single);
}

TEST_F(ShippedCity, StartCityFitsTheDefaultGridAndEveryKindFitsSomewhere) {
    city->reset();
    // Taken after reset(), because reset() gives the city a new grid and a reference from before
    // would point at the old one.
    CityMap& grid = *city->grid();
    // The border holds a land kind on which no kind stands.
    std::set<int32_t> natives;
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        natives.insert(entry.description->native_cell);
    }
    EXPECT_EQ(natives, (std::set<int32_t>{1, kDemoRockLand}));
    EXPECT_EQ(grid.at(59, 0), kDemoBorderLand);
    EXPECT_FALSE(natives.count(kDemoBorderLand));
    // Counted before footprints are marked, since a covered rock cell no longer equals the plain
    // land value.
    EXPECT_GT(std::count(grid.cells.begin(), grid.cells.end(), kDemoRockLand), 20);

    ASSERT_FALSE(city->buildings().empty());
    ASSERT_FALSE(city->roads().empty());
    ASSERT_FALSE(city->trade_roads().empty());
    for (const auto& state : city->buildings()) {
        const BuildingDescription& kind = *city->building_description_by_name(state->name).description;
        // Fit first, mark second: a building marked beforehand would collide with itself. Marking
        // inside the loop makes a later building that overlaps an earlier one fail.
        EXPECT_TRUE(fits(grid, kind, state->x, state->y, static_cast<size_t>(state->orientation))) << state->name;
        city->mark_footprint(*state);
    }
    EXPECT_NO_THROW(city->free_peoples());
    EXPECT_GE(city->free_peoples(), 0);
    EXPECT_GE(city->free_trees(), 0);

    // Runs on the grid with the start buildings marked, so a kind has to find room beside them,
    // and its bind cells have to match what the start city already offers.
    for (const BuildingDescriptionEntry& entry : city->building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        bool somewhere = false;
        for (int32_t y = 0; y < grid.height && !somewhere; ++y) {
            for (int32_t x = 0; x < grid.width && !somewhere; ++x) {
                for (size_t o = 0; o < static_cast<size_t>(kind.orientations) && !somewhere; ++o) {
                    somewhere = fits(grid, kind, x, y, o);
                }
            }
        }
        EXPECT_TRUE(somewhere) << entry.name << " fits nowhere on the start city";
    }
}

TEST(DefaultCityMap, WritesTheGridFile) {
    const std::string path = std::string(KX_TEST_OUTPUT_DIR) + "/default.city_map";
    ASSERT_TRUE(write_default_city_map(path));
    std::ifstream file(path, std::ios::binary);
    CityMap read;
    read.load(file);
    EXPECT_EQ(read.cells, make_default_city_map()->cells);
    // A path whose folder does not exist must be reported by the return value.
    EXPECT_FALSE(write_default_city_map(std::string(KX_TEST_OUTPUT_DIR) + "/no/such/folder/default.city_map"));
}

} // namespace
} // namespace cells_game
} // namespace kx
