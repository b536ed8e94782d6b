#pragma once

#include "../../player/support/GameDataFixture.h"

#include "cells_game/game_flow/GameScreen.h"
#include "kx/base_game/BaseScreensManager.h"

#include <memory>

namespace kx {
namespace test_support {

// A game-flow screen that starts nothing when the manager takes it (no splash).
class QuietGameScreen : public cells_game::GameScreen {
public:
    using GameScreen::GameScreen;
    void on_manager_attached(base_game::BaseScreensManager*) override {}
};

// The game data in memory and a screens manager over a game-flow screen.
class GameFixture : public GameDataFixture {
protected:
    ~GameFixture() override {
        screens.reset();
        game.reset();
    }

    void make_game() {
        game = std::make_shared<QuietGameScreen>(&ui, 1024.0f, 768.0f);
        game->quit_hook = [this] { ++quits; };
    }
    void make_manager() {
        screens = std::make_shared<base_game::BaseScreensManager>(&ui, game);
        screens->set_size(mathematics::Vector2f(1024, 768));
    }

    std::shared_ptr<cells_game::GameScreen> game;
    std::shared_ptr<base_game::BaseScreensManager> screens;
    int quits = 0;
};

} // namespace test_support
} // namespace kx
