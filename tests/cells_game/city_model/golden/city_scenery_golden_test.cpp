// The city's scenery as the player sees it, the new-game city and a full one,
// drawn through the real plug-in from the program's data, against reference
// pictures (3 steps per channel).
#include "CityDemoScene.h"

#include "cells_game/city_model/City.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fixed number of fixed steps, so that walkers, birds and clouds stand where they stood.
constexpr int kSteps = 90;

void expect_city_golden(kx::user_interface_pc::Window& window, bool full, const std::string& name) {
    kx::cells_game::City city;
    city_demo::fill_city(city, full);
    city_demo::CityScene scene(window.ui_context().get(), city);
    for (int i = 0; i < kSteps; ++i) scene.update(city_demo::kStep);
    kx::test_support::expect_golden_picture(
        window.render_to_image(scene.root), std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_model/golden/data/" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_" + name + ".png");
}

TEST(CitySceneryGolden, StartedAndFullCity) {
    kx::test_support::GoldenApplication golden("city_scenery_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    expect_city_golden(*window, false, "city_started");
    expect_city_golden(*window, true, "city_full");
}

} // namespace
