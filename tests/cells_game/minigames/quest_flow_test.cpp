/*
 * Checks that leaving the quest level refreshes the city screen the game has kept and puts that
 * same object back on top of the stack. The fixture brings in the menu flow, and a stub city with
 * empty overrides is set as kept_city_screen before the level opens, so its refreshes can be
 * counted.
 */
#include "../game_flow/support/ScreenFlowFixtures.h"
#include "support/QuestFixture.h"

#include "cells_game/minigames/QuestLevelScreen.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "kx/base_game/BaseScreenControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx {
namespace cells_game {
namespace {

// The quest level's way back, through the game flow.
class QuestFlow : public test_support::QuestFixtureOn<test_support::MenuFlowFixture> {};

// A kept city of the tests: counts its refreshes.
class CountingCity : public base_game::BaseScreenControl, public KeptCityScreen {
public:
    explicit CountingCity(user_interface::UserInterfaceContext* context) : BaseScreenControl(context, "city") {}
    void on_level_in() override {}
    void on_level_out() override {}
    void on_level_retry() override {}
    void rebuild_from_city() override {}
    mathematics::Vector2f build_panel_item_position(const std::string&) const override { return {}; }
    void refresh_buttons() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(QuestFlow, TheWayBackRefreshesTheKeptCityAndShowsIt) {
    auto city = std::make_shared<CountingCity>(&ui);
    game->kept_city_screen = city;
    auto screen = open();
    screen->return_to_city();
    // A repeated call before any time has run must add no second refresh, so the count stays at 1.
    screen->return_to_city();
    EXPECT_EQ(city->refreshes, 1);
    run(0.6f);
    EXPECT_EQ(screens->stack().back().screen, city);
}

} // namespace
} // namespace cells_game
} // namespace kx
