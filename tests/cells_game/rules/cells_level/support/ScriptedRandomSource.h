/*
 * Stands in for a random source in tests: the code under test draws the numbers in the order the
 * test listed them, so the test decides each choice. Numbers can be added between steps, which
 * shows which step draws them.
 */
#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

namespace kx_test {

// Hands out a fixed list of numbers; running dry is a test failure, and so is
// leaving numbers unused (checked by finished()).
class ScriptedRandomSource : public kx::cells_game::RandomSource {
public:
    ScriptedRandomSource() = default;
    ScriptedRandomSource(std::initializer_list<int32_t> numbers) : numbers_(numbers) {}

    void add(std::initializer_list<int32_t> numbers) { numbers_.insert(numbers_.end(), numbers); }
    void add(int32_t number, size_t times) { numbers_.insert(numbers_.end(), times, number); }

    int32_t next() override {
        // Counted before the empty check, so the failure names the draw that found nothing: with
        // two numbers listed it says draw 3. The 0 returned afterwards lets the test run on.
        ++drawn_;
        if (numbers_.empty()) {
            ADD_FAILURE() << "random source ran dry at draw " << drawn_;
            return 0;
        }
        const int32_t n = numbers_.front();
        numbers_.pop_front();
        return n;
    }

    size_t left() const { return numbers_.size(); }
    size_t drawn() const { return drawn_; }
    ::testing::AssertionResult finished() const {
        if (numbers_.empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << numbers_.size() << " numbers left after " << drawn_ << " draws";
    }

private:
    std::deque<int32_t> numbers_;
    size_t drawn_ = 0;
};

} // namespace kx_test
