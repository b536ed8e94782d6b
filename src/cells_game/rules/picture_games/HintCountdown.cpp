/*
 * Subtracts the passed time from the wait and reports once when it runs out; after that, advance
 * returns an empty tick until restart sets the wait again.
 */
#include "cells_game/rules/picture_games/HintCountdown.h"

namespace kx {
namespace cells_game {

HintCountdown::Tick HintCountdown::advance(float dt) {
    Tick tick;
    if (left_ <= 0.0f) {
        return tick;
    }
    const float old = left_;
    left_ -= dt;
    if (left_ <= 0.0f) {
        available_ = true;
        tick.became_available = true;
    }
    tick.seconds = static_cast<int32_t>(left_);
    tick.seconds_changed = tick.seconds != static_cast<int32_t>(old);
    return tick;
}

} // namespace cells_game
} // namespace kx
