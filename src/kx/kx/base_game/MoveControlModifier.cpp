/*
 * Each update adds the frame's time, turns the elapsed share of the duration into an eased factor
 * and places the control between start and target; the update that passes the duration lands on
 * the target and calls back.
 */
#include "kx/base_game/MoveControlModifier.h"

#include "kx/user_interface/BaseControl.h"

#include <cmath>
#include <utility>

namespace kx {
namespace base_game {

MoveControlModifier::MoveControlModifier(user_interface::BaseControl* control, std::function<void()> on_finished,
                                         const mathematics::Vector2f& target, float duration)
    : duration_(duration), target_(target), control_(control), on_finished_(std::move(on_finished)) {
    // The translation is in row 3 of the matrix. Without a control only the timing and the
    // callback run.
    if (control_) start_ = mathematics::Vector2f(control_->local_transform()(3, 0), control_->local_transform()(3, 1));
}

void MoveControlModifier::update(float dt) {
    if (!active_) return;
    elapsed_ += dt;
    bool finished = false;
    float k = 1.0f;
    // Strictly greater: at exactly the duration the control is already on the target, but the
    // finish waits for a later update.
    if (duration_ <= 0.0f || elapsed_ > duration_) {
        active_ = false;
        elapsed_ = duration_ > 0.0f ? duration_ : 0.0f;
        finished = true;
    }
    // With a duration of 2, elapsed times of 0.5, 1 and 2 give about 0.146, 0.5 and 1.
    if (duration_ > 0.0f) k = 0.5f - 0.5f * std::cos(3.14159265358979f * elapsed_ / duration_);
    const mathematics::Vector2f position(start_.x + (target_.x - start_.x) * k, start_.y + (target_.y - start_.y) * k);
    if (control_) {
        if (round_to_pixels)
            control_->set_position_rounded(position);
        else
            control_->set_position(position);
    }
    if (finished && on_finished_) {
        // The callback may drop this modifier.
        const std::function<void()> callback = on_finished_;
        callback();
    }
}

} // namespace base_game
} // namespace kx
