#include "cells_game/city_dialogs/CityQuestions.h"

#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/user_interface/TrueTypeTextControl.h"

namespace kx {
namespace cells_game {

using base_game::LayeredControls;
using mathematics::Vector2f;
using user_interface::BaseControl;

namespace {

Vector2f size_of(const GameRun* owner) { return owner ? owner->window_size() : GameRun::design_size(); }
Vector2f questions_offset_of(const GameRun* owner) { return owner ? owner->design_offset() : Vector2f(); }
user_interface::UserInterfaceContext* context_of(const GameRun* owner) {
    return owner ? owner->interface_context() : nullptr;
}

// "Now:" and "After:" before the rows, in the level line's ink.
TextLook row_words_look() {
    TextLook look = level_words_look();
    look.pixel_size = 16;
    look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
    return look;
}

// The upgrade question's row of the present level: the level's count on its
// plate, its bonus icon and its rhythm, copied from the next level's row and
// drawn at its size, so that only the colour sets the two apart.
void show_present_yield(const LayeredControls& scene, const BuildingDescription& description, int32_t level) {
    fill_placeholder(scene, "now_label", row_words_look(), dictionary_text("upgrade_yield_now"));
    TextLook rhythm;
    rhythm.pixel_size = 14;
    rhythm.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
    rhythm.red = 42, rhythm.green = 82, rhythm.blue = 4;
    const std::string bonus = level_value(description.bonus_values, level);
    if (bonus.empty()) {
        fill_placeholder(scene, "now_rhythm", rhythm, dictionary_text("upgrade_yield_none"));
        return;
    }
    show_layer(scene, "now_plate");
    TextLook digits;
    digits.pixel_size = 44;
    digits.numeric_only = true;
    // Right under the next level's digits.
    digits.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
    // Muted beside the bright green of what the upgrade brings.
    digits.red = 214, digits.green = 200, digits.blue = 164;
    fill_placeholder(scene, "now_count", digits, plus_decimal(level_value(description.bonus_counts, level)));
    const auto icon = scene.find(bonus);
    if (const auto holder = icon ? empty_holder(scene, "now_bonus") : nullptr)
        fit_picture_copy(*holder, icon->clone(), 1.0f);
    const int32_t step = level_value(description.bonus_steps, level);
    const auto words_picture = scene.find(step >= 2 ? "per_levels" : "per_level");
    if (const auto holder = words_picture ? empty_holder(scene, "now_rhythm") : nullptr) {
        const auto copy = words_picture->clone();
        copy->set_position(Vector2f());
        copy->set_visible(true);
        holder->add_child(copy);
    }
    if (step >= 2) {
        // On its plate, as the next level's step on its own.
        show_layer(scene, "now_levels_plate");
        digits.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
        fill_placeholder(scene, "now_levels", digits, decimal(step));
    }
}

// Without a yield now or after, the rows' band would stand empty: the short
// plate stands in, centred where the tall one stood; what stands above the
// band comes down with the plate's top, the answers rise with its foot.
void close_up_yield_rows(const LayeredControls& scene) {
    const auto tall = scene.find("panel");
    const auto low = scene.find("panel_short");
    if (!tall || !low) return;
    const float half_cut = (tall->size().y - low->size().y) / 2.0f;
    const Vector2f at = control_position(*tall);
    const float middle = at.y + tall->size().y / 2.0f;
    for (const auto& layer : scene.controls()) {
        const Vector2f place = control_position(*layer);
        const bool above = place.y + layer->size().y / 2.0f < middle;
        layer->set_position(place + Vector2f(0.0f, above ? half_cut : -half_cut));
    }
    tall->set_visible(false);
    low->set_visible(true);
    low->set_position(at + Vector2f(0.0f, half_cut));
}

} // namespace

RoadDeleteDialog::RoadDeleteDialog(GameRun* owner)
    : YesNoCancelDialog(context_of(owner), "msg_delete_road", size_of(owner), questions_offset_of(owner)) {}

BuildingDestroyDialog::BuildingDestroyDialog(GameRun* owner)
    : YesNoCancelDialog(context_of(owner), "msg_destroy_building", size_of(owner), questions_offset_of(owner)) {}

BuildingUpgradeDialog::BuildingUpgradeDialog(GameRun* owner, const Building* building)
    : YesNoCancelDialog(context_of(owner), "msg_upgrade_building", size_of(owner), questions_offset_of(owner)) {
    if (!building || !building->state || !building->description) return;
    const LayeredControls& scene = *layers();
    const BuildingDescription& description = *building->description;
    const int32_t next = building->state->level + 1;
    const BuildingLevelCost price = level_value(description.costs, next);
    const std::string owner_name = "\"msg_upgrade_building\"";
    const std::string bonus = level_value(description.bonus_values, next);
    const std::string bonus_now = level_value(description.bonus_values, next - 1);
    // Before any text is laid on a layer, so that each stands where its layer ends up.
    if (bonus.empty() && bonus_now.empty()) close_up_yield_rows(scene);

    const auto text_over = [this, &scene](const std::string& layer_name, const TextLook& look,
                                          const std::wstring& text) {
        const auto layer = scene.find(layer_name);
        if (!layer) return false;
        auto label = make_text(context(), look, text);
        label->set_position(control_position(*layer));
        label->set_size(layer->size());
        add_child(label);
        return true;
    };
    TextLook plain;
    plain.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    text_over("item_name", plain, dictionary_text(building->state->name));
    // The level it stands at and the one the upgrade brings, whose price and bonus these are.
    fill_placeholder(scene, "yield_level", level_words_look(),
                     building_level_words(next - 1) + L" \u2192 " + building_level_words(next));
    // The building as it will stand after the upgrade (as it stands now when
    // it has no next level), so that the question says at a glance which
    // building it is about.
    if (const auto holder = empty_holder(scene, "building")) {
        const std::string kind = building->state->name + " -";
        auto picture = building_portrait(context(), kind + std::to_string(next));
        if (!picture) picture = building_portrait(context(), kind + std::to_string(next - 1));
        if (picture) {
            // The frame filled but for a margin, from a picture drawn at least that large.
            fit_picture_copy(*holder, picture, 1.0f, kPictureMargin);
        } else {
            report_dialog_miss("\"buildings_portrait\" lacks \"" + kind + std::to_string(next) + "\"");
        }
    }
    if (text_over("item_price", plain, decimal(price.gold > 0 ? price.gold : price.silver)))
        show_layer(scene, price.gold > 0 ? "gold_sign" : "silver_sign");
    // A house yields people rather than a bonus: what the level adds, a count beside its icon as a bonus shows.
    if (const int32_t people = level_value(description.peoples, next); people > 0) {
        TextLook gain = plain;
        gain.pixel_size = 22;
        gain.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
        gain.red = 42, gain.green = 82, gain.blue = 4;
        if (fill_placeholder(scene, "people_count", gain, plus_decimal(people))) show_layer(scene, "people");
    }

    if (bonus.empty() && bonus_now.empty()) return;
    // What it yields now, beside what it will, so the gain reads at a glance.
    show_present_yield(scene, description, next - 1);
    const TextLook row_words = row_words_look();
    // A bonus of another kind takes the present one's place: under "After:"
    // its own, rarer rhythm read as the same bonus coming less often.
    const bool swapped = !bonus.empty() && !bonus_now.empty() && bonus != bonus_now;
    fill_placeholder(scene, "after_label", row_words,
                     dictionary_text(swapped ? "upgrade_yield_instead" : "upgrade_yield_after"));
    if (bonus.empty()) {
        TextLook none = row_words;
        none.pixel_size = 14;
        none.red = 42, none.green = 82, none.blue = 4;
        fill_placeholder(scene, "after_none", none, dictionary_text("upgrade_yield_none"));
        return;
    }
    show_layer(scene, bonus);
    // The count's plate shows only with a count on it.
    if (const auto plate = scene.find("count_plate")) plate->set_visible(true);
    TextLook digits;
    digits.pixel_size = 44;
    digits.numeric_only = true;
    digits.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
    digits.red = 86, digits.green = 137, digits.blue = 36;
    text_over("special_items_count", digits, plus_decimal(level_value(description.bonus_counts, next)));
    const int32_t step = level_value(description.bonus_steps, next);
    if (step >= 2) {
        digits.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
        // Its green reads on a dark plate only, as the count's does.
        show_layer(scene, "levels_plate");
        text_over("specail_items_levels", digits, decimal(step));
        if (const auto layer = required_layer(scene, "per_levels", owner_name)) layer->set_visible(true);
    } else if (const auto layer = required_layer(scene, "per_level", owner_name)) {
        layer->set_visible(true);
    }
}

} // namespace cells_game
} // namespace kx
