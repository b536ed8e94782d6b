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
// From the plate's left end to the amount's box and from the coin to its right
// end: the digits' own bearing stands left of their ink, so the box starts closer.
constexpr float money_effect_plate_start = 11.0f;
constexpr float money_effect_plate_end = 16.0f;
constexpr float money_effect_digit_bearing = 3.0f;
constexpr float money_effect_coin_gap = 6.0f;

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

// A label starting over a button would read as the button's price: it starts
// just above it instead, and rises clear of it.
Vector2f money_label_above_areas(Vector2f start, const Vector2f& size, const std::vector<ScreenArea>& areas) {
    for (size_t pass = 0; pass <= areas.size(); ++pass) {
        bool moved = false;
        for (const ScreenArea& area : areas) {
            const bool over = start.x < area.at.x + area.size.x && area.at.x < start.x + size.x &&
                              start.y < area.at.y + area.size.y && area.at.y < start.y + size.y;
            if (over && area.at.y - size.y >= 0.0f) {
                start.y = area.at.y - size.y;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return start;
}

// How far the label rises from its start without reaching a plate above it in
// its column; a start too near such a plate for a rise the eye follows moves
// down, clear of it, by as much.
float money_label_rise(Vector2f& start, const Vector2f& size, const std::vector<ScreenArea>& plates) {
    constexpr float kGap = 4.0f, kLeast = 60.0f;
    float ceiling = -1e9f;
    for (const ScreenArea& plate : plates) {
        const bool same_column = start.x < plate.at.x + plate.size.x && plate.at.x < start.x + size.x;
        // Only plates above the label's foot: one lower down is no ceiling.
        if (same_column && plate.at.y < start.y + size.y) ceiling = std::max(ceiling, plate.at.y + plate.size.y + kGap);
    }
    if (start.y - kRise >= ceiling) return kRise;
    if (start.y - kLeast < ceiling) start.y = ceiling + kLeast;
    return start.y - ceiling;
}

// Only the plate's straight middle stretches: its rounded ends keep their
// width, so the rim stays as thick on a long amount as on a short one. A plate
// in one piece is stretched whole.
void stretch_money_plate(const base_game::LayeredControls& scene, float width) {
    const auto start = scene.find("price_back");
    const auto middle = scene.find("price_back_middle");
    const auto end = scene.find("price_back_end");
    if (!middle || !end) {
        if (start) start->set_size(Vector2f(width, start->size().y));
        return;
    }
    const float left = start ? start->size().x : 0.0f;
    const float right = end->size().x;
    middle->set_position(Vector2f(left, control_position(*middle).y));
    middle->set_size(Vector2f(std::max(width - left - right, 0.0f), middle->size().y));
    end->set_position(Vector2f(std::max(width - right, left), control_position(*end).y));
}

} // namespace

void spawn_money_effect(user_interface::BaseControl& screen, RunningMovers& movers, int32_t amount,
                        const std::string& currency, const Vector2f& point, const std::vector<ScreenArea>& keep_clear,
                        const std::vector<ScreenArea>& stay_under) {
    auto effect = std::make_shared<base_game::AnimatedControl>(screen.context(), kMoneyEffectName);
    effect->set_enabled(false);
    screen.add_child(effect);

    const base_game::LayeredControls scene(screen.context(), effect.get(),
                                           base_game::get_ui_scene_description("building_money"));
    disable_all_layers(scene);
    fit_control_to_layers(scene, *effect);

    const auto coin = scene.find(currency);
    if (coin) coin->set_visible(true);
    if (const auto price = scene.find("price")) {
        const auto label = attach_number_label(*price, 41, true, user_interface::BaseControl::kAnchorRight |
                                                                     user_interface::BaseControl::kAnchorVerticalCentre,
                                               image::Color4f(105.0f / 255.0f, 202.0f / 255.0f, 240.0f / 255.0f, 1.0f), amount);
        const float digits = label && label->font ? std::ceil(label->font->text_width(label->text())) : 0.0f;
        // The plate hugs what it carries: the amount (a gain with its plus sign
        // just left of the digits) and the coin, as far in from either end.
        float x = money_effect_plate_start;
        const auto plus = scene.find("plus");
        if (plus && amount > 0) {
            // The sign has no bearing of its own: it starts where the digits' ink would.
            x += money_effect_digit_bearing;
            plus->set_position(Vector2f(x, control_position(*plus).y));
            plus->set_visible(true);
            x += plus->size().x;
        }
        price->set_position(Vector2f(x, control_position(*price).y));
        price->set_size(Vector2f(digits, price->size().y));
        if (label) label->set_size(price->size());
        x += digits + money_effect_coin_gap;
        for (const char* kind : {"gold", "silver"})
            if (const auto icon = scene.find(kind)) icon->set_position(Vector2f(x, control_position(*icon).y));
        if (coin) x += coin->size().x;
        x += money_effect_plate_end;
        stretch_money_plate(scene, x);
        effect->set_size(Vector2f(x, effect->size().y));
    }

    Vector2f centred = point - effect->size() * 0.5f;
    // A payment at a building by the screen's edge is still read whole.
    const Vector2f room = screen.size() - effect->size();
    if (room.x > 0.0f) centred.x = std::min(std::max(centred.x, 0.0f), room.x);
    if (room.y > 0.0f) centred.y = std::min(std::max(centred.y, 0.0f), room.y);
    Vector2f start = clear_of_rising_labels(screen, effect.get(), Vector2f(std::round(centred.x), std::round(centred.y)),
                                            effect->size());
    start = money_label_above_areas(start, effect->size(), keep_clear);
    const float rise = money_label_rise(start, effect->size(), stay_under);
    effect->set_position(start);

    const auto instance = attach_control_animation(effect, "building_money");
    play_forward(*instance);
    const float duration = instance->animation ? instance->animation->marker_time("default_end") : 0.0f;

    // The mover holds the label, so a label taken off early is not left dangling.
    movers.push_back(std::make_shared<base_game::MoveControlModifier>(
        effect.get(), [effect] { user_interface::BaseControl::detach_from_parent(effect.get()); },
        start - Vector2f(0.0f, rise), duration));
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
