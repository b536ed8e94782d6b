#pragma once

#include "cells_game/minigames/rules/MinigameScore.h"

#include <functional>
#include <string>

namespace kx {
namespace base_game {
class BaseScreenControl;
} // namespace base_game

namespace cells_game {

class GameScreen;

// Credits the payment to the hero and shows the result dialog over the screen.
void pay_and_show_result(base_game::BaseScreenControl& screen, GameScreen* game_screen,
                         const MinigamePayment& payment, int32_t third, const std::string& name,
                         std::function<void()> on_close);
// The way back of the picture games: saves the players, lets the city's
// scenario go on and shows the city.
void minigame_back_to_city(GameScreen* game_screen);
// Logs why a level cannot be played, naming the file and the level.
void report_unplayable_level(const std::string& file, uint32_t level, const std::string& error);

} // namespace cells_game
} // namespace kx
