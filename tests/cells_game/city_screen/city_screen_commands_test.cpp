/*
 * Feeds scenario commands to a city screen as XML text and checks the state they leave behind.
 * Each command goes through run, which parses it and passes the element to on_scenario_action; the
 * inside accessor then exposes the screen's state for comparison. The first test keeps one screen
 * throughout, so its steps build on each other and their order matters.
 */
#include "support/city_screen_access.h"
#include "support/city_screen_fixture.h"

#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

class CityScreenCommandsTest : public CityScreenTest {
protected:
    static bool run(CityScreen& city, const std::string& text) {
        // A failed parse is only a non-fatal failure here, so the return below must still keep a
        // null element from the screen.
        const auto element = xml_parser::read_xml(text);
        EXPECT_TRUE(element) << text;
        return element ? city.on_scenario_action(element) : false;
    }
};

TEST_F(CityScreenCommandsTest, ScenarioElementsActOnTheScreen) {
    auto city = make_city();
    inside(*city).movers().clear();

    EXPECT_TRUE(run(*city, "<block name='play'/>"));
    EXPECT_TRUE(inside(*city).play_blocked());
    EXPECT_TRUE(run(*city, "<block name='context_menu'/>"));
    EXPECT_TRUE(inside(*city).context_menu_held_open());
    EXPECT_TRUE(run(*city, "<block name='play' value='false'/>"));
    EXPECT_FALSE(inside(*city).play_blocked());

    EXPECT_TRUE(run(*city, "<set_exclusive_cell x='5' y='9'/>"));
    EXPECT_EQ(inside(*city).exclusive_cell(), Cell(5, 9));
    // The command still answers true when x is out of range; only the unchanged cell shows that it
    // was ignored.
    EXPECT_TRUE(run(*city, "<set_exclusive_cell x='99999' y='9'/>"));
    EXPECT_EQ(inside(*city).exclusive_cell(), Cell(5, 9)) << "a cell off the grid is ignored";
    EXPECT_TRUE(run(*city, "<set_exclusive_cell/>"));
    EXPECT_EQ(inside(*city).exclusive_cell(), Cell(-1, -1));

    // Lists the states in build_items order; for the tower that is its row first, then three level
    // buttons.
    const auto enabled = [&](const std::string& kind) {
        std::vector<bool> states;
        for (const auto& item : inside(*city).build_items())
            if (item->name() == kind) states.push_back(item->is_enabled());
        return states;
    };
    EXPECT_TRUE(run(*city, "<disable_prototype_groups/>"));
    EXPECT_TRUE(run(*city, "<enable_prototype_group name='house'/>"));
    EXPECT_EQ(enabled("house"), std::vector<bool>{true});
    EXPECT_EQ(enabled("tower"), (std::vector<bool>{false, true, true, true})) << "its row, not its level buttons";
    // With every item off, the next command can be seen to switch on the rows alone.
    for (const auto& level : inside(*city).build_items()) level->disable();
    EXPECT_TRUE(run(*city, "<enable_prototype_groups/>"));
    EXPECT_EQ(enabled("tower"), (std::vector<bool>{true, false, false, false}));
    for (const auto& level : inside(*city).build_items()) level->set_enabled(true);
    EXPECT_EQ(enabled("tower"), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(run(*city, "<disable_groups/>"));
    EXPECT_TRUE(run(*city, "<enable_group name='group_1'/>"));
    EXPECT_FALSE(inside(*city).group_tabs().at("group_0")->is_enabled());
    EXPECT_TRUE(inside(*city).group_tabs().at("group_1")->is_enabled());

    EXPECT_TRUE(run(*city, "<disable_manual_scroll_city/>"));
    EXPECT_TRUE(inside(*city).manual_scroll_disabled());
    EXPECT_TRUE(run(*city, "<scroll_city cx='3590' cy='1990' time='1'/>"));
    // Twenty steps of 0.1 make 2.0, past the scroll's time of 1. Centring 3590 would put the
    // ground at 512 - 3590 = -3078, but it stops at 1024 - 3600 = -2576, its right edge on the
    // screen's.
    for (int i = 0; i < 20; ++i) city->on_update(0.1f);
    EXPECT_EQ(control_position(*inside(*city).ground()), Vector2f(1024 - 3600, 768 - 2000));
}

TEST_F(CityScreenCommandsTest, OtherNamesKeepTheBaseAnswer) {
    auto city = make_city();
    // Even an unknown name answers true, so a true result alone doesn't prove that a command took
    // effect.
    for (const char* text : {"<no_such_command/>", "<shake/>"}) {
        EXPECT_TRUE(run(*city, text)) << text;
    }
    EXPECT_FALSE(inside(*city).play_blocked());
    EXPECT_EQ(inside(*city).exclusive_cell(), Cell(-1, -1));
}

} // namespace
} // namespace cells_game
} // namespace kx
