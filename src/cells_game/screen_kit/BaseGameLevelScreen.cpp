#include "cells_game/screen_kit/BaseGameLevelScreen.h"

#include "cells_game/game_flow/GameScreen.h"

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(BaseGameLevelScreen);

BaseGameLevelScreen::BaseGameLevelScreen(const std::string& name, GameScreen* game_screen)
    : BaseScreenWithScenario(name, game_screen) {
    set_size(GameScreen::design_size());
}

BaseGameLevelScreen::~BaseGameLevelScreen() = default;

int32_t BaseGameLevelScreen::type_id() const { return s_type_id; }

} // namespace cells_game
} // namespace kx
