#include "cells_game/minigames/MinigameResultDialog.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <utility>

namespace kx {
namespace cells_game {

namespace {

const image::Color4f kNumberColour(11.0f / 255.0f, 11.0f / 255.0f, 130.0f / 255.0f, 1.0f);

// A shorter plate stands in for a taller one, centred where it stood; what
// stands on the plate moves with it, and a third row climbing into the silver
// row's place rises by the rows' difference.
void swap_plate(const base_game::LayeredControls& scene, const std::shared_ptr<base_game::MaskedControl>& from,
                const std::shared_ptr<base_game::MaskedControl>& to, bool third_climbs) {
    const float cut = from->size().y - to->size().y;
    const float climb = third_climbs ? cut : 0.0f;
    from->set_visible(false);
    to->set_visible(true);
    for (const auto& layer : scene.controls()) {
        const auto& at = layer->local_transform();
        const bool third_row = layer->name() == "data_0" || layer->name() == "txt_4";
        layer->set_position(mathematics::Vector2f(at(3, 0), at(3, 1) + cut / 2.0f - (third_row ? climb : 0.0f)));
    }
}

// A reward of nothing has no row: without the silver row, the third row, or
// both, the long plate would show empty bands, and the plate for the rows left
// stands in for it.
void close_up_result_plate(const base_game::LayeredControls& scene, bool without_silver, bool without_third) {
    static const char* const plates[] = {"panel", "panel_short", "panel_shortest"};
    const int dropped = int(without_silver) + int(without_third);
    const auto plate = scene.find(plates[0]);
    const auto shorter = scene.find(plates[dropped]);
    if (dropped == 0 || !plate || !shorter) return;
    swap_plate(scene, plate, shorter, without_silver && !without_third);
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
    const auto silver_panel = scene_->find("silver");
    const bool without_silver = silver_panel && silver == 0;
    if (silver_panel && !without_silver) attach_number_label(*silver_panel, 50, true, right, kNumberColour, silver);
    if (without_silver) {
        silver_panel->set_visible(false);
        if (const auto coin = scene_->find("silver_icon")) coin->set_visible(false);
    }
    const auto third_panel = scene_->find("data_0");
    const bool without_third = third_panel && third == 0;
    if (third_panel && !without_third) {
        // It ends where the amounts end: one column of numbers, not two.
        attach_number_label(*third_panel, 34, false, right, kNumberColour, third);
    } else if (without_third) {
        third_panel->set_visible(false);
        if (const auto caption = scene_->find("txt_4")) caption->set_visible(false);
    }
    close_up_result_plate(*scene_, without_silver, without_third);
}

void MinigameResultDialog::keep_clear_of_rows(float top, float bottom) {
    std::shared_ptr<base_game::MaskedControl> plate;
    for (const char* name : {"panel", "panel_short", "panel_shortest"})
        if (const auto layer = scene_ ? scene_->find(name) : nullptr; layer && layer->is_visible()) plate = layer;
    if (!plate) return;
    constexpr float kMargin = 8.0f;
    const float height = plate->size().y, screen = GameRun::design_size().y;
    const float below = screen - kMargin - bottom, above = top - kMargin;
    float to = 0.0f;
    if (height + kMargin <= below) {
        to = bottom + kMargin;
    } else if (height + kMargin <= above) {
        to = top - kMargin - height;
    } else {
        to = below >= above ? screen - kMargin - height : kMargin;
    }
    const float shift = to - plate->local_transform()(3, 1);
    for (const auto& layer : scene_->controls()) {
        const auto& at = layer->local_transform();
        layer->set_position(mathematics::Vector2f(at(3, 0), at(3, 1) + shift));
    }
}

float MinigameResultDialog::plate_height() const {
    for (const char* name : {"panel", "panel_short", "panel_shortest"})
        if (const auto layer = scene_ ? scene_->find(name) : nullptr; layer && layer->is_visible()) return layer->size().y;
    return 0.0f;
}

bool MinigameResultDialog::lay_amounts_in_one_row() {
    const auto find = [this](const char* name) { return scene_ ? scene_->find(name) : nullptr; };
    const auto full = find("panel"), tall = find("panel_short"), low = find("panel_shortest");
    const auto gold = find("gold"), gold_coin = find("gold_icon"), silver = find("silver"), silver_coin = find("silver_icon");
    if (!full || !tall || !low || !gold || !gold_coin || !silver || !silver_coin || !silver->is_visible()) return false;
    // The silver row empties: the plate one row shorter stands in.
    const auto from = full->is_visible() ? full : tall->is_visible() ? tall : nullptr;
    if (!from) return false;
    const auto to = from == full ? tall : low;
    swap_plate(*scene_, from, to, from == full);
    // The coins' right edges a fifth and a tenth of the plate in from its
    // right; each amount ends just left of its coin, as in the rows.
    const float left = to->local_transform()(3, 0), width = to->size().x;
    const float coin = gold_coin->size().x, beside = gold_coin->local_transform()(3, 0) - (gold->local_transform()(3, 0) + gold->size().x);
    const float row = gold->local_transform()(3, 1), coin_row = gold_coin->local_transform()(3, 1);
    const float silver_coin_x = left + width * 0.9f - coin, gold_coin_x = left + width * 0.6f - coin;
    silver_coin->set_position(mathematics::Vector2f(silver_coin_x, coin_row));
    silver->set_position(mathematics::Vector2f(silver_coin_x - beside - silver->size().x, row));
    gold_coin->set_position(mathematics::Vector2f(gold_coin_x, coin_row));
    gold->set_position(mathematics::Vector2f(gold_coin_x - beside - gold->size().x, row));
    return true;
}

void MinigameResultDialog::show_undimmed(const user_interface::BaseControl& picture, const mathematics::Vector2f& centre) {
    const auto copy = picture.clone();
    if (!copy) return;
    copy->anchor_flags = kAnchorLeft | kAnchorTop;
    copy->set_position(centre - copy->size() * 0.5f);
    copy->set_visible(true);
    // The click still lands on the backdrop, as everywhere on the dialog.
    copy->set_enabled(false);
    copy->hit_transparent = true;
    const Pointer plate = children().size() > 1 ? children()[1] : nullptr;
    add_child(copy, plate);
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
