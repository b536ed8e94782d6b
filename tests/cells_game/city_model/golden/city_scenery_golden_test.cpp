// The city's scenery as the player sees it, the new-game city and a full one,
// drawn through the real plug-in from the program's data, against reference
// pictures (3 steps per channel). Only the scenery: the town's bar and buttons
// belong to the city screen and its own pictures.
#include "CityDemoScene.h"

#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/city_cell_position.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A fixed number of fixed steps, so that walkers, birds and clouds stand where they stood.
constexpr int kSteps = 90;

// The cell whose diamond holds a point of the ground plane.
struct WalkerCell {
    int64_t x;
    int64_t y;
};
WalkerCell walker_cell(const kx::mathematics::Vector2f& point) {
    const kx::mathematics::Vector2f origin = kx::cells_game::city_cell_position(0, 0);
    const float along = (point.x - origin.x) / 44.0f, down = (point.y - origin.y) / 17.0f;
    return {std::lround((along + down) / 2.0f), std::lround((down - along) / 2.0f)};
}

// Every walker on its way, fading in or out, stands with its feet on a road
// cell, at every step; answers how many were seen.
int expect_walkers_on_roads(const kx::cells_game::City& city, const city_demo::CityScene& scene, int step) {
    int seen = 0;
    for (const auto& walker : scene.walkers) {
        if (walker->keys.empty() || walker->orientations.empty()) continue;
        const auto& layer = walker->orientations[static_cast<size_t>(walker->orientation) % walker->orientations.size()].diffuse;
        if (!layer) continue;
        const WalkerCell cell = walker_cell(layer->anchor);
        const auto& grid = *city.grid();
        EXPECT_TRUE(grid.contains(cell.x, cell.y) &&
                    grid.at(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y)) == kx::cells_game::CityMap::kRoad)
            << "step " << step << ": a walker's feet at (" << layer->anchor.x << ", " << layer->anchor.y << "), cell ("
            << cell.x << ", " << cell.y << "), off the roads";
        ++seen;
    }
    return seen;
}

void expect_city_golden(kx::user_interface_pc::Window& window, bool full, const std::string& name) {
    kx::cells_game::City city;
    city_demo::fill_city(city, full);
    // As a player could build it: no kind beyond the number the game lets a town have.
    for (const auto& kind : city.building_kinds()) {
        if (kind.description && kind.description->count != 0) {
            EXPECT_LE(int64_t{city.building_count(kind.name)}, int64_t{kind.description->count}) << kind.name << "s in the " << name;
        }
    }
    city_demo::CityScene scene(window.ui_context().get(), city);
    int walkers_seen = 0;
    for (int i = 0; i < kSteps; ++i) {
        scene.update(city_demo::kStep);
        walkers_seen += expect_walkers_on_roads(city, scene, i);
    }
    if (full) {
        EXPECT_GT(walkers_seen, 0);
    }
    kx::test_support::expect_golden_picture(
        window.render_to_image(scene.root), std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_model/golden/data/" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_" + name + ".png");
}

TEST(CitySceneryGolden, StartedAndFullCity) {
    kx::test_support::GoldenApplication golden("city_scenery_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    expect_city_golden(*window, false, "city_scenery_new_game");
    expect_city_golden(*window, true, "city_scenery_full");
}

} // namespace
