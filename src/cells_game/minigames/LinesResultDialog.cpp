/*
 * Builds the score scene and sends both of its buttons through answer(), which passes the
 * answered_ flag and the result action to a shared helper.
 */
#include "cells_game/minigames/LinesResultDialog.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/score_result_scene.h"

#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

namespace kx {
namespace cells_game {

LinesResultDialog::LinesResultDialog(std::function<void(bool)> result_action, GameRun* game_screen, int32_t score,
                                     int32_t row, int32_t table_position)
    : BaseScreenControl(game_screen->interface_context(), "LinesResultDialog"), game_screen_(game_screen),
      result_action_(std::move(result_action)), score_(score), row_(row), table_position_(table_position) {
    scene_ = build_score_result_scene(*this, score_, row_, [this](bool play_again) { answer(play_again); });
    // Both conditions must hold: row 10 with table position 3 hides the panel, while row 9, or
    // table position 0 at whatever row, keeps it.
    if (table_position_ != 0 && row_ >= 10) {
        hide_button_panel(*scene_, "facebook", true);
        // The share button is never wired, so its layers are hidden directly.
        for (const auto& layer : scene_->controls()) {
            // rfind from position 0 tests the start of the name only, so this is a prefix match.
            if (layer->name().rfind("facebook ", 0) == 0) layer->set_visible(false);
        }
    }
}

LinesResultDialog::~LinesResultDialog() {
    // The scene's callback captures this, so the scene is let go while the other members still
    // exist.
    scene_.reset();
    result_action_ = nullptr;
}

void LinesResultDialog::answer(bool play_again) {
    answer_score_result(*this, answered_, result_action_, play_again);
}

} // namespace cells_game
} // namespace kx
