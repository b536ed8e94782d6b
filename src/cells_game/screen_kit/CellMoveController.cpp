/*
 * Moves a control along a list of points as time is fed in, places it exactly on the last point
 * when the duration is reached, then turns inactive and calls back.
 */
#include "cells_game/screen_kit/CellMoveController.h"

namespace kx {
namespace cells_game {

CellMoveController::CellMoveController(std::shared_ptr<user_interface::BaseControl> control, float duration,
                                       std::function<void()> on_done)
    : control_(std::move(control)), duration_(duration), on_done_(std::move(on_done)) {}

void CellMoveController::update(float dt) {
    if (!active_) {
        return;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        if (!points_.empty()) {
            control_->set_position(points_.back());
        }
        active_ = false;
        // Last: the callback may release this controller's owner entry.
        if (on_done_) {
            on_done_();
        }
        return;
    }
    if (elapsed_ < 0.0f || points_.empty()) {
        return;
    }
    const size_t segments = points_.size() - 1;
    // Whole part picks the segment, fraction the place on it: with 4 points, duration 2 and
    // elapsed 1, c is 1.5, halfway from point 1 to point 2.
    const float c = static_cast<float>(segments) * elapsed_ / duration_;
    const size_t i = static_cast<size_t>(c);
    // A single point gives zero segments and ends here, so points_[i + 1] below stays in range.
    if (i >= segments) {
        control_->set_position(points_.back());
        return;
    }
    const mathematics::Vector2f& a = points_[i];
    control_->set_position(a + (points_[i + 1] - a) * (c - static_cast<float>(i)));
}

} // namespace cells_game
} // namespace kx
