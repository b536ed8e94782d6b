#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"

#include <deque>
#include <utility>

namespace kx {
namespace cells_game {
namespace test {

// Gives the listed numbers, then the last one (0 for none) for ever.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<int32_t> values) : values_(std::move(values)) {}
    int32_t next() override {
        if (values_.empty()) return last_;
        last_ = values_.front();
        values_.pop_front();
        return last_;
    }
    bool used_up() const { return values_.empty(); }

private:
    std::deque<int32_t> values_;
    int32_t last_ = 0;
};

} // namespace test
} // namespace cells_game
} // namespace kx
