/*
 * Keeps the rows on screen in step with the goals that the base class reports. A new goal gets a
 * row from build_row, which goes into column_ and is shown, or into waiting_ and stays hidden.
 * Removing a goal only sets its row's animation going again; the end callback takes the row out
 * through remove_goal_row, while the longest-waiting row joins column_ at once. on_update stacks
 * the rows from the top, so the order of column_ is the order on screen.
 */
#include "cells_game/screen_kit/GoalsListControl.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/view_animation.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <cmath>

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using base_game::LayeredControls;

GoalsListControl::GoalsListControl(user_interface::UserInterfaceContext* context)
    : base_game::BaseGoalsListControl(context) {}

GoalsListControl::~GoalsListControl() = default;

// Adds the row and its particles to the list as siblings, which is why on_update has to place
// both. The caller decides whether the row is visible and which vector keeps it.
GoalsListControl::Goal GoalsListControl::build_row(const std::string& name, int32_t value) {
    Goal row;
    row.name = name;
    row.value = value;
    row.row = std::make_shared<AnimatedControl>(context(), name);
    row.row->set_enabled(false);
    LayeredControls frame(context(), row.row.get(), base_game::get_ui_scene_description("goal_frame"));
    // A chain goal's number is the length of one group, not a count going down:
    // its own word stands where "left" stands under the others.
    const auto caption = frame.find("caption");
    const auto chain_caption = frame.find("chain_caption");
    // A name shorter than three characters simply compares unequal here. Both captions must exist
    // before either is switched, so a frame without "chain_caption" keeps its ordinary one.
    if (caption && chain_caption && name.compare(0, 3, "ch_") == 0) {
        caption->set_visible(false);
        chain_caption->set_visible(true);
    }
    row.counter = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 25, false);
    row.counter->alignment_flags = kAnchorRight | kAnchorVerticalCentre;
    // The game's colours hold blue first: RGB (77, 52, 16).
    row.counter->set_colour(image::Color4f(16.0f / 255.0f, 52.0f / 255.0f, 77.0f / 255.0f, 1.0f));
    row.counter->set_position(mathematics::Vector2f(6.0f, 0.0f));
    // Above the frame's caption, which says the count is what is left.
    row.counter->set_size(mathematics::Vector2f(50.0f, 31.0f));
    row.counter->set_text(std::to_wstring(value));
    row.row->add_child(row.counter);
    LayeredControls icons(context(), row.row.get(), base_game::get_ui_scene_description("goal_icons"));
    auto icon = icon_prefix_.empty() ? nullptr : icons.find(icon_prefix_ + name);
    // The prefixed icon wins: with prefix "x_" and goal "red", "x_red" is tried first, then "red".
    // If neither exists the row has no icon shown.
    if (!icon) icon = icons.find(name);
    if (icon) icon->set_visible(true);

    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("goal"));
    // With the size flag the animation can change the row's size, which on_update reads to place
    // the rows below.
    instance->apply_flags = base_game::kApplySize | base_game::kApplyDiscreteColours;
    instance->bind("control", row.row);
    row.row->animation_instance = instance;
    instance->apply_at(-1.0f);
    add_child(row.row);

    row.particles = std::make_shared<AnimatedControl>(context(), "particles");
    row.particles->set_enabled(false);
    LayeredControls sparks(context(), row.particles.get(), base_game::get_ui_scene_description("goal_particles"));
    auto flash = std::make_shared<AnimationInstance>(base_game::get_animation("task_complete"));
    sparks.instantiate_animation_copies(*flash);
    for (const auto& layer : sparks.controls()) flash->bind(layer->name(), layer);
    row.particles->animation_instance = flash;
    flash->apply_at(0.0f);
    add_child(row.particles);
    return row;
}

void GoalsListControl::show_row(Goal& row, bool from_queue) {
    row.row->set_visible(true);
    AnimationInstance& instance = *row.row->animation_instance;
    play_to_marker(instance, "appear", false);
    if (from_queue) instance.start_delay = kWaitingDelay;
}

