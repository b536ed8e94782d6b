/*
 * Adds up the time between successive calls in microseconds. The constructor, update() and
 * restart() each set the point from which the next step is measured.
 */
#include "kx/system_tools/SimpleTimer.h"

#include "platform/process/Clock.h"

namespace kx {
namespace system_tools {

SimpleTimer::SimpleTimer()
    : SimpleTimer(&platform::process::performance_counter, platform::process::performance_frequency()) {}

SimpleTimer::SimpleTimer(Counter counter, int64_t frequency)
    : counter_(std::move(counter)), frequency_(frequency > 0 ? frequency : 1), last_counter_(counter_()) {}

uint32_t SimpleTimer::update() {
    int64_t now = counter_();
    // Signed difference: a counter that went backwards gives a smaller sum.
    int64_t step = (now - last_counter_) * 1000000 / frequency_;
    // A negative step wraps to a smaller sum: total_ 500 and step -200 return 300 but leave total_
    // at 500.
    uint64_t new_total = total_ + static_cast<uint64_t>(step);
    if (new_total >= total_) {
        previous_total_ = total_;
        total_ = new_total;
    }
    last_counter_ = now;
    return static_cast<uint32_t>(new_total);
}

// Drops the time since the last update; total_ is kept.
void SimpleTimer::restart() { last_counter_ = counter_(); }

} // namespace system_tools
} // namespace kx
