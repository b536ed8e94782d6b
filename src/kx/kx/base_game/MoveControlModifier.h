#pragma once

#include "kx/mathematics/Vector2.h"

#include <functional>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace base_game {

// Moves a control from where it is to a target with a cosine ease (zero speed
// at both ends), then calls back once. The owner updates it every frame and
// keeps the control alive meanwhile.
class MoveControlModifier {
public:
    // A duration of 0 or below puts the control at the target in the first update.
    MoveControlModifier(user_interface::BaseControl* control, std::function<void()> on_finished,
                        const mathematics::Vector2f& target, float duration);

    void update(float dt);

    bool active() const { return active_; }
    float elapsed() const { return elapsed_; }

    bool round_to_pixels = true;

private:
    bool active_ = true;
    float duration_;
    float elapsed_ = 0.0f;
    mathematics::Vector2f start_;
    mathematics::Vector2f target_;
    user_interface::BaseControl* control_;
    std::function<void()> on_finished_;
};

} // namespace base_game
} // namespace kx
