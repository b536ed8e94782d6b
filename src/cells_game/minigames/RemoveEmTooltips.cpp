/*
 * Shows a points tooltip beside the cursor while one of a group's places is hovered. The holder's
 * update polls its watched places, waits for the delay and then shows the tooltip or fades it out;
 * cursor messages keep the position current. One animation instance serves both directions,
 * running forward to show and in reverse to hide. The tooltip's `shown` flag records what is
 * wanted, while its visibility lasts until the reverse run ends, so the two differ during a fade.
 */
#include "cells_game/minigames/RemoveEmTooltips.h"

#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <string>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

KX_DEFINE_TYPE_ID(RemoveEmPointsTooltipControl);
KX_DEFINE_TYPE_ID(RemoveEmTooltipHolderControl);

RemoveEmPointsTooltipControl::RemoveEmPointsTooltipControl(user_interface::UserInterfaceContext* context)
    : BaseTooltipControl(context, "removeem_tooltip") {
    shown = false;
    offset = Vector2f(32.0f, 32.0f);
    flip = false;
    // The scene gives the tooltip its size and picture; the number is a text control laid over the
    // "points" layer, whose own picture is cleared so that it does not show behind the digits.
    scene_ = std::make_shared<base_game::LayeredControls>(context, this,
                                                          base_game::get_ui_scene_description("removeem_tooltip"));
    fit_control_to_layers(*scene_, *this);
    if (const auto points = scene_->find("points")) {
        points->set_visible(true);
        clear_layer_picture(*scene_, "points");
        text_ = std::make_shared<user_interface::TrueTypeTextControl>(context, "tooltip text", "Lithos Pro", 32, true);
        text_->alignment_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
        text_->set_colour(image::Color4f(20.0f / 255.0f, 19.0f / 255.0f, 169.0f / 255.0f, 1.0f));
        text_->set_size(points->size());
        text_->set_enabled(false);
        points->add_child(text_);
    }
    set_points(0);
}

RemoveEmPointsTooltipControl::~RemoveEmPointsTooltipControl() = default;

int32_t RemoveEmPointsTooltipControl::type_id() const { return s_type_id; }

void RemoveEmPointsTooltipControl::set_points(int32_t points) {
    // The text is missing when the scene has no "points" layer, and the constructor calls this
    // method in that case too.
    if (!text_) return;
    const std::string digits = std::to_string(points);
    // Digits and a minus sign are plain ASCII, so widening them one by one is enough.
    text_->set_text(std::wstring(digits.begin(), digits.end()));
}

