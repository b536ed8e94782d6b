#pragma once

#include "../../city_dialogs/support/CityDialogFixture.h"
#include "../../menus/support/MenuFixture.h"
#include "../../minigames/support/MinigameFixture.h"
#include "GameFixture.h"

namespace kx {
namespace test_support {

// The menus' fixture over the game-flow screen, for tests of the screen
// changes and the saving the menus set off.
class MenuFlowFixture : public MenuFixtureOn<QuietGameScreen> {
protected:
    void SetUp() override {
        MenuFixtureOn<QuietGameScreen>::SetUp();
        game->quit_hook = [this] { ++quits; };
    }

    int quits = 0;
};

class MinigameFlowFixture : public MinigameFixtureOn<QuietGameScreen> {};
class CityDialogFlowFixture : public CityDialogFixtureOn<QuietGameScreen> {};

} // namespace test_support
} // namespace kx
