/*
 * Reads the monotonic clock in nanoseconds, derives the millisecond tick from it, and sleeps for
 * relative times.
 */
#include "platform/process/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace process {

int64_t performance_counter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t performance_frequency() { return 1000000000LL; }

uint32_t tick_count() { return static_cast<uint32_t>(performance_counter() / 1000000LL); }

void sleep_us(int64_t microseconds) {
    if (microseconds <= 0) return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(microseconds / 1000000);
    // The remainder keeps tv_nsec below one second, as nanosleep demands: 1500000 us becomes 1 s
    // and 500000000 ns.
    ts.tv_nsec = static_cast<long>((microseconds % 1000000) * 1000);
    // nanosleep writes the time still left back into ts, so a signal resumes the sleep instead of
    // restarting it.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void sleep_ms(uint32_t milliseconds) { sleep_us(static_cast<int64_t>(milliseconds) * 1000); }

} // namespace process
} // namespace platform
