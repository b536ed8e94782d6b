#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {
namespace cells_game {

// Carries a control along a polyline in a given time, every segment taking the
// same share of it, then calls back once. The owner keeps a shared pointer
// alive across update, since the callback may drop the owner's own pointer.
class CellMoveController {
public:
    CellMoveController(std::shared_ptr<user_interface::BaseControl> control, float duration,
                       std::function<void()> on_done);

    void add_point(const mathematics::Vector2f& point) { points_.push_back(point); }
    void update(float dt);
    bool active() const { return active_; }
    // A negative time holds the control at its first point for that long.
    void set_elapsed(float elapsed) { elapsed_ = elapsed; }
    float elapsed() const { return elapsed_; }
    float duration() const { return duration_; }
    size_t point_count() const { return points_.size(); }
    const std::vector<mathematics::Vector2f>& points() const { return points_; }
    const std::shared_ptr<user_interface::BaseControl>& control() const { return control_; }

private:
    std::shared_ptr<user_interface::BaseControl> control_;
    std::vector<mathematics::Vector2f> points_;
    float duration_;
    float elapsed_ = 0.0f;
    std::function<void()> on_done_;
    bool active_ = true;
};

} // namespace cells_game
} // namespace kx
