#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/DelayedAction.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

class BaseScreensManager;

// Base of every screen and dialog: lives on the screens manager's stack, runs
// delayed calls, keeps named running animations and a "tooltips" layer.
class BaseScreenControl : public AnimatedControl {
    KX_DECLARE_TYPE_ID();

public:
    BaseScreenControl(user_interface::UserInterfaceContext* context, const std::string& name);
    ~BaseScreenControl() override;

    int32_t type_id() const override;
    void on_update(float dt) override;
    void on_size_changed() override;

    // Told by the screens manager as the screen enters, covers, uncovers and leaves.
    virtual void on_manager_attached(BaseScreensManager* manager) { (void)manager; }
    virtual void on_manager_detached() {}
    virtual void on_will_appear() {}
    virtual void on_did_appear() {}
    virtual void on_will_disappear() {}
    virtual void on_did_disappear() {}

    // Runs the action after the delay, counted from when the screen is shown.
    void add_delayed_action(std::function<void()> action, float delay);
    // Counts at once whatever the screen's state; the one call other threads may make.
    void add_running_delayed_action(std::function<void()> action, float delay);
    // Shown, enabled, pending actions started, on_did_appear. The manager calls it.
    void complete_show();

    std::shared_ptr<AnimationInstance> running_animation(const std::string& name) const;

    // The one restart of instances, offered where screens bind their end callbacks.
    static void restart_after_random_delay(const std::shared_ptr<AnimationInstance>& instance, float min_delay,
                                           float max_delay) {
        AnimationInstance::restart_after_random_delay(instance, min_delay, max_delay);
    }
    static void restart_after_random_delay(AnimationInstance& instance, float min_delay, float max_delay) {
        AnimationInstance::restart_after_random_delay(instance, min_delay, max_delay);
    }

    BaseScreensManager* screens_manager() const { return manager_; }
    bool is_shown() const { return shown_; }
    const std::shared_ptr<user_interface::BaseControl>& tooltips_layer() const { return tooltips_; }
    // Copies of the lists, for checks.
    std::vector<DelayedAction> running_actions() const;
    const std::vector<DelayedAction>& pending_actions() const { return pending_; }

    // Named animations advanced every frame in name order; assigning a name replaces its instance.
    std::map<std::string, std::shared_ptr<AnimationInstance>> running_animations;

private:
    friend class BaseScreensManager;

    BaseScreensManager* manager_ = nullptr;
    bool shown_ = false;
    mutable std::mutex running_mutex_;
    std::vector<DelayedAction> running_;
    std::vector<DelayedAction> pending_;
    std::shared_ptr<user_interface::BaseControl> tooltips_;
};

} // namespace base_game
} // namespace kx
