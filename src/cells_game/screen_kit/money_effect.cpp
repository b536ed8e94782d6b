#include "cells_game/screen_kit/money_effect.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/number_label.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/render_system/TrueTypeFont.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

constexpr char kMoneyEffectName[] = "money effect";
constexpr float kRise = 200.0f;

// A label still rising over the new one's place, or below it within reach of
// its rise, would overlap it: the new label starts below it instead. Labels of
// the same rise never catch up with one above them.
Vector2f clear_of_rising_labels(const user_interface::BaseControl& screen, const user_interface::BaseControl* label,
                                Vector2f start, const Vector2f& size) {
    const auto& children = screen.children();
    for (size_t pass = 0; pass <= children.size(); ++pass) {
        bool moved = false;
        for (const auto& child : children) {
            if (child.get() == label || child->name() != kMoneyEffectName) continue;
            const Vector2f at = control_position(*child);
            const Vector2f other = child->size();
            const bool same_column = start.x < at.x + other.x && at.x < start.x + size.x;
            const float bottom = at.y + other.y;
            if (same_column && bottom > start.y && at.y < start.y + size.y + kRise) {
                start.y = bottom;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return start;
}

} // namespace

void spawn_money_effect(user_interface::BaseControl& screen, RunningMovers& movers, int32_t amount,
                        const std::string& currency, const Vector2f& point) {
    auto effect = std::make_shared<base_game::AnimatedControl>(screen.context(), kMoneyEffectName);
    effect->set_enabled(false);
    screen.add_child(effect);

    const base_game::LayeredControls scene(screen.context(), effect.get(),
                                           base_game::get_ui_scene_description("building_money"));
    disable_all_layers(scene);
    fit_control_to_layers(scene, *effect);

    if (const auto price = scene.find("price")) {
        const auto label = attach_number_label(*price, 41, true, user_interface::BaseControl::kAnchorRight |
                                                                     user_interface::BaseControl::kAnchorVerticalCentre,
                                               image::Color4f(105.0f / 255.0f, 202.0f / 255.0f, 240.0f / 255.0f, 1.0f), amount);
        // A gain reads as one: the plus sign stands just left of the digits.
        const auto plus = scene.find("plus");
        if (plus && amount > 0) {
            const float digits = label && label->font ? label->font->text_width(label->text()) : 0.0f;
            const Vector2f at = control_position(*price);
            plus->set_position(Vector2f(std::round(at.x + price->size().x - digits - plus->size().x),
                                        control_position(*plus).y));
            plus->set_visible(true);
        }
    }
    if (const auto icon = scene.find(currency)) icon->set_visible(true);

    Vector2f centred = point - effect->size() * 0.5f;
    // A payment at a building by the screen's edge is still read whole.
    const Vector2f room = screen.size() - effect->size();
    if (room.x > 0.0f) centred.x = std::min(std::max(centred.x, 0.0f), room.x);
    if (room.y > 0.0f) centred.y = std::min(std::max(centred.y, 0.0f), room.y);
    const Vector2f start = clear_of_rising_labels(
        screen, effect.get(), Vector2f(std::round(centred.x), std::round(centred.y)), effect->size());
    effect->set_position(start);

    const auto instance = attach_control_animation(effect, "building_money");
    play_forward(*instance);
    const float duration = instance->animation ? instance->animation->marker_time("default_end") : 0.0f;

    // The mover holds the label, so a label taken off early is not left dangling.
    movers.push_back(std::make_shared<base_game::MoveControlModifier>(
        effect.get(), [effect] { user_interface::BaseControl::detach_from_parent(effect.get()); },
        start - Vector2f(0.0f, kRise), duration));
}

void update_running_movers(RunningMovers& movers, float dt) {
    // A mover's end may spawn another; walk a copy.
    const RunningMovers running = movers;
    for (const auto& mover : running) mover->update(dt);
    movers.erase(std::remove_if(movers.begin(), movers.end(),
                                [](const std::shared_ptr<base_game::MoveControlModifier>& mover) {
                                    return !mover->active();
                                }),
                 movers.end());
}

void end_running_movers(RunningMovers& movers) {
    // Longer than any label's rise.
    update_running_movers(movers, 60.0f);
}

} // namespace cells_game
} // namespace kx
