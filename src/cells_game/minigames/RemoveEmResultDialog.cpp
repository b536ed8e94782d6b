#include "cells_game/minigames/RemoveEmResultDialog.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/NumericTextControl.h"
#include "cells_game/flow/layered_buttons.h"
#include "cells_game/menus/menu_support.h"

#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"

namespace kx {
namespace cells_game {

RemoveEmResultDialog::RemoveEmResultDialog(std::function<void(bool)> result_action, GameScreen* game_screen,
                                           int32_t score, int32_t row)
    : BaseScreenControl(game_screen->context(), "RemoveEmResultDialog"), game_screen_(game_screen),
      result_action_(std::move(result_action)), score_(score), row_(row) {
    set_size(GameScreen::design_size());
    add_back_shade(*this);
    scene_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                          base_game::get_ui_scene_description("result_ilines_removem"));
    disable_all_layers(*scene_);
    setup_button(*scene_, "play", [this] { answer(true); });
    setup_button(*scene_, "quit", [this] { answer(false); });

    if (const auto scores = scene_->find("scores")) {
        scores->set_visible(true);
        clear_layer_picture(*scene_, "scores");
        auto text = std::make_shared<NumericTextControl>(context(), "text", "Lithos Pro", 50, true);
        text->alignment_flags = kAnchorRight | kAnchorVerticalCentre;
        text->set_colour(image::Color4f(11.0f / 255.0f, 11.0f / 255.0f, 130.0f / 255.0f, 1.0f));
        text->set_size(scores->size());
        text->set_enabled(false);
        text->set_value(score_, -1.0f);
        text->refresh_text();
        scores->add_child(text);
    }
    const char* message = message_layer(score_, row_);
    if (*message) {
        for (const char* name : {"msg", message}) {
            if (const auto layer = scene_->find(name)) layer->set_visible(true);
        }
    }
}

RemoveEmResultDialog::~RemoveEmResultDialog() {
    result_action_ = nullptr;
    scene_.reset();
}

const char* RemoveEmResultDialog::message_layer(int32_t score, int32_t row) {
    if (score <= 1000 && row >= 10) return "";
    if (row == 0) return "msg_0";
    if (row >= 1 && row <= 9) return "msg_1";
    return "msg_2";
}

void RemoveEmResultDialog::answer(bool play_again) {
    // A second click during the fade-out would pop the screen's next overlay.
    if (answered_) return;
    answered_ = true;
    play_button_sound();
    if (result_action_) result_action_(play_again);
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
