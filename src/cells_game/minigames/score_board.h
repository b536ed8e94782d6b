#pragma once

#include "cells_game/player/HiscoreRows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class BaseGameLevelScreen;
class GameRun;
class Hero;
class NumericTextControl;

// The frame that Lines and RemoveEm share: a random "back_N" and the game's
// scene on the plane (sized to it), the buttons "main_menu", "restart" and
// "hiscores", idle "lines_flares", the score, best and player-name panels,
// and the best-score rows of the hero's local table.
struct ScoreBoard {
    std::shared_ptr<base_game::LayeredControls> background;
    std::shared_ptr<base_game::LayeredControls> board;
    std::shared_ptr<NumericTextControl> score_text;
    std::shared_ptr<NumericTextControl> best_text;
};
ScoreBoard build_score_board(BaseGameLevelScreen& screen, GameRun* game_screen,
                             const std::shared_ptr<user_interface::BaseControl>& plane,
                             const std::string& scene, const std::string& table,
                             HiscoreRows& rows, std::function<void()> on_leave,
                             std::function<void()> on_restart);

// The first (best) score of the hero's local table; 0 without one.
int32_t best_local_score(const std::shared_ptr<Hero>& hero, const std::string& table);

// Enables a board cell and plays its animation from "disabled" to "enabled".
void enable_board_cell(base_game::AnimatedControl& cell);

} // namespace cells_game
} // namespace kx
