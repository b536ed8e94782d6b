/*
 * Advances a per-thread linear congruential generator and chooses a starting seed.
 */
#include "kx/system_tools/random.h"

#include <chrono>
#include <cstdlib>

namespace kx {
namespace system_tools {

namespace {
thread_local uint32_t t_state = 1;
} // namespace

int32_t random_int() {
    // Unsigned arithmetic wraps modulo 2^32. From state 1 this gives 2745024, whose upper half
    // yields 41.
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int32_t>((t_state >> 16) & 0x7FFFu);
}

void seed_random(uint32_t seed) { t_state = seed; }

uint32_t start_random_seed() {
    if (const char* text = std::getenv("KX_RANDOM_SEED")) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text, &end, 10);
        // The first-character test refuses the blanks and signs that strtoull would skip or
        // accept.
        if (*text >= '0' && *text <= '9' && *end == '\0') return static_cast<uint32_t>(value);
    }
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace system_tools
} // namespace kx
