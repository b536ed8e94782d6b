/*
 * Builds the dialog that shows a finished game's score with a rank message, and carries out the
 * player's choice to play again or quit. Both buttons lead to one callback that differs only in
 * its argument, and score_message_layer turns score and row into the name of the message layer to
 * show. answer_score_result acts on one answer per dialog, using a flag that its caller keeps for
 * as long as the dialog lives.
 */
#include "cells_game/minigames/score_result_scene.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"

namespace kx {
namespace cells_game {

std::shared_ptr<base_game::LayeredControls> build_score_result_scene(base_game::BaseScreenControl& dialog,
                                                                     int32_t score, int32_t row,
                                                                     const std::function<void(bool)>& answer) {
    dialog.set_size(GameRun::design_size());
    // Added before the scene so that it lies beneath it.
    add_back_shade(dialog);
    auto scene = std::make_shared<base_game::LayeredControls>(
        dialog.context(), &dialog, base_game::get_ui_scene_description("result_ilines_removem"));
    disable_all_layers(*scene);
    setup_button(*scene, "play", [answer] { answer(true); });
    setup_button(*scene, "quit", [answer] { answer(false); });

    if (const auto scores = scene->find("scores")) {
        scores->set_visible(true);
        clear_layer_picture(*scene, "scores");
        auto text = std::make_shared<NumericTextControl>(dialog.context(), "text", "Lithos Pro", 50, true);
        text->alignment_flags = user_interface::BaseControl::kAnchorRight |
                                user_interface::BaseControl::kAnchorVerticalCentre;
        text->set_colour(image::Color4f(11.0f / 255.0f, 11.0f / 255.0f, 130.0f / 255.0f, 1.0f));
        text->set_size(scores->size());
        text->set_enabled(false);
        text->set_value(score, -1.0f);
        text->refresh_text();
        scores->add_child(text);
    }
    const char* message = score_message_layer(score, row);
    // An empty name means no message, and then the common "msg" layer stays hidden as well.
    if (*message) {
        for (const char* name : {"msg", message}) {
            if (const auto layer = scene->find(name)) layer->set_visible(true);
        }
    }
    return scene;
}

const char* score_message_layer(int32_t score, int32_t row) {
    // Nothing scored is no record, even in an empty table's first row.
    if (score <= 0) return "";
    // A score of 800 in row 12 gets no message, while 800 in row 3 passes on to "msg_1" and 1500
    // in row 12 ends at "msg_2". Exactly 1000 still counts as low.
    if (score <= 1000 && row >= 10) return "";
    if (row == 0) return "msg_0";
    if (row >= 1 && row <= 9) return "msg_1";
    return "msg_2";
}

void answer_score_result(base_game::BaseScreenControl& dialog, bool& answered,
                         const std::function<void(bool)>& result_action, bool play_again) {
    if (answered) return;
    // Set before the action runs, so a second answer arriving during the action is turned away
    // too.
    answered = true;
    play_button_sound();
    // The dialog is still on the stack here. An action that wants to show another overlay has to
    // queue it, as follow_score_result does, or the pop below would take that overlay instead.
    if (result_action) result_action(play_again);
    if (base_game::BaseScreensManager* manager = dialog.screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
