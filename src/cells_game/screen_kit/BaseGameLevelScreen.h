#pragma once

#include "cells_game/screen_kit/BaseScreenWithScenario.h"

#include <string>

namespace kx {
namespace cells_game {

class GameFlow;

// Base of every level screen: a scenario screen of the design size that
// keeps the game-flow screen and whether its level was completed.
class BaseGameLevelScreen : public BaseScreenWithScenario {
    KX_DECLARE_TYPE_ID();

public:
    BaseGameLevelScreen(const std::string& name, GameFlow* game_flow);
    ~BaseGameLevelScreen() override;

    int32_t type_id() const override;

    // Set when a won level has been credited, so a win is handled once.
    bool level_completed = false;
};

} // namespace cells_game
} // namespace kx
