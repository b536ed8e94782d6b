/*
 * Keeps a column of bonus buttons, each with a stock count and a recharge timer counted in player
 * moves. A new bonus starts disabled; on_move advances its counter until charge enables the
 * button, and use_bonus takes one from the stock and starts the wait again. A click only reports
 * the id through the callback, so the owner decides when use_bonus is called. When the stock
 * reaches zero the record stays in the map while its button animates out, so code that walks the
 * map has to allow for a quantity of zero.
 */
#include "cells_game/cells_level/BonusesControl.h"

#include "cells_game/screen_kit/view_animation.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"

#include <cmath>

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;

namespace {

// A number host: the layer shows no picture of its own, only the number.
std::shared_ptr<NumericTextControl> number_in(user_interface::UserInterfaceContext* context,
                                              const std::shared_ptr<base_game::MaskedControl>& layer, int32_t size,
                                              const image::Color4f& colour, int32_t value) {
    auto text = std::make_shared<NumericTextControl>(context, "text", "Lithos Pro", size, false);
    text->alignment_flags = user_interface::BaseControl::kAnchorHorizontalCentre |
                            user_interface::BaseControl::kAnchorVerticalCentre;
    text->set_colour(colour);
    text->set_value(value, -1.0f);
    // Without a layer the text is still created and returned, only attached to nothing, so callers
    // can set its value without a null check.
    if (layer) {
        layer->set_visible(true);
        layer->set_renderable(nullptr);
        text->set_size(layer->size());
        layer->add_child(text);
    }
    return text;
}

} // namespace

BonusesControl::BonusesControl(user_interface::UserInterfaceContext* context, std::function<void(long)> callback)
    : AnimatedControl(context, "bonuses control"), callback_(std::move(callback)) {}

BonusesControl::~BonusesControl() = default;

// Builds the button from its scene and stores it uncharged: the counter is 0, the timer shows the
// full length and clicks are off until charge runs. Length is a number of moves, and the timer
// text drops any fraction.
void BonusesControl::create_bonus(long id, const std::string& name, float length, int32_t quantity) {
    BonusDesc record;
    record.button = std::make_shared<AnimatedControl>(context(), "bonus");
    base_game::LayeredControls frame(context(), record.button.get(), base_game::get_ui_scene_description("bonus_frame"));
    record.button->set_size(mathematics::Vector2f(static_cast<float>(frame.scene_width()),
                                                  static_cast<float>(frame.scene_height())));
    // The game's colours hold blue first.
    record.quantity_text = number_in(context(), frame.find("quantity"), 25,
                                     image::Color4f(16.0f / 255.0f, 52.0f / 255.0f, 77.0f / 255.0f, 1.0f), quantity);
    const auto timer = frame.find("timer");
    record.timer_text = number_in(context(), timer, 18,
                                  image::Color4f(194.0f / 255.0f, 221.0f / 255.0f, 233.0f / 255.0f, 1.0f),
                                  static_cast<int32_t>(length));
    const auto base = frame.find("base -c");
    // The timer moves under the base layer, which the button's animation drives, so the number
    // travels with it. The offset is measured before detaching, while both positions still
    // describe the original layout.
    if (timer && base && timer->parent()) {
        const mathematics::Vector2f at = control_position(*timer) - control_position(*base);
        auto held = user_interface::BaseControl::detach_from_parent(timer.get());
        timer->set_position(at);
        base->add_child(held);
    }
    // A provisional place below the present buttons; on_update restacks the whole column from the
    // current sizes.
    record.button->set_position(mathematics::Vector2f(0.0f, record.button->size().y * static_cast<float>(bonuses_.size())));
    if (const auto picture = frame.find(name)) picture->set_visible(true);
    record.ready_mark = frame.find("ready");
    record.armed_mark = frame.find("armed");
    show_ready(record, false);

    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("bonus"));
    instance->bind("control", record.button);
    if (base) instance->bind("timer", base);
    instance->apply_flags = base_game::kApplySize | base_game::kApplyDiscreteColours;
    record.button->animation_instance = instance;
    instance->apply_at(-1.0f);
    play_to_marker(*instance, "appear", false);

    record.particles = std::make_shared<AnimatedControl>(context(), "particles");
    base_game::LayeredControls sparks(context(), record.particles.get(),
                                      base_game::get_ui_scene_description("bonus_particles"));
    auto effects = std::make_shared<AnimationInstance>(base_game::get_animation("bonus_effects"));
    sparks.instantiate_animation_copies(*effects);
    for (const auto& layer : sparks.controls()) effects->bind(layer->name(), layer);
    record.particles->animation_instance = effects;
    effects->apply_at(-1.0f);
    record.button->add_child(record.particles);

    record.button->click_callback = [this, id] { on_bonus_clicked(id); };
    record.button->disable_children();
    record.button->set_enabled(false);
    record.quantity = quantity;
    record.length = length;
    record.counter = 0.0f;
    record.name = name;
    // Creating an id that is already present replaces its record, so the old button must leave the
    // panel first or it would stay on screen with no record behind it.
    auto old = bonuses_.find(id);
    if (old != bonuses_.end() && old->second.button && old->second.button->parent() == this) {
        remove_child(old->second.button.get());
    }
    bonuses_[id] = record;
    add_child(record.button);
}