RemoveEmTooltipHolderControl::RemoveEmTooltipHolderControl(user_interface::UserInterfaceContext* context,
                                                           const std::string& name,
                                                           base_game::BaseScreenControl* screen)
    : AnimatedControl(context, name), screen_(screen) {
    // The dummy only carries the animation instance; set_tooltip binds the tooltip as the
    // instance's "control", so the tooltip can be exchanged without building a new animation.
    dummy_ = std::make_shared<base_game::AnimatedControl>(context, "animation dummy");
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("tooltip_control"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    dummy_->animation_instance = instance;
    add_child(dummy_);
}

// The screen's tooltips layer may keep the tooltip after the holder is gone, so it is hidden here
// rather than left standing.
RemoveEmTooltipHolderControl::~RemoveEmTooltipHolderControl() { hide_tooltip(); }

int32_t RemoveEmTooltipHolderControl::type_id() const { return s_type_id; }

void RemoveEmTooltipHolderControl::set_tooltip(const std::shared_ptr<base_game::BaseTooltipControl>& tooltip) {
    tooltip_ = tooltip;
    if (!tooltip_) return;
    // The tooltip goes on the screen's own layer instead of under the holder, which is why
    // place_tooltip has to convert between two coordinate systems.
    if (screen_ && screen_->tooltips_layer()) screen_->tooltips_layer()->add_child(tooltip_);
    dummy_->animation_instance->bind("control", tooltip_);
    tooltip_->set_visible(false);
}

bool RemoveEmTooltipHolderControl::any_place_hovered() const {
    // Null entries are skipped, and an empty list counts as not hovered.
    for (const auto& place : watched_places) {
        if (place && place->is_hovered()) return true;
    }
    return false;
}

void RemoveEmTooltipHolderControl::show_tooltip() {
    if (!tooltip_) return;
    if (!tooltip_->shown) {
        tooltip_->shown = true;
        tooltip_->show();
    }
    tooltip_->set_visible(true);
    place_tooltip();
    base_game::AnimationInstance& instance = *dummy_->animation_instance;
    instance.reverse = false;
    // An interrupted fade leaves hide_tooltip as the end callback; without this reset the tooltip
    // would vanish when the forward run ends.
    instance.end_callback = nullptr;
    instance.end_time = -1.0f;
    instance.playing = true;
    // Continues from the current time instead of from the start, so a tooltip caught halfway
    // through its fade comes back without a jump.
    instance.apply_at(instance.time);
}

void RemoveEmTooltipHolderControl::fade_out_tooltip() {
    if (!tooltip_ || !tooltip_->shown) return;
    // Cleared at once, not at the end of the fade, so a second call returns early and a new hover
    // can turn the fade round.
    tooltip_->shown = false;
    tooltip_->hide();
    base_game::AnimationInstance& instance = *dummy_->animation_instance;
    instance.reverse = true;
    instance.end_time = -1.0f;
    instance.playing = true;
    instance.end_callback = [this] { hide_tooltip(); };
    // Without the animation nothing would end the reverse run.
    if (!instance.animation) hide_tooltip();
}

void RemoveEmTooltipHolderControl::hide_tooltip() {
    if (tooltip_ && tooltip_->is_visible()) tooltip_->set_visible(false);
}

void RemoveEmTooltipHolderControl::on_update(float dt) {
    AnimatedControl::on_update(dt);
    // Once the holder itself is not hovered nothing below runs, so on_cursor_leave has to start
    // the fade in that case.
    if (!is_hovered() || !tooltip_) return;
    const bool hovered = any_place_hovered();
    if (tooltip_->shown && !hovered) {
        hover_time_ = 0.0f;
        fade_out_tooltip();
    } else if (!tooltip_->shown && hovered) {
        // With a delay of 0.5 and steps of 0.2 the sum goes 0.2, 0.4, 0.6 and the tooltip appears
        // on the third update; with a delay of 0 it appears on the first.
        hover_time_ += dt;
        if (hover_time_ >= delay) {
            hover_time_ = 0.0f;
            show_tooltip();
        }
    }
}

void RemoveEmTooltipHolderControl::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    AnimatedControl::on_cursor_message(message, hit_state);
    // Kept in the holder's own coordinates; w is 1 so that the transforms apply their translation
    // as well.
    cursor_ = mathematics::Vector4f(static_cast<float>(message.x), static_cast<float>(message.y), 0.0f, 1.0f);
    if (tooltip_ && tooltip_->shown) place_tooltip();
}

// Needs a tooltip, which the callers check. The cursor goes from the holder's space to the world
// and from there to the space of the tooltip's parent.
void RemoveEmTooltipHolderControl::place_tooltip() {
    user_interface::BaseControl* parent = tooltip_->parent();
    mathematics::Vector4f point = world_transform().transform(cursor_);
    if (parent) point = parent->world_transform().inverse().transform(point);
    const Vector2f bounds = parent ? parent->size() : Vector2f();
    const Vector2f size = tooltip_->size();
    float x = point.x + kCursorOffset;
    // At the right edge the tooltip is pushed back inside: in a parent 1000 wide, a cursor at 950
    // and a width of 120 give 982, which would end at 1102, so x becomes 879.
    if (parent && bounds.x <= x + size.x) x = bounds.x - size.x - 1.0f;
    float y = point.y + kCursorOffset;
    // At the bottom it flips above the cursor instead, because pushing it up only as far as needed
    // could put it under the cursor: a cursor at 700 and a height of 60 give y = 639.
    if (parent && bounds.y <= y + size.y) y = point.y - size.y - 1.0f;
    tooltip_->set_position(Vector2f(x, y));
}

void RemoveEmTooltipHolderControl::on_cursor_leave() {
    AnimatedControl::on_cursor_leave();
    hover_time_ = 0.0f;
    if (tooltip_ && tooltip_->shown) fade_out_tooltip();
}

} // namespace cells_game
} // namespace kx
