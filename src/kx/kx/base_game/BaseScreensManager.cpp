/*
 * Keeps a stack of screens, each entry with a container control and its overlays, and moves
 * between them with colour fades. Apart from the first push, a change starts a fade, withdraws and
 * notifies the screens going out, prepares the one coming in, and updates the stack after those
 * hooks. The fade's end callback leads to end_fade(), which notifies the leaving screens, shows
 * the arriving one and detaches what was popped or replaced. fades_ keeps one record per holder
 * control, so a fade cut short by a newer one still gets its removals done.
 */
#include "kx/base_game/BaseScreensManager.h"

#include "kx/base_game/Animation.h"
#include "kx/system_tools/FrameLimiter.h"

#include <utility>

namespace kx {
namespace base_game {

using image::Color4f;
using user_interface::BaseControl;

namespace {

// The next frame after every change has a time step of 0.
void reset_frame_time() { system_tools::FrameLimiter::instance().reset(); }

} // namespace

// self_ holds the pointer that fade callbacks reach through a weak reference. The first screen
// meets an empty stack, so it is shown at once without a fade.
BaseScreensManager::BaseScreensManager(user_interface::UserInterfaceContext* context,
                                       std::shared_ptr<BaseScreenControl> first_screen)
    : AnimatedControl(context, "screens manager"), self_(std::make_shared<BaseScreensManager*>(this)) {
    push_screen(std::move(first_screen));
}

BaseScreensManager::~BaseScreensManager() {
    // Fade callbacks may outlive the manager inside their instances; from here on their weak
    // reference fails to lock and they do nothing.
    self_.reset();
    // No notifications; screens that outlive the manager just lose the pointer to it.
    for (const ScreenStackEntry& entry : stack_) {
        entry.screen->manager_ = nullptr;
        for (const auto& overlay : entry.overlays) overlay.second->manager_ = nullptr;
    }
}

std::shared_ptr<BaseScreenControl> BaseScreensManager::screen_on_view() const {
    if (stack_.empty()) return nullptr;
    const ScreenStackEntry& top = stack_.back();
    return top.overlays.empty() ? top.screen : top.overlays.back().second;
}

std::shared_ptr<AnimatedControl> BaseScreensManager::make_container(const std::shared_ptr<BaseScreenControl>& screen) {
    auto container = std::make_shared<AnimatedControl>(context(), "sc_" + screen->name());
    container->add_child(screen);
    container->set_size(size());
    return container;
}

// Clearing shown_ makes newly added delayed actions wait in pending_, and the screen stays
// disabled until complete_show() turns both around.
void BaseScreensManager::withdraw(BaseScreenControl& screen) {
    screen.shown_ = false;
    screen.set_enabled(false);
}

void BaseScreensManager::attach(BaseScreenControl& screen) {
    screen.manager_ = this;
    screen.on_manager_attached(this);
}

void BaseScreensManager::detach(BaseScreenControl& screen) {
    // Cleared before the hook, so screens_manager() is already null inside on_manager_detached().
    screen.manager_ = nullptr;
    screen.on_manager_detached();
}

BaseScreensManager::Screens BaseScreensManager::overlay_screens(const ScreenStackEntry& entry) {
    Screens screens;
    // The topmost overlay comes first: overlays A then B give B, A.
    for (auto it = entry.overlays.rbegin(); it != entry.overlays.rend(); ++it) screens.push_back(it->second);
    return screens;
}

void BaseScreensManager::leave_with_entry(const Screens& overlays) {
    for (const auto& overlay : overlays) {
        withdraw(*overlay);
        overlay->on_will_disappear();
        detach(*overlay);
    }
}

void BaseScreensManager::push_screen(std::shared_ptr<BaseScreenControl> screen) {
    if (!screen) return;
    std::shared_ptr<AnimatedControl> container = make_container(screen);
    add_child(container);
    if (stack_.empty()) {
        attach(*screen);
        withdraw(*screen);
        screen->on_will_appear();
        screen->complete_show();
    } else {
        // The screen on view is covered: the top screen, or its last overlay.
        const std::shared_ptr<BaseScreenControl> covered = screen_on_view();
        // The new container fades in over the covered screen, which is only notified, not removed,
        // at the end of the fade.
        fade("to", container, container, FadeEnd::Show, {covered}, screen, nullptr, nullptr);
        withdraw(*covered);
        covered->on_will_disappear();
        attach(*screen);
        withdraw(*screen);
        screen->on_will_appear();
    }
    // Added after the hooks, so during them screen_on_view() still gives the covered screen.
    stack_.push_back(ScreenStackEntry{screen, container, {}});
    reset_frame_time();
}

void BaseScreensManager::switch_screen(std::shared_ptr<BaseScreenControl> screen) {
    if (!screen || stack_.empty()) return;
    // A copy, because the entry is overwritten below while its screen and container are still
    // needed.
    const ScreenStackEntry top = stack_.back();
    std::shared_ptr<AnimatedControl> container = make_container(screen);
    add_child(container);
    // Overlays still on the old screen leave with it.
    const Screens overlays = overlay_screens(top);
    Screens leaving{top.screen};
    leaving.insert(leaving.end(), overlays.begin(), overlays.end());
    // The old screen is detached from the manager right away, but its container stays in the tree
    // beneath the new one until the fade ends.
    fade("to", container, container, FadeEnd::ShowAndRemove, leaving, screen, top.screen, top.container);
    withdraw(*top.screen);
    top.screen->on_will_disappear();
    detach(*top.screen);
    leave_with_entry(overlays);
    attach(*screen);
    withdraw(*screen);
    screen->on_will_appear();
    stack_.back() = ScreenStackEntry{screen, container, {}};
    reset_frame_time();
}

void BaseScreensManager::pop_screen() {
    // The last screen cannot be popped.
    if (stack_.size() < 2) return;
    const ScreenStackEntry top = stack_.back();
    const ScreenStackEntry& below = stack_[stack_.size() - 2];
    const std::shared_ptr<BaseScreenControl> uncovered =
        below.overlays.empty() ? below.screen : below.overlays.back().second;
    const Screens overlays = overlay_screens(top);
    Screens leaving{top.screen};
    leaving.insert(leaving.end(), overlays.begin(), overlays.end());
    // The popped container fades out, but the container below holds the animation, since the
    // popped one leaves the tree when the fade ends.
    fade("from", top.container, below.container, FadeEnd::ShowAndRemove, leaving, uncovered, top.screen,
         top.container);
    withdraw(*top.screen);
    top.screen->on_will_disappear();
    detach(*top.screen);
    leave_with_entry(overlays);
    // The uncovered screen stays disabled through the fade; end_fade() shows it.
    withdraw(*uncovered);
    uncovered->on_will_appear();
    stack_.pop_back();
    reset_frame_time();
}

void BaseScreensManager::push_overlay(std::shared_ptr<BaseScreenControl> screen) {
    if (!screen || stack_.empty()) return;
    ScreenStackEntry& top = stack_.back();
    std::shared_ptr<AnimatedControl> container = make_container(screen);
    const std::shared_ptr<BaseScreenControl> covered = screen_on_view();
    fade("to", container, container, FadeEnd::Show, {covered}, screen, nullptr, nullptr);
    // The overlay takes the x and y translation of the top screen, read from row 3 of its local
    // transform, so that the two line up.
    const mathematics::Matrix4x4f& at = top.screen->local_transform();
    screen->set_position(mathematics::Vector2f(at(3, 0), at(3, 1)));
    top.container->add_child(container);
    withdraw(*covered);
    covered->on_will_disappear();
    attach(*screen);
    withdraw(*screen);
    screen->on_will_appear();
    // The container and screen are kept as a pair: the container is what fades and is detached,
    // the screen is what gets the notifications.
    top.overlays.emplace_back(container, screen);
    reset_frame_time();
}

void BaseScreensManager::pop_overlay() {
    // The fade is held by the container of the entry below the top, so two entries are needed as
    // well as an overlay.
    if (stack_.size() < 2 || stack_.back().overlays.empty()) return;
    ScreenStackEntry& top = stack_.back();
    const ScreenStackEntry::Overlay last = top.overlays.back();
    // With overlays A and B, popping B uncovers A; with A alone, popping it uncovers the entry's
    // own screen.
    const std::shared_ptr<BaseScreenControl> uncovered =
        top.overlays.size() > 1 ? top.overlays[top.overlays.size() - 2].second : top.screen;
    const std::shared_ptr<AnimatedControl> holder = stack_[stack_.size() - 2].container;
    fade("from", last.first, holder, FadeEnd::ShowAndRemove, {last.second}, uncovered, last.second, last.first);
    withdraw(*last.second);
    last.second->on_will_disappear();
    detach(*last.second);
    withdraw(*uncovered);
    uncovered->on_will_appear();
    top.overlays.pop_back();
    reset_frame_time();
}

void BaseScreensManager::fade(const char* name, const std::shared_ptr<AnimatedControl>& faded,
                              const std::shared_ptr<AnimatedControl>& holder, FadeEnd end, Screens leaving,
                              std::shared_ptr<BaseScreenControl> arriving,
                              std::shared_ptr<BaseScreenControl> removed_screen,
                              std::shared_ptr<BaseControl> removed_container) {
    // "to" runs alpha from 0 to 1 and "from" runs it from 1 to 0. The name also names the track,
    // which is how bind() finds it.
    const bool fade_in = std::string(name) == "to";
    auto animation = std::make_shared<Animation>();
    auto track = std::make_shared<HierarchyAnimationTrack>(name);
    track->add_colour_key(Color4f(1.0f, 1.0f, 1.0f, fade_in ? 0.0f : 1.0f), 0.0f);
    track->add_colour_key(Color4f(1.0f, 1.0f, 1.0f, fade_in ? 1.0f : 0.0f), kFadeSeconds);
    animation->add_track(track);
    auto instance = std::make_shared<AnimationInstance>(animation);
    instance->apply_flags = kApplyLinearColours;
    instance->bind(name, faded);

    // The holder's earlier fade is abandoned and its end never runs; what that
    // end would have removed goes now, or it would stay drawn for good.
    auto earlier = fades_.find(holder.get());
    if (earlier != fades_.end()) {
        // Moved out and erased before remove() runs, because remove() may erase other entries of
        // fades_ itself. The weak holder is compared as well, since a new control can have the
        // address of a dead one.
        Fade abandoned = std::move(earlier->second);
        fades_.erase(earlier);
        if (abandoned.holder.lock() == holder) remove(abandoned.removed_screen, abandoned.removed_container);
    }
    // Another holder's fade of the same container lets go of it: this one decides its colour now.
    for (auto& entry : fades_) {
        if (entry.second.faded.lock() == faded) {
            if (auto other = entry.second.instance.lock()) other->bindings.erase(std::weak_ptr<BaseControl>(faded));
        }
    }

    holder->animation_instance = instance;
    // Applies the first colour at once, so an arriving container starts at alpha 0 instead of
    // being seen opaque before the first update.
    instance->apply_at(instance->time);
    const std::weak_ptr<BaseScreensManager*> self = self_;
    // The callback gets plain pointers because the holder owns the instance and the instance owns
    // the callback; shared ones would form a cycle. They serve to find and match the record in
    // end_fade().
    AnimatedControl* holder_key = holder.get();
    AnimationInstance* instance_key = instance.get();
    instance->end_callback = [self, holder_key, instance_key, end, leaving, arriving]() {
        if (const auto manager = self.lock()) (*manager)->end_fade(holder_key, instance_key, end, leaving, arriving);
    };
    instance->end_time = -1.0f;
    instance->playing = true;
    fades_[holder.get()] = Fade{holder, instance, faded, std::move(removed_screen), std::move(removed_container)};
}

// Runs from the copy made by fire_end_callback(), so clearing the instance's own callback at the
// end leaves the captured lists passed in here intact. The leaving screens are notified before the
// arriving one is shown, and detaching comes after both.
void BaseScreensManager::end_fade(AnimatedControl* holder, AnimationInstance* instance, FadeEnd end,
                                  const Screens& leaving, const std::shared_ptr<BaseScreenControl>& arriving) {
    Fade done;
    auto found = fades_.find(holder);
    // The record is taken only if it belongs to this instance; one written by a later fade on the
    // same holder is left for that fade. Without a match, done stays empty and has nothing to
    // detach.
    if (found != fades_.end() && found->second.instance.lock().get() == instance) {
        done = std::move(found->second);
        fades_.erase(found);
    }
    for (const auto& screen : leaving) screen->on_did_disappear();
    // Shown only while it is still the one on view; a later fade shows it otherwise.
    if (arriving && arriving == screen_on_view()) arriving->complete_show();
    if (end == FadeEnd::ShowAndRemove) remove(done.removed_screen, done.removed_container);
    // The finished instance stays on its holder: its callback must not keep the
    // screens it moved alive (a closed dialog would keep its resources).
    if (holder && holder->animation_instance.get() == instance) holder->animation_instance->end_callback = nullptr;
    reset_frame_time();
}

void BaseScreensManager::remove(const std::shared_ptr<BaseScreenControl>& screen,
                                const std::shared_ptr<BaseControl>& container) {
    // The screen is taken out only while it still sits in this container; one that has since been
    // put in another container stays there.
    if (screen && container && screen->parent() == container.get()) BaseControl::detach_from_parent(screen.get());
    if (container) BaseControl::detach_from_parent(container.get());
    // Detaching a container can cut off holders nested in it, whose fades then need their own
    // removals.
    remove_for_lost_holders();
}

// Walks up the parents until it meets this manager; a null control counts as outside.
bool BaseScreensManager::in_tree(const BaseControl* control) const {
    for (const BaseControl* c = control; c; c = c->parent()) {
        if (c == this) return true;
    }
    return false;
}

// Carries out the removals of fades whose holder has died or left the manager's tree, where the
// end of the fade can no longer be relied on to do it.
void BaseScreensManager::remove_for_lost_holders() {
    for (auto it = fades_.begin(); it != fades_.end(); ++it) {
        const auto holder = it->second.holder.lock();
        if (holder && in_tree(holder.get())) continue;
        // One entry is handled per call: remove() calls back into this method and may change
        // fades_, so the loop must not go on with its iterator. Each round erases an entry first,
        // which makes the recursion end.
        Fade lost = std::move(it->second);
        fades_.erase(it);
        remove(lost.removed_screen, lost.removed_container);
        return;
    }
}

} // namespace base_game
} // namespace kx
