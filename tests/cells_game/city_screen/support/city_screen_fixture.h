/*
 * Sets up a small game with invented city data and pictures, so that city screen tests do not
 * depend on the shipped resources. The fixture's constructor first files the city XML and all
 * scenes, then creates the game, resets the city and fills the hero's purses. A test then adjusts
 * the game if it needs to and calls make_city() for a screen built from that state. The small
 * helpers read the result through inside().
 */
#pragma once

#include "../../city_model/support/city_fixtures.h"
#include "../../game_flow/support/GameFixture.h"
#include "../../screen_kit/support/SceneData.h"
#include "city_screen_access.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using test_support::Layer;
using Cell = mathematics::Vector2l;

// A base road along row 10 from column 2 to 12; houses (door below), a
// single palace, a three-level tower, a free well and a kind of no known group.
test::CityText screen_city() {
    test::CityText text;
    text.common = "<common peoples='10' trees='4'>"
                  "<base_road start_x='2' start_y='10' end_x='12' end_y='10'/>"
                  "</common>";
    // The shed's group has no layer in the city_build_panel scene below, while group_0, group_1
    // and group_2 each have at least one.
    text.buildings = "<b name='house' group='group_0'/><b name='palace' group='group_0'/>"
                     "<b name='tower' group='group_1'/><b name='well' group='group_2'/><b name='shed' group='other'/>";
    // Prices cover both purses and the free case: house and tower cost gold, the palace silver,
    // the well nothing. Levels count from zero, so levels='3' goes with level_0 to level_2, here
    // 100, 50 and 30 gold.
    text.building_descs =
        "<house orientations='1'><layers resource='test_house' has_shadow='true'/><level_0 gold='100'/>"
        "<orientation_0 dimensions_x='1' dimensions_y='1'><bind x='0' y='1'/></orientation_0></house>"
        "<palace count='1' is_single='true'><level_0 silver='30'/><orientation_0/></palace>"
        "<tower levels='3'><level_0 gold='100'/><level_1 gold='50'/><level_2 gold='30'/><orientation_0/></tower>"
        "<well><level_0/><orientation_0/></well>"
        "<shed><level_0/><orientation_0/></shed>";
    return text;
}

// Makes two layers in the same place for each name, then moves 50 to the right. For "a" and "b"
// that gives "a -p" and "a -n" at x 0, "b -p" and "b -n" at x 50, with a gap of 10 between the
// buttons.
std::vector<Layer> button_layers(const std::vector<std::string>& names) {
    std::vector<Layer> layers;
    int x = 0;
    for (const std::string& name : names) {
        for (const char* part : {" -p", " -n"}) layers.push_back({name + part, x, 700, 40, 40});
        x += 50;
    }
    return layers;
}

