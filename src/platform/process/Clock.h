#pragma once

#include <cstdint>

namespace platform {
namespace process {

// Monotonic counter in nanoseconds; its frequency is fixed.
int64_t performance_counter();
int64_t performance_frequency();

// Milliseconds since an arbitrary start, wrapping at 32 bits.
uint32_t tick_count();

void sleep_ms(uint32_t milliseconds);
// Sleeps for about the given number of microseconds.
void sleep_us(int64_t microseconds);

} // namespace process
} // namespace platform
