/*
 * Gives a level screen the design size when it is built, hands its name and game flow to the
 * scenario base and reports its type id.
 */
#include "cells_game/screen_kit/BaseGameLevelScreen.h"

#include "cells_game/screen_kit/GameFlow.h"

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(BaseGameLevelScreen);

BaseGameLevelScreen::BaseGameLevelScreen(const std::string& name, GameFlow* game_flow)
    : BaseScreenWithScenario(name, game_flow) {
    set_size(GameFlow::design_size());
}

BaseGameLevelScreen::~BaseGameLevelScreen() = default;

int32_t BaseGameLevelScreen::type_id() const { return s_type_id; }

} // namespace cells_game
} // namespace kx
