/*
 * Plays a shared animation on bound controls by keeping a clock per instance and turning it into
 * track time for the bindings. Owners set the fields and bindings first; update() then advances
 * the clock, poses the controls, triggers sound events and, past the limit, stops and runs the end
 * callback. apply_at() poses the controls by the same route but leaves the clock alone. The
 * restart helpers rewind the clock and set a random start delay, which later updates use up before
 * time moves.
 */
#include "kx/base_game/AnimationInstance.h"

#include "kx/system_tools/random.h"
#include "kx/user_interface/BaseControl.h"

namespace kx {
namespace base_game {

AnimationInstance::AnimationInstance(std::shared_ptr<Animation> animation_in) : animation(std::move(animation_in)) {}

AnimationInstance::~AnimationInstance() {
    // The end callback goes first, uncalled; then the bindings and the animation.
    end_callback = nullptr;
    bindings.clear();
    animation.reset();
}

std::shared_ptr<AnimationInstance> AnimationInstance::clone() const {
    // The clock, remaining delay and playing flag come along, so a clone of a running instance
    // goes on from the same moment once it is bound.
    auto copy = std::make_shared<AnimationInstance>(animation);
    copy->apply_flags = apply_flags;
    copy->speed = speed;
    copy->end_time = end_time;
    copy->time = time;
    copy->start_delay = start_delay;
    copy->playing = playing;
    copy->reverse = reverse;
    copy->offset = offset;
    return copy;
}

bool AnimationInstance::bind(const std::string& track_name,
                             const std::shared_ptr<user_interface::BaseControl>& control) {
    if (!animation || !control) return false;
    std::shared_ptr<HierarchyAnimationTrack> track = animation->find_track(track_name);
    if (!track) return false;
    // The map is keyed by control: binding a control again replaces its track, while several
    // controls may follow one track.
    bindings[control] = std::move(track);
    return true;
}

bool AnimationInstance::bind_by_control_name(const std::shared_ptr<user_interface::BaseControl>& control,
                                             const std::string& control_name) {
    // Both "leaf -x2" and "leaf -x3" bind to the track "leaf"; the cut is at the first " -x".
    const size_t cut = control_name.find(" -x");
    return bind(cut == std::string::npos ? control_name : control_name.substr(0, cut), control);
}

void AnimationInstance::unbind(const std::string& track_name) {
    // Several controls can follow the track, so the walk goes on after a match, from the position
    // erase() returns.
    for (auto it = bindings.begin(); it != bindings.end();) {
        if (it->second->name() == track_name) it = bindings.erase(it);
        else ++it;
    }
}

void AnimationInstance::play_to_marker(const std::string& marker_name) {
    // At -1 update() falls back to the animation's length, or to 0 in reverse.
    end_time = animation && animation->has_marker(marker_name) ? animation->marker_time(marker_name) : -1.0f;
    playing = true;
}

void AnimationInstance::fire_end_callback() {
    if (!end_callback) return;
    // Assigning end_callback during the call would destroy the function being run; the local copy
    // keeps it and its captures alive.
    const std::function<void()> callback = end_callback;
    callback();
}

void AnimationInstance::apply_bindings(float instance_time) {
    const float track_time = animation->to_track_time(instance_time);
    for (const auto& binding : bindings) {
        if (const std::shared_ptr<user_interface::BaseControl> control = binding.first.lock()) {
            binding.second->apply(*control, track_time, apply_flags, offset.x, offset.y);
        }
    }
}

void AnimationInstance::apply_at(float instance_time) {
    if (!animation) return;
    apply_bindings(instance_time < 0.0f ? time : instance_time);
}

void AnimationInstance::update(float dt) {
    if (!playing || !animation) return;
    float step = dt;
    if (start_delay > 0.0f) {
        start_delay -= dt;
        // What is left of the frame after the delay goes into playback: a delay of 0.1 and dt 0.25
        // give start_delay -0.15 and step 0.15. A negative start_delay counts as no delay later
        // on.
        step = start_delay >= 0.0f ? 0.0f : -start_delay;
    }
    const float previous = time;
    bool ended = false;
    if (!reverse) {
        time += speed * step;
        const float limit = end_time >= 0.0f ? end_time : animation->length();
        // Landing exactly on the limit does not end playback; a later step has to pass it, and
        // time is then set back to the limit.
        if (time > limit) {
            time = limit;
            ended = true;
        }
    } else {
        time -= speed * step;
        const float limit = end_time >= 0.0f ? end_time : 0.0f;
        if (time < limit) {
            time = limit;
            ended = true;
        }
    }
    apply_bindings(time);
    if (start_delay <= 0.0f) animation->play_sound_events(animation->to_track_time(previous), animation->to_track_time(time));
    if (ended) {
        // Cleared before the callback, so a callback that restarts this instance leaves it
        // playing.
        playing = false;
        fire_end_callback();
    }
}

void AnimationInstance::restart_after_random_delay(AnimationInstance& instance, float min_delay, float max_delay) {
    // A remainder of 2500 gives r 0.25, so delays of 2 and 6 yield a wait of 3; 10000 gives the
    // full maximum.
    const float r = static_cast<float>(system_tools::random_int() % 10001) / 10000.0f;
    instance.time = 0.0f;
    instance.playing = true;
    instance.start_delay = min_delay + r * (max_delay - min_delay);
}

void AnimationInstance::restart_after_random_delay(const std::shared_ptr<AnimationInstance>& instance,
                                                   float min_delay, float max_delay) {
    if (instance) restart_after_random_delay(*instance, min_delay, max_delay);
}

std::function<void()> AnimationInstance::random_restart(const std::weak_ptr<AnimationInstance>& instance,
                                                        float min_delay, float max_delay) {
    return [instance, min_delay, max_delay]() {
        if (auto held = instance.lock()) restart_after_random_delay(*held, min_delay, max_delay);
    };
}

} // namespace base_game
} // namespace kx
