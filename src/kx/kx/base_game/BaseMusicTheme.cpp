#include "kx/base_game/BaseMusicTheme.h"

#include <algorithm>

namespace kx {
namespace base_game {

BaseMusicTheme::~BaseMusicTheme() = default;

void BaseMusicTheme::update(float) {}

void BaseMusicTheme::resume() {}

void BaseMusicTheme::on_fade_out() {}

void BaseMusicTheme::fade_step(float dt) {
    if (fading_in_) {
        if (level_ < 1.0f) {
            level_ = std::min(level_ + dt, 1.0f);
            apply_volume();
        }
    } else if (level_ > 0.0f) {
        float next = level_ - dt;
        // Level 0 is still -50 dB, so a theme that reaches it exactly is stopped too.
        if (next <= 0.0f) {
            stop();
            next = 0.0f;
        }
        level_ = next;
        apply_volume();
    }
    update(dt);
}

} // namespace base_game
} // namespace kx
