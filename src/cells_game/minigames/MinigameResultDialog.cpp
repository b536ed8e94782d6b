#include "cells_game/minigames/MinigameResultDialog.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <utility>

namespace kx {
namespace cells_game {

namespace {

const image::Color4f kNumberColour(11.0f / 255.0f, 11.0f / 255.0f, 130.0f / 255.0f, 1.0f);

// Without its third row the long plate would show an empty band above its
// foot: the short plate stands in for it, centred where the long one stood,
// and what stands on the plate moves with it.
void close_up_result_plate(const base_game::LayeredControls& scene) {
    const auto plate = scene.find("panel");
    const auto short_plate = scene.find("panel_short");
    if (!plate || !short_plate) return;
    const float drop = (plate->size().y - short_plate->size().y) / 2.0f;
    plate->set_visible(false);
    short_plate->set_visible(true);
    for (const auto& layer : scene.controls()) {
        const auto& at = layer->local_transform();
        layer->set_position(mathematics::Vector2f(at(3, 0), at(3, 1) + drop));
    }
}

} // namespace

MinigameResultDialog::MinigameResultDialog(std::function<void()> on_close, GameRun* game_screen, int32_t gold,
                                           int32_t silver, int32_t third, const std::string& name, bool won)
    : BaseScreenControl(game_screen ? game_screen->interface_context() : nullptr, "MinigameResultDialog"),
      game_screen_(game_screen),
      on_close_(std::move(on_close)),
      name_(name) {
    set_size(GameRun::design_size());

    auto background = std::make_shared<base_game::AnimatedControl>(context(), "background");
    background->set_renderable(
        std::make_shared<base_game::BackShadeRenderable>(context() ? context()->render_context().get() : nullptr));
    background->set_size(GameRun::design_size());
    background->click_callback = [this] { on_close_click(); };
    add_child(background);

    // Loaded with the dialog, for the screens that show it next.
    const base_game::LayeredControls signs(context(), nullptr, base_game::get_ui_scene_description("chapters_signs"));

    scene_ = std::make_shared<base_game::LayeredControls>(
        context(), this, base_game::get_ui_scene_description("result_level_minigame"));
    disable_all_layers(*scene_);

    // Drawn as the other result dialogs draw theirs: no praise for a game given up.
    if (const auto title = scene_->find(won ? "title_won" : "title_given_up")) title->set_visible(true);
    const uint8_t right = kAnchorRight | kAnchorVerticalCentre;
    if (const auto panel = scene_->find("gold")) attach_number_label(*panel, 50, true, right, kNumberColour, gold);
    if (const auto panel = scene_->find("silver")) attach_number_label(*panel, 50, true, right, kNumberColour, silver);
    if (const auto panel = scene_->find("data_0")) {
        if (third != 0) {
            // It ends where the amounts end: one column of numbers, not two.
            attach_number_label(*panel, 34, false, right, kNumberColour, third);
        } else {
            panel->set_visible(false);
            if (const auto caption = scene_->find("txt_4")) caption->set_visible(false);
            close_up_result_plate(*scene_);
        }
    }
}

MinigameResultDialog::~MinigameResultDialog() {
    scene_.reset();
    name_.clear();
    on_close_ = nullptr;
}

void MinigameResultDialog::on_close_click() {
    // A second click during the fade-out must not pop the screen below.
    if (closed_) return;
    closed_ = true;
    play_button_sound();
    if (const std::function<void()> close = on_close_) close();
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