// For an id already held only the stock grows: the stored name and length stay, and a charge in
// progress is not disturbed.
void BonusesControl::add_bonus(long id, const std::string& name, float length) {
    auto found = bonuses_.find(id);
    if (found == bonuses_.end()) {
        create_bonus(id, name, length, 1);
        return;
    }
    BonusDesc& record = found->second;
    // The button is on its way out. Clearing the end callback cancels its removal, which would
    // otherwise erase the record just restocked; the button then returns to its uncharged state
    // and waits the full length again.
    if (record.quantity == 0) {
        AnimationInstance& instance = *record.button->animation_instance;
        instance.end_callback = nullptr;
        play_to_marker(instance, "appear", true);
        record.button->set_enabled(false);
        show_ready(record, false);
        record.counter = 0.0f;
        record.timer_text->set_value(static_cast<int32_t>(record.length), -1.0f);
    }
    ++record.quantity;
    record.quantity_text->set_value(record.quantity, -1.0f);
}

// Spends one item without checking the charge. With 3 in stock, 2 remain and the timer restarts
// from the full length; with 1, the button retires instead.
void BonusesControl::use_bonus(long id) {
    auto found = bonuses_.find(id);
    if (found == bonuses_.end() || found->second.quantity <= 0) return;
    BonusDesc& record = found->second;
    --record.quantity;
    record.quantity_text->set_value(record.quantity, -1.0f);
    if (record.quantity == 0) {
        retire_bonus(record);
        return;
    }
    record.counter = 0.0f;
    record.button->set_enabled(false);
    show_ready(record, false);
    record.button->animation_instance->end_callback = nullptr;
    play_to_marker(*record.button->animation_instance, "appear", true);
    record.timer_text->set_value(static_cast<int32_t>(record.length), -1.0f);
}

// Plays the button's animation onward and removes the button when it ends. The callback holds the
// button weakly because the button owns the animation that stores the callback; a shared pointer
// there would form a cycle and keep the button alive.
void BonusesControl::retire_bonus(const BonusDesc& record) {
    std::weak_ptr<AnimatedControl> button = record.button;
    AnimationInstance& instance = *record.button->animation_instance;
    instance.end_callback = [this, button] {
        if (const auto held = button.lock()) remove_bonus_button(held);
    };
    instance.reverse = false;
    instance.end_time = -1.0f;
    instance.playing = true;
}

// Searches by button, not by id, because create_bonus may have put a new button under the same id.
// The loop must stop at the erase, which invalidates its iterator.
void BonusesControl::remove_bonus_button(const std::shared_ptr<AnimatedControl>& button) {
    if (button->parent() == this) remove_child(button.get());
    for (auto it = bonuses_.begin(); it != bonuses_.end(); ++it) {
        if (it->second.button == button) {
            bonuses_.erase(it);
            return;
        }
    }
}

// Fills the counter and enables the button but leaves the timer text alone, so each caller sets
// the number afterwards.
void BonusesControl::charge(BonusDesc& record) {
    record.counter = record.length;
    record.button->animation_instance->end_callback = nullptr;
    play_to_marker(*record.button->animation_instance, "enable", false);
    record.button->set_enabled(true);
    show_ready(record, true);
}

void BonusesControl::show_ready(const BonusDesc& record, bool ready) {
    // Set at once, not by the button's animation: a ready bonus must read as ready even while play waits.
    if (record.ready_mark) record.ready_mark->set_visible(ready);
}

// Counts one move for every bonus that is in stock and still waiting. With a length of 3 the timer
// reads 2, then 1, and the third move charges the bonus and shows 0.
void BonusesControl::on_move() {
    for (auto& entry : bonuses_) {
        BonusDesc& record = entry.second;
        if (record.quantity == 0 || record.counter >= record.length) continue;
        record.counter += 1.0f;
        if (record.counter >= record.length) charge(record);
        record.timer_text->set_value(static_cast<int32_t>(record.length - record.counter), -1.0f);
    }
}

// Completes the wait at once for each bonus of that name; the loop goes on after a match because
// records are keyed by id, not by name.
void BonusesControl::reset_timer(const std::string& name) {
    for (auto& entry : bonuses_) {
        if (entry.second.name != name) continue;
        charge(entry.second);
        entry.second.timer_text->set_value(0, -1.0f);
    }
}

// Counts kinds of bonus, not items: stocks of 3, 0 and 1 give 2.
int32_t BonusesControl::available_count() const {
    int32_t count = 0;
    for (const auto& entry : bonuses_) count += entry.second.quantity != 0 ? 1 : 0;
    return count;
}

void BonusesControl::on_bonus_clicked(long id) {
    auto found = bonuses_.find(id);
    // A retiring button (none left) keeps its state while it plays out; its clicks count for nothing.
    if (found == bonuses_.end() || found->second.quantity <= 0) return;
    // Rewinding to zero lets a repeated click replay the sparks from the start, even if they are
    // still playing.
    if (const auto& particles = found->second.particles->animation_instance) {
        particles->time = 0.0f;
        particles->end_time = -1.0f;
        particles->reverse = false;
        particles->playing = true;
    }
    if (callback_) callback_(id);
}

// Marks one bonus at most; an id that the panel does not hold clears every mark.
void BonusesControl::show_armed(long id) {
    for (const auto& entry : bonuses_)
        if (entry.second.armed_mark) entry.second.armed_mark->set_visible(entry.first == id);
}

// Restacks the column on each update, so it closes up after a removal and follows size changes
// made by the buttons' animations. Truncating keeps offsets whole: heights of 60.5 place the
// buttons at 0, 60 and 120.
void BonusesControl::on_update(float dt) {
    if (animation_instance) animation_instance->update(dt);
    float y = 0.0f;
    for (const auto& entry : bonuses_) {
        entry.second.button->set_position(mathematics::Vector2f(0.0f, y));
        y = std::trunc(y + entry.second.button->size().y);
    }
}

} // namespace cells_game
} // namespace kx
