#pragma once

#include <cstdint>
#include <functional>

namespace kx {
namespace system_tools {

// Gives the main loop its frame time in whole milliseconds and keeps frames
// at least a minimum time apart.
class FrameLimiter {
public:
    using Counter = std::function<int64_t()>;
    using Sleeper = std::function<void(int64_t microseconds)>;

    static FrameLimiter& instance();

    FrameLimiter();
    // Tests inject the counter, its frequency and the sleep.
    FrameLimiter(Counter counter, int64_t frequency, Sleeper sleeper);

    float next_frame(float minimum_seconds);
    void reset() { started_ = false; }
    // A step above 0 makes every frame after the first that long at once, with
    // no clock and no wait, so a headless run does the same on any machine;
    // 0 goes back to the clock. Either starts anew, as after reset().
    void set_fixed_step(float seconds) {
        fixed_step_ = seconds > 0.0f ? seconds : 0.0f;
        started_ = false;
    }
    // False until the first frame after a reset.
    bool is_started() const { return started_; }

private:
    Counter counter_;
    Sleeper sleeper_;
    bool started_ = false;
    float fixed_step_ = 0.0f;
    int64_t frequency_;
    int64_t last_counter_ = 0;
};

} // namespace system_tools
} // namespace kx
