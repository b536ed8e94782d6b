/*
 * Lays four timed positions for a control on the line through a blast's centre, then moves the
 * control between them as update adds up the time.
 */
#include "ExplosionWaveController.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

// The clock starts at minus the delay, and update leaves the control alone until it reaches 0.
ExplosionWaveController::ExplosionWaveController(std::shared_ptr<user_interface::BaseControl> control,
                                                 const mathematics::Vector2f& centre, float strength, float delay)
    : control_(std::move(control)), elapsed_(-delay) {
    const auto& t = control_->local_transform();
    const mathematics::Vector2f p(t(3, 0), t(3, 1));
    const mathematics::Vector2f away = p - centre;
    const float distance = std::sqrt(away.x * away.x + away.y * away.y);
    // A control on the centre itself has no way out: it stays where it is.
    const mathematics::Vector2f d = distance > 0.0f ? away * (1.0f / distance) : mathematics::Vector2f();
    keys_.reserve(4);
    add_key(p, 0.0f);
    // With strength 1 the control goes out 20 units, swings back to 5 units inside its place, and
    // is home at 0.25.
    add_key(p + d * (20.0f * strength), 0.1f);
    add_key(p - d * (5.0f * strength), 0.2f);
    add_key(p, 0.25f);
}

// Keys have to be added in rising time: update scans them in order and rests on the last one.
void ExplosionWaveController::add_key(const mathematics::Vector2f& position, float time) {
    keys_.push_back(Key{position, time});
    end_time_ = std::max(end_time_, time);
}

void ExplosionWaveController::update(float dt) {
    if (keys_.empty()) {
        return;
    }
    elapsed_ += dt;
    if (elapsed_ >= end_time_) {
        control_->set_position(keys_.back().position);
        elapsed_ = end_time_;
        return;
    }
    if (elapsed_ < 0.0f) {
        return;
    }
    // Looks for the first key later than now; the leg starts at the key before it.
    size_t i = 1;
    while (i < keys_.size() && keys_[i].time <= elapsed_) {
        ++i;
    }
    if (i >= keys_.size()) {
        return;
    }
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (elapsed_ - a.time) / span : 1.0f;
    // Half a cosine wave eases the leg: t of 0.25 gives about 0.15, and 0.5 gives 0.5.
    const float e = (1.0f - std::cos(3.14159265358979f * t)) / 2.0f;
    control_->set_position(a.position + (b.position - a.position) * e);
}

} // namespace cells_game
} // namespace kx
