#include "kx/system_tools/FrameLimiter.h"

#include "platform/process/Clock.h"

namespace kx {
namespace system_tools {

FrameLimiter& FrameLimiter::instance() {
    static FrameLimiter limiter;
    return limiter;
}

FrameLimiter::FrameLimiter()
    : FrameLimiter(&platform::process::performance_counter, platform::process::performance_frequency(),
                   &platform::process::sleep_us) {}

FrameLimiter::FrameLimiter(Counter counter, int64_t frequency, Sleeper sleeper)
    : counter_(std::move(counter)), sleeper_(std::move(sleeper)), frequency_(frequency > 0 ? frequency : 1) {}

namespace {

// The frame time is counted in whole milliseconds: the first count that
// reaches the minimum ends the wait.
int64_t deadline_ms(float minimum_seconds) {
    int64_t ms = static_cast<int64_t>(static_cast<double>(minimum_seconds) * 1000.0);
    if (ms < 0) {
        return 0;
    }
    while (static_cast<float>(ms) / 1000.0f < minimum_seconds) {
        ++ms;
    }
    return ms;
}

} // namespace

float FrameLimiter::next_frame(float minimum_seconds) {
    if (!started_) {
        last_counter_ = counter_();
        started_ = true;
        return 0.0f;
    }
    if (fixed_step_ > 0.0f) {
        return fixed_step_;
    }
    const int64_t deadline_us = deadline_ms(minimum_seconds) * 1000;
    int64_t now;
    int64_t ms;
    for (;;) {
        now = counter_();
        ms = (now - last_counter_) * 1000 / frequency_;
        float seconds = static_cast<float>(ms) / 1000.0f;
        if (seconds >= minimum_seconds) {
            break;
        }
        // Sleep until about a millisecond before the deadline, then spin: a
        // pure busy wait would starve the loader and music threads.
        int64_t elapsed_us = (now - last_counter_) * 1000000 / frequency_;
        int64_t remaining_us = deadline_us - elapsed_us;
        if (remaining_us > 1500 && sleeper_) {
            sleeper_(remaining_us - 1000);
        }
    }
    last_counter_ = now;
    return static_cast<float>(ms) / 1000.0f;
}

} // namespace system_tools
} // namespace kx
