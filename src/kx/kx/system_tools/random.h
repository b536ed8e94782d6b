#pragma once

#include <cstdint>

namespace kx {
namespace system_tools {

// The game's random numbers: the classic C library generator, with one state
// per thread so that a loader thread reseeding its own state never changes the
// sequence the UI thread draws. A thread starts with seed 1.
constexpr int32_t kRandomMax = 32767;

// The next value of this thread's sequence, 0 to kRandomMax.
int32_t random_int();
void seed_random(uint32_t seed);

// The seed the program starts with: KX_RANDOM_SEED when it holds a decimal
// number, else the clock.
uint32_t start_random_seed();

} // namespace system_tools
} // namespace kx
