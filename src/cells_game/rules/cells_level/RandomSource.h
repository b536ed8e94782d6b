#pragma once

#include "kx/system_tools/random.h"

#include <cstdint>

namespace kx {
namespace cells_game {

// Where the board rules take their random numbers from. The game hands in its
// per-thread generator; tests and tools hand in seeded or scripted sources, so
// a seed and a list of clicks replay a whole game.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in 0..32767.
    virtual int32_t next() = 0;
};

// The game's own generator: this thread's C-style sequence, which the loader
// seeds before it builds a screen.
class ThreadRandomSource : public RandomSource {
public:
    int32_t next() override { return system_tools::random_int(); }
};

// A small seeded generator for tools, benchmarks and tests (the usual
// 31-bit linear congruential step, upper bits first).
class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(uint32_t seed) : state_(seed) {}
    int32_t next() override {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int32_t>((state_ >> 16) & 0x7fff);
    }

private:
    uint32_t state_;
};

} // namespace cells_game
} // namespace kx
