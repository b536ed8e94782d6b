/*
 * Drives a screen's timed work: its own animation, its delayed actions and its named animations,
 * in that order each frame. Actions added before the screen is shown wait in pending_, and
 * complete_show() moves them to running_, where on_update() counts them down. A mutex guards
 * running_ alone.
 */
#include "kx/base_game/BaseScreenControl.h"

#include <utility>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(BaseScreenControl);

BaseScreenControl::BaseScreenControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : AnimatedControl(context, name) {
    clip_children = true;
    tooltips_ = std::make_shared<user_interface::BaseControl>("tooltips", context);
    tooltips_->z_order = 3;
    // Never takes the cursor itself; the tooltips in it do.
    tooltips_->set_enabled(false);
    add_child(tooltips_);
}

BaseScreenControl::~BaseScreenControl() {
    // No end callback may run and no control be touched while the screen dies.
    for (auto& entry : running_animations) {
        if (entry.second) {
            entry.second->bindings.clear();
            entry.second->end_callback = nullptr;
        }
    }
}

int32_t BaseScreenControl::type_id() const { return s_type_id; }

void BaseScreenControl::on_update(float dt) {
    // The local pointer keeps the instance alive if its end callback replaces animation_instance.
    if (const std::shared_ptr<AnimationInstance> held = animation_instance) held->update(dt);

    std::vector<DelayedAction> due;
    {
        std::lock_guard<std::mutex> lock(running_mutex_);
        // Entries still waiting are packed to the front in their order. With 0.1 and 0.5 remaining
        // and dt 0.2, the first becomes due and the second moves to slot 0 with 0.3 left.
        size_t kept = 0;
        for (size_t i = 0; i < running_.size(); ++i) {
            DelayedAction& entry = running_[i];
            entry.remaining -= dt;
            if (entry.remaining <= 0.0f) {
                due.push_back(std::move(entry));
            } else {
                if (kept != i) running_[kept] = std::move(entry);
                ++kept;
            }
        }
        running_.resize(kept);
    }
    // Outside the lock: actions add delayed actions themselves.
    for (DelayedAction& entry : due) {
        if (entry.action) entry.action();
    }

    // Over a copy: an end callback may replace entries of the map.
    const auto animations = running_animations;
    // An instance put into the map during this loop gets its first update next frame, while the
    // one it replaced is still updated now.
    for (const auto& entry : animations) {
        if (entry.second) entry.second->update(dt);
    }
}

void BaseScreenControl::on_size_changed() {
    tooltips_->set_size(size());
    AnimatedControl::on_size_changed();
}

void BaseScreenControl::add_delayed_action(std::function<void()> action, float delay) {
    if (shown_) {
        add_running_delayed_action(std::move(action), delay);
    } else {
        pending_.push_back(DelayedAction{delay, std::move(action)});
    }
}

void BaseScreenControl::add_running_delayed_action(std::function<void()> action, float delay) {
    // Held only for the insertion, so a running action can call this without blocking itself.
    std::lock_guard<std::mutex> lock(running_mutex_);
    running_.push_back(DelayedAction{delay, std::move(action)});
}

void BaseScreenControl::complete_show() {
    // Set first, so that actions added from on_did_appear() go straight to the running list.
    shown_ = true;
    if (!is_enabled()) set_enabled(true);
    std::vector<DelayedAction> pending;
    pending.swap(pending_);
    // The delays were not counted while pending: an action added with delay 2 runs 2 seconds from
    // here, however long the screen waited.
    for (DelayedAction& entry : pending) add_running_delayed_action(std::move(entry.action), entry.remaining);
    on_did_appear();
}

std::shared_ptr<AnimationInstance> BaseScreenControl::running_animation(const std::string& name) const {
    auto found = running_animations.find(name);
    return found == running_animations.end() ? nullptr : found->second;
}

std::vector<DelayedAction> BaseScreenControl::running_actions() const {
    std::lock_guard<std::mutex> lock(running_mutex_);
    return running_;
}

} // namespace base_game
} // namespace kx
