/*
 * Carries a picture game from its loading to the way back. A derived screen passes its building
 * code to open(), later calls finish_game() once play ends, and gets its result dialog through
 * show_result(). Closing that dialog leads through on_result_closed() to back_to_city().
 */
#include "cells_game/minigames/PictureGameScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/minigames/minigame_support.h"
#include "cells_game/rules/picture_games/MinigameScore.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"

namespace kx {
namespace cells_game {

PictureGameScreen::PictureGameScreen(const std::string& kind, GameRun* game_screen)
    : BaseGameLevelScreen(kind, game_screen), game_screen_(game_screen) {}

PictureGameScreen::~PictureGameScreen() {
    // The same name() opens the group in open(), so what was loaded there is dropped here.
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(name());
}

void PictureGameScreen::open(const std::function<void()>& build) {
    // The group stays current until open() returns, so the side panels and the dialog made below
    // load into it too.
    resource_manager::ScopedResourceGroup group(name());
    if (game_screen()) set_position(game_screen()->design_offset());
    build();
    create_side_panels(*this, *this);
    // Loads the dialog's resources with the screen's.
    MinigameResultDialog(nullptr, game_screen(), 0, 0, 0, std::string());
}

bool PictureGameScreen::finish_game(MinigameScore& score, bool completed, int32_t third,
                                    const std::string& result_name, float delay) {
    MinigamePayment payment;
    // A refused finish leaves level_completed and the result untouched, so a repeated call changes
    // nothing here.
    if (!score.finish(completed, &payment)) return false;
    level_completed = completed;
    // The payment and the name are captured by value, because a delayed call runs after this
    // method has returned.
    auto show = [this, payment, third, result_name, completed] { show_result(payment, third, result_name, completed); };
    if (delay > 0.0f) {
        add_running_delayed_action(show, delay);
    } else {
        show();
    }
    return true;
}

void PictureGameScreen::show_result(const MinigamePayment& payment, int32_t third, const std::string& result_name,
                                    bool completed) {
    // No label is left to rise dimmed under the dialog's shade.
    end_running_movers(effect_moves_);
    const auto dialog =
        pay_and_show_result(*this, game_screen(), payment, third, result_name, [this] { on_result_closed(); }, completed);
    // Without a dialog there is nothing to lay out, and place_result() is not called.
    if (!dialog) return;
    // Every picture game's reward reads alike: gold and silver side by side.
    dialog->lay_amounts_in_one_row();
    place_result(*dialog);
}

void PictureGameScreen::place_result(MinigameResultDialog&) {}

void PictureGameScreen::on_result_closed() {
    add_delayed_action([this] { back_to_city(); }, 0.0f);
}

void PictureGameScreen::back_to_city() { minigame_back_to_city(game_screen()); }

} // namespace cells_game
} // namespace kx
