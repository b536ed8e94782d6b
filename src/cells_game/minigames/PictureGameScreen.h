#pragma once

#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/screen_kit/money_effect.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kx {
namespace cells_game {

class GameRun;
class MinigameResultDialog;
class MinigameScore;
struct MinigamePayment;

// Base of the picture mini-games: built inside a resource group named after
// the screen (dropped with it), paid and shown once, and the way back to the
// city when the result dialog closes.
class PictureGameScreen : public BaseGameLevelScreen {
public:
    // The game-flow screen that built this one.
    GameRun* game_screen() const { return game_screen_; }

    ~PictureGameScreen() override;

    // Queues the way back, so the dialog is gone first.
    void on_result_closed();
    // Saves the players, goes on with the city's scenario and shows the city.
    void back_to_city();
    // The rising score labels.
    RunningMovers& effect_moves() { return effect_moves_; }

protected:
    PictureGameScreen(const std::string& kind, GameRun* game_screen);

    // Runs the build inside the screen's resource group at the design offset,
    // then adds the side panels and loads the result dialog's resources.
    void open(const std::function<void()>& build);
    // Ends the game once: pays the score (and the rewards when completed) and
    // shows the result, after the delay when there is one. The payment is
    // booked at once, so a skip or drop in the delay pays nothing more. False
    // when the game had already ended.
    bool finish_game(MinigameScore& score, bool completed, int32_t third, const std::string& result_name,
                     float delay);
    // Pays and shows the result dialog, the rising labels ended first.
    void show_result(const MinigamePayment& payment, int32_t third, const std::string& result_name, bool completed);
    // Moves the shown result off what the player should still see; by default it stays.
    virtual void place_result(MinigameResultDialog& dialog);

    RunningMovers effect_moves_;

private:
    GameRun* game_screen_;

};

} // namespace cells_game
} // namespace kx