void GoalsListControl::on_goal_added(const base_game::BaseGoalsListControl::Goal& goal) {
    Goal row = build_row(goal.name, goal.value);
    // The count is that of the base's goals(), not of column_, which can still hold rows that are
    // playing out.
    if (goals().size() > kActiveLimit) {
        row.row->set_visible(false);
        waiting_.push_back(row);
        return;
    }
    show_row(row, false);
    column_.push_back(row);
}

// Looks through column_ only; a value of 0 matches any value, so the first row of that name is
// taken. The pointer is good only until column_ next grows or shrinks.
GoalsListControl::Goal* GoalsListControl::find_row(const std::string& name, int32_t value) {
    for (Goal& row : column_) {
        if (row.name == name && (value == 0 || row.value == value)) return &row;
    }
    return nullptr;
}

int32_t GoalsListControl::goal_value(const std::string& name) const {
    for (const Goal& row : column_) {
        if (row.name == name) return row.value;
    }
    return 0;
}

static void flash(AnimatedControl& particles) {
    if (!particles.animation_instance) return;
    AnimationInstance& instance = *particles.animation_instance;
    // Rewinding first makes a second flash start over even if the previous one is still playing.
    instance.time = 0.0f;
    instance.end_time = -1.0f;
    instance.reverse = false;
    instance.playing = true;
}

void GoalsListControl::set_goal_value(const std::string& name, int32_t value) {
    Goal* row = find_row(name, 0);
    if (!row) return;
    if (value != row->value) flash(*row->particles);
    row->value = value;
    row->counter->set_text(std::to_wstring(value));
}

void GoalsListControl::on_goal_removed(const std::string& name, int32_t value) {
    Goal* found = find_row(name, value);
    if (!found) return;
    const Goal row = *found;
    AnimationInstance& instance = *row.row->animation_instance;
    // The row is held weakly: the list owns the control, and the callback lives on it.
    std::weak_ptr<AnimatedControl> weak_row = row.row;
    instance.end_callback = [this, weak_row, name = row.name, value = row.value] {
        if (weak_row.expired()) return;
        Goal copy;
        copy.name = name;
        copy.value = value;
        copy.row = weak_row.lock();
        remove_goal_row(copy);
    };
    // The time is left alone, unlike in flash(), so the row carries on from where its "appear"
    // part left it instead of appearing again.
    instance.end_time = -1.0f;
    instance.reverse = false;
    instance.playing = true;
    flash(*row.particles);
    // The next row joins before the finished one has left. With five rows and one waiting, column_
    // holds six until the end callback runs, and the new row starts below the others after
    // kWaitingDelay.
    if (!waiting_.empty()) {
        Goal next = waiting_.front();
        waiting_.erase(waiting_.begin());
        show_row(next, true);
        column_.push_back(next);
    }
}

void GoalsListControl::remove_goal_row(const Goal& row) {
    if (row.row && row.row->parent() == this) remove_child(row.row.get());
    for (auto it = column_.begin(); it != column_.end(); ++it) {
        // Takes out one row at most, so a twin with the same name and value stays. The return
        // matters too, as the erase makes the iterator unusable.
        if (it->name == row.name && it->value == row.value) {
            column_.erase(it);
            return;
        }
    }
}

void GoalsListControl::on_update(float dt) {
    if (animation_instance) animation_instance->update(dt);
    float y = 0.0f;
    for (const Goal& row : column_) {
        row.row->set_position(mathematics::Vector2f(0.0f, y));
        row.particles->set_position(mathematics::Vector2f(0.0f, y));
        // Cutting the fraction keeps rows on whole pixels: with heights of 40.5 they stand at 0,
        // 40 and 80, not at 40.5 and 81.
        y = std::trunc(y + row.row->size().y);
    }
}

} // namespace cells_game
} // namespace kx
