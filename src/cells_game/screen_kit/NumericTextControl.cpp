/*
 * Turns a change of value into a run of whole numbers, one per update. set_value stores the two
 * ends and the duration, and on_update works out the number from the time left until that drops
 * below zero, which also marks the label as idle.
 */
#include "cells_game/screen_kit/NumericTextControl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kx {
namespace cells_game {

NumericTextControl::NumericTextControl(user_interface::UserInterfaceContext* context, const std::string& name,
                                       const std::string& face, int32_t pixel_size, bool numeric_only)
    : TrueTypeTextControl(context, name, face, pixel_size, numeric_only) {}

NumericTextControl::~NumericTextControl() = default;

void NumericTextControl::set_value(int32_t value, float seconds) {
    remaining_ = seconds;
    total_ = seconds;
    target_ = value;
    if (seconds > 0.0f) {
        // Starting from the shown number lets a new target arrive in mid-count without a jump.
        start_ = shown_;
    } else {
        start_ = value;
        shown_ = value;
    }
    refresh_text();
}

void NumericTextControl::refresh_text() { set_text(std::to_wstring(shown_)); }

void NumericTextControl::on_update(float dt) {
    if (remaining_ < 0.0f) return;
    remaining_ -= dt;
    if (remaining_ < 0.0f) {
        shown_ = target_;
    } else {
        const float pi = 3.1415927f;
        // f falls from 1 to 0 as time runs out. Counting from 0 to 100 over 2 s, with 0.5 s left f
        // is about 0.146, the offset is -14 and 86 is shown.
        const float f = 0.5f - 0.5f * std::cos(pi * remaining_ / total_);
        // The difference in 64 bits: far-apart values must not wrap.
        const float span = static_cast<float>(static_cast<int64_t>(start_) - static_cast<int64_t>(target_));
        const int64_t shown = static_cast<int64_t>(target_) + static_cast<int64_t>(std::trunc(f * span));
        // The float span can round up: from INT32_MAX to INT32_MIN it becomes 4294967296, which at
        // f = 1 gives one more than INT32_MAX.
        shown_ = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(shown, INT32_MIN), INT32_MAX));
    }
    refresh_text();
}

} // namespace cells_game
} // namespace kx
