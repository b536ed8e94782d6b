/*
 * Builds the score scene for a finished game and passes the player's choice, play again or quit,
 * from the scene's buttons through answer() to the callback given at construction.
 */
#include "cells_game/minigames/RemoveEmResultDialog.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/minigames/score_result_scene.h"

#include "kx/base_game/LayeredControls.h"

namespace kx {
namespace cells_game {

// game_screen must not be null: it is dereferenced for the base class before any member is set.
RemoveEmResultDialog::RemoveEmResultDialog(std::function<void(bool)> result_action, GameRun* game_screen,
                                           int32_t score, int32_t row)
    : BaseScreenControl(game_screen->interface_context(), "RemoveEmResultDialog"), game_screen_(game_screen),
      result_action_(std::move(result_action)), score_(score), row_(row) {
    scene_ = build_score_result_scene(*this, score_, row_, [this](bool play_again) { answer(play_again); });
}

RemoveEmResultDialog::~RemoveEmResultDialog() {
    // The action is dropped before the scene, so nothing that runs while the scene is released can
    // still reach it.
    result_action_ = nullptr;
    scene_.reset();
}

void RemoveEmResultDialog::answer(bool play_again) {
    answer_score_result(*this, answered_, result_action_, play_again);
}

} // namespace cells_game
} // namespace kx