// GoogleTest builds a new fixture object for each test, so changes to the game or its files do not
// reach the next one.
class CityScreenTest : public test_support::GameFixture {
protected:
    CityScreenTest() {
        files->put(resource_manager::CommonXml, "city.xml", screen_city().document());
        scene("city_back", 3600, 2000, {{"ground", 0, 0, 3600, 2000}});
        // The order sets the positions: play is seventh and lands at x 300, quest is tenth and
        // lands at 450. The layers added below rely on this, as level_numbers lies over play at
        // 300 and the two ending in -f lie inside play (310) and quest (460).
        std::vector<Layer> buttons = button_layers(
            {"cancel_unroad", "cancel_build", "cancel_move", "build", "shop", "trophies", "play", "hide", "main_menu", "quest"});
        buttons.push_back({"build -e", 30, 700, 10, 10});
        buttons.push_back({"level_numbers -p", 300, 700, 40, 30});
        buttons.push_back({"level_numbers -t", 300, 700, 40, 30});
        buttons.push_back({"play -f", 310, 700, 20, 20});
        buttons.push_back({"quest -f", 460, 700, 20, 20});
        scene("city_buttons", 1024, 768, buttons);
        std::vector<Layer> digits;
        for (const char* d : {"1", "2", "3", "7", "10", "30", "00", "07"}) digits.push_back({d, 0, 0, 10, 10, true});
        scene("level_numbers", 40, 30, digits);
        std::vector<Layer> stats{{"gold"}, {"gold_bar"}, {"silver"}, {"people"}, {"trees"},
                                 {"chapter_plate", 400, 0, 120, 100}, {"chapter", 400, 0, 120, 100},
                                 {"signs_band", 196, 6, 500, 46}};
        // Ten signs, 40 apart and 38 wide, run from x 200 to 598 and so stay inside signs_band,
        // which spans 196 to 696.
        for (int i = 0; i < 10; ++i) stats.push_back({"level_" + std::to_string(i), 200 + 40 * i, 10, 38, 38});
        scene("city_stats", 1024, 768, stats);
        // The groups have different sets of layers on purpose of the data: three for group_0, one
        // each for group_1 and group_2.
        scene("city_build_panel", 372, 690,
              {{"group_0 -n"}, {"group_0 -a"}, {"group_0 -u"}, {"group_1 -n"}, {"group_2 -u"}, {"road -n"}, {"unroad -n"}});
        scene("city_build_panel_item", 336, 100,
              {{"new -c"}, {"indicator", 290, 54, 36, 36}, {"buildings_count", 292, 56, 32, 32},
               {"item_preview -p", 4, 4, 110, 92}, {"item_name -p", 120, 10, 206, 34},
               {"gold_price_sign", 122, 58, 28, 28, true}, {"silver_price_sign", 122, 58, 28, 28, true},
               {"item_price -p", 154, 54, 120, 36}});
        scene("city_build_subpanel", 394, 336, {{"back", 0, 0, 394, 336}});
        scene("city_build_panel_item_exp", 336, 100, {{"button-over"}});
        scene("city_build_need", 106, 28,
              {{"back", 0, 0, 106, 28}, {"lock", 8, 7, 14, 14}, {"need_title", 26, 7, 60, 14},
               {"need_what", 26, 7, 72, 14}});
        for (const char* marker : {"city_cell", "city_cell_simple", "city_cell_tree", "city_start_road_cell",
                                   "city_end_road_cell_a", "city_end_road_cell_b"})
            scene(marker, 88, 34, {{"cell", 0, 0, 88, 34}});
        std::vector<Layer> tiles;
        // Layers are named by number, "0" to "15", so a key outside that range has no tile here.
        for (int key = 0; key < 16; ++key) tiles.push_back({std::to_string(key), 0, 0, 88, 34});
        scene("road_0", 88, 34, tiles);
        // The name matches the resource of the house in screen_city(). Its has_shadow flag goes
        // with the second layer, the one ending in -sh.
        scene("test_house", 88, 80, {{"0_0", 0, 0, 88, 80}, {"0_0 -sh", 0, 0, 88, 80}});
        scene("faces_small", 64, 64, {{"face5", 4, 4, 56, 56, true}, {"face9", 4, 4, 56, 56, true}});
        // Runs after all files are in place, and before the lines below, which need the hero. The
        // purses are filled last, so each test starts with exactly 1000 of both, more than any
        // single price in screen_city().
        make_game();
        game->hero()->city->reset();
        game->hero()->gold = 1000;
        game->hero()->silver = 1000;
    }
    void scene(const std::string& name, uint32_t w, uint32_t h, const std::vector<Layer>& layers) {
        files->put(resource_manager::UiScene, name, test_support::scene_bytes(w, h, layers));
    }
    // The rebuild runs once, here, so buildings a test wants from the start must be in the city
    // before this call. The screen gets a raw game pointer and must not be used after the
    // fixture's game is gone.
    std::shared_ptr<CityScreen> make_city() {
        auto city = std::make_shared<CityScreen>(game.get());
        city->rebuild_from_city();
        return city;
    }
    static bool shown(const CityScreen& city, const std::string& button) {
        return is_button_visible(*inside(city).buttons_scene(), button);
    }
    static size_t markers(const CityScreen& city) { return inside(city).marker_layer()->children().size(); }
};

} // namespace
} // namespace cells_game
} // namespace kx
