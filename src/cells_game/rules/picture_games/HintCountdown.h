#pragma once

#include <cstdint>

namespace kx {
namespace cells_game {

// The hint's wait in the spot-the-difference game: counts down from the hint
// time, makes the hint available at 0, and says when the whole seconds shown
// change. Using the hint stops it until the hint's move has ended.
class HintCountdown {
public:
    explicit HintCountdown(float hint_time = 10.0f) : hint_time_(hint_time), left_(hint_time) {}

    struct Tick {
        bool became_available = false;
        bool seconds_changed = false;
        int32_t seconds = 0;  // the whole seconds left, truncated toward zero
    };
    Tick advance(float dt);
    // The hint was used: unavailable, and the wait starts when its move ends.
    void use() { available_ = false; }
    void restart() { left_ = hint_time_; }

    bool available() const { return available_; }
    float left() const { return left_; }

private:
    float hint_time_;
    float left_;
    bool available_ = false;
};

} // namespace cells_game
} // namespace kx
