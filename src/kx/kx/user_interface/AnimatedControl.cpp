/*
 * Plays back size keys, colour keys and timed callbacks while the control tree is updated. restart
 * seeds each key list with the current value at time 0; callers then add colour keys and events,
 * and on_update advances the clock, samples the three lists and fires the callbacks it has
 * reached. Playback stops at end_time, which add_event raises and add_colour_key does not.
 */
#include "kx/user_interface/AnimatedControl.h"

#include <cmath>

namespace kx {
namespace user_interface {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Keeps key times strictly increasing, which sample_keys relies on: a later time is appended, an
// equal one is overwritten, any other goes before the first greater one. Adding 1 to 0, 2 gives 0,
// 1, 2.
template <typename Key>
void insert_key(std::vector<Key>& keys, const Key& key) {
    if (keys.empty() || key.time > keys.back().time) {
        keys.push_back(key);
        return;
    }
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->time == key.time) {
            *it = key;
            return;
        }
        if (it->time > key.time) {
            keys.insert(it, key);
            return;
        }
    }
}

template <typename Key, typename Value, typename Mix>
Value sample_keys(const std::vector<Key>& keys, float time, Value empty, Value Key::*field, Mix mix) {
    if (keys.empty()) return empty;
    if (keys.size() == 1 || time < keys.front().time) return keys.front().*field;
    if (time >= keys.back().time) return keys.back().*field;
    // The pair found satisfies a.time <= time < b.time, so the division below is never by zero.
    // With keys at 0, 1 and 3, time 2 gives k = 2 and f = 0.5, shaped by the key at 3.
    size_t k = 1;
    while (k < keys.size() && !(keys[k].time > time)) ++k;
    const Key& a = keys[k - 1];
    const Key& b = keys[k];
    if (b.interpolation == AnimatedControl::kStep) return a.*field;
    const float f = (time - a.time) / (b.time - a.time);
    return mix(a.*field, b.*field, AnimatedControl::shape(b.interpolation, f));
}

} // namespace

AnimatedControl::AnimatedControl(UserInterfaceContext* context, const std::string& name)
    : BaseButtonControl(name, context) {}

void AnimatedControl::restart() {
    size_keys_.clear();
    colour_keys_.clear();
    additive_colour_keys_.clear();
    callbacks_.clear();
    current_time_ = 0.0f;
    end_time = 0.0f;
    stopped_ = false;
    size_keys_.push_back({0.0f, size(), kStep});
    // The local colours: the playback writes local colours, so starting from
    // the world colours would dim a control under a translucent parent twice.
    colour_keys_.push_back({0.0f, colour(), kStep});
    additive_colour_keys_.push_back({0.0f, additive_colour, kStep});
}

void AnimatedControl::add_colour_key(ColourKeys list, const image::Color4f& colour, float time,
                                     int32_t interpolation) {
    insert_key(list == kAdditiveColourKeys ? additive_colour_keys_ : colour_keys_,
               ColourKey{time, colour, interpolation});
}

void AnimatedControl::add_event(const std::function<void()>& callback, float time) {
    // The serial keeps counting across restart, so on_update cannot mistake a new entry for one of
    // an earlier playback that is still in its copy.
    callbacks_.push_back({callback, false, time, next_serial_++});
    if (time > end_time) end_time = time;
}

float AnimatedControl::shape(int32_t interpolation, float f) {
    switch (interpolation) {
    case kStep:
        return 0.0f;
    case kCosine:
        return 0.5f - 0.5f * std::cos(kPi * f);
    // Steep at both ends and flat in the middle: f = 0, 0.25, 0.5 and 1 give about 0, 0.354, 0.5
    // and 1. The two branches meet at g = kPi, where both yield 0.5.
    case kFastSlowFast: {
        const float g = (f + 0.5f) * kPi;
        return g < kPi ? -0.5f * std::cos(g) : 0.5f * std::cos(g) + 1.0f;
    }
    case kSlowStart:
        return 1.0f - std::cos(kPi * f / 2.0f);
    case kSlowEnd:
        return -std::cos(kPi * (f + 1.0f) / 2.0f);
    default:
        return f;
    }
}

image::Color4f AnimatedControl::sample(const std::vector<ColourKey>& keys, float time) {
    return sample_keys(keys, time, image::Color4f(0, 0, 0, 0), &ColourKey::colour,
                       [](const image::Color4f& a, const image::Color4f& b, float d) {
                           return image::Color4f(a.r + (b.r - a.r) * d, a.g + (b.g - a.g) * d,
                                                 a.b + (b.b - a.b) * d, a.a + (b.a - a.a) * d);
                       });
}

mathematics::Vector2f AnimatedControl::sample(const std::vector<SizeKey>& keys, float time) {
    return sample_keys(keys, time, mathematics::Vector2f(0, 0), &SizeKey::size,
                       [](const mathematics::Vector2f& a, const mathematics::Vector2f& b, float d) {
                           return mathematics::Vector2f(a.x + (b.x - a.x) * d, a.y + (b.y - a.y) * d);
                       });
}

void AnimatedControl::on_update(float dt) {
    if (stopped_) return;
    const float previous = current_time_;
    current_time_ += dt;
    // Decided before the callbacks run, so a callback that calls restart leaves the new playback
    // running.
    stopped_ = current_time_ >= end_time;
    set_size(sample(size_keys_, current_time_));
    set_colour(sample(colour_keys_, current_time_));
    additive_colour = sample(additive_colour_keys_, current_time_);
    update_world_colours();
    // Kept aside because restart in a callback resets current_time_. Both bounds of the test below
    // are inclusive, so an event at 0 fires on the first update, and the fired flag keeps one on a
    // shared bound from firing twice.
    const float now = current_time_;
    const std::vector<TimedCallback> callbacks = callbacks_;
    for (const TimedCallback& c : callbacks) {
        if (c.fired || c.time < previous || c.time > now) continue;
        // A callback may restart the control; only entries still listed are marked.
        for (TimedCallback& own : callbacks_) {
            if (own.serial == c.serial) {
                if (own.fired) break;
                // Marked before the call, and called through the copy, because the callback may
                // clear or grow callbacks_ and leave own dangling.
                own.fired = true;
                if (c.callback) c.callback();
                break;
            }
        }
    }
}

} // namespace user_interface
} // namespace kx
