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

// Where a game's score went: its row in the screen's rows and its place in
// the hero's local table (0 and 0 without a hero, kNoHiscoreRow for both
// when nothing was scored).
struct ScoreEntry {
    int32_t row = 0;
    int32_t table_position = 0;
};
// Enters the score of a game that ended in the hero's local table, which is
// saved, and in the screen's rows; a game that scored nothing enters neither.
ScoreEntry enter_score(GameRun* game_screen, HiscoreRows& rows, const std::string& table, int32_t score);

// Whether the best-scores table follows the result dialog: only for a row it shows.
bool best_scores_follow(int32_t row);

// What follows the answer to the result dialog, queued on the screen so that
// it runs once the dialog has gone: the best-scores table with the row lit
// when the score is on it, and after the table (or at once) the game again
// or the way out, as the player answered. The rows are the screen's.
void follow_score_result(BaseGameLevelScreen& screen, GameRun* game_screen, const std::string& table,
                         const HiscoreRows& rows, int32_t row, bool play_again, std::function<void()> play,
                         std::function<void()> leave);

// The first (best) score of the hero's local table; 0 without one.
int32_t best_local_score(const std::shared_ptr<Hero>& hero, const std::string& table);

// Enables a board cell and plays its animation from "disabled" to "enabled".
void enable_board_cell(base_game::AnimatedControl& cell);

} // namespace cells_game
} // namespace kx
