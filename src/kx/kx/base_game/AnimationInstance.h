#pragma once

#include "kx/base_game/Animation.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/mathematics/Vector2.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace base_game {

// One playback of a shared animation on concrete controls. Owners configure
// and start it by writing the fields (for example time 0, end time -1,
// playing true). Controls are held by weak reference: an instance never keeps
// a control alive, and a binding whose control died is skipped.
class AnimationInstance {
public:
    using Bindings = std::map<std::weak_ptr<user_interface::BaseControl>, std::shared_ptr<HierarchyAnimationTrack>,
                              std::owner_less<std::weak_ptr<user_interface::BaseControl>>>;

    // On an empty animation the instance binds nothing and does nothing.
    explicit AnimationInstance(std::shared_ptr<Animation> animation);
    ~AnimationInstance();
    AnimationInstance(const AnimationInstance&) = delete;
    AnimationInstance& operator=(const AnimationInstance&) = delete;

    // Same animation and settings, no bindings, no end callback.
    std::shared_ptr<AnimationInstance> clone() const;

    // The control follows the track of that name (false, and nothing changes, when there is none).
    bool bind(const std::string& track_name, const std::shared_ptr<user_interface::BaseControl>& control);
    // A control name with " -x" binds to the track named by what comes before it.
    bool bind_by_control_name(const std::shared_ptr<user_interface::BaseControl>& control,
                              const std::string& control_name);
    void unbind(const std::string& track_name);
    // Plays to the marker's time, or to the end when the animation lacks it.
    void play_to_marker(const std::string& marker_name);
    // Calls a copy of the end callback, which may replace itself.
    void fire_end_callback();
    // Shows the state at that instance time (negative: the current time) without moving.
    void apply_at(float instance_time);
    void update(float dt);

    // time 0, playing, start delay min + r (max - min), r drawn from the game's generator.
    static void restart_after_random_delay(AnimationInstance& instance, float min_delay, float max_delay);
    static void restart_after_random_delay(const std::shared_ptr<AnimationInstance>& instance, float min_delay,
                                           float max_delay);
    // An end callback that restarts the instance after a random delay; it holds
    // the instance weakly, so an instance can carry it without a cycle.
    static std::function<void()> random_restart(const std::weak_ptr<AnimationInstance>& instance, float min_delay,
                                                float max_delay);

    std::shared_ptr<Animation> animation;
    Bindings bindings;
    std::function<void()> end_callback;
    int apply_flags = kApplyDefault;
    float speed = 1.0f;
    float end_time = -1.0f;
    float time = 0.0f;
    float start_delay = 0.0f;
    bool playing = false;
    bool reverse = false;
    mathematics::Vector2f offset;

private:
    void apply_bindings(float instance_time);
};

} // namespace base_game
} // namespace kx
