#include "NoisedControlModifier.h"

#include <algorithm>

namespace kx {
namespace cells_game {

NoisedControlModifier::NoisedControlModifier(std::shared_ptr<user_interface::BaseControl> control,
                                             std::vector<mathematics::Vector2f> offsets,
                                             std::function<void()> on_faded_out)
    : control_(std::move(control)), offsets_(std::move(offsets)), on_faded_out_(std::move(on_faded_out)) {
    const auto& t = control_->local_transform();
    base_ = mathematics::Vector2f(t(3, 0), t(3, 1));
}

void NoisedControlModifier::update(float dt) {
    if (finished()) {
        return;
    }
    if (on_ && level_ < 1.0f) {
        level_ = std::min(level_ + fade_speed * dt, 1.0f);
    }
    if (!on_) {
        level_ -= fade_speed * dt;
        // A fade ending on 0 exactly, or on a rounding residue the owner would
        // drop the modifier at, has faded out as surely as one that overshoots.
        if (level_ <= rest_level) {
            level_ = 0.0f;
            if (on_faded_out_) {
                on_faded_out_();
            }
        }
    }
    time_ += dt;
    while (time_ >= period) {
        time_ -= period;
    }
    mathematics::Vector2f offset;
    if (!offsets_.empty()) {
        const size_t n = offsets_.size();
        const float c = static_cast<float>(n) * time_ / period;
        const size_t i = std::min(static_cast<size_t>(std::max(c, 0.0f)), n - 1);
        const size_t j = (i + 1) % n;
        offset = offsets_[i] + (offsets_[j] - offsets_[i]) * (c - static_cast<float>(i));
    }
    control_->set_position(base_ + offset * level_);
}

} // namespace cells_game
} // namespace kx
