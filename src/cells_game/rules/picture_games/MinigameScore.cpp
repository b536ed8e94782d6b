/*
 * Keeps a game's score from its level keys to the final payment; finished_ stops the periodic
 * change and makes a second finish return false without touching the payment.
 */
#include "cells_game/rules/picture_games/MinigameScore.h"

#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

MinigameScore MinigameScore::from_level(const xml_parser::XMLNode& level) {
    return MinigameScore(level.attribute_int("start_scores", 100), level.attribute_float("update_period", 5.0f),
                         level.attribute_int("update_scores", -1), level.attribute_int("gold", 10),
                         level.attribute_int("silver", 10));
}

void MinigameScore::add(int32_t points) {
    // The sum is made in 64 bits so it cannot overflow before being clamped to 0..INT32_MAX.
    const int64_t sum = static_cast<int64_t>(score_) + points;
    score_ = sum < 0 ? 0 : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
}

bool MinigameScore::advance(float dt, bool running) {
    if (!running || finished_ || update_points_ == 0) {
        return false;
    }
    timer_ += dt;
    if (timer_ < update_period_) {
        return false;
    }
    // One call gives at most one update: with a period of 5, a dt of 12 still adds update_points_
    // once.
    timer_ = 0.0f;
    add(update_points_);
    return true;
}

bool MinigameScore::finish(bool completed, MinigamePayment* payment) {
    if (finished_) {
        return false;
    }
    finished_ = true;
    if (payment) {
        // With a score of 100 and a reward of 10, completing pays 110 gold, while ending early
        // pays 100 and no silver.
        payment->gold = completed ? score_ + gold_reward_ : score_;
        payment->silver = completed ? silver_reward_ : 0;
    }
    return true;
}

std::string minigame_result_name(const std::string& kind, uint32_t level) {
    return kind + "_" + std::to_string(level % 3);
}

} // namespace cells_game
} // namespace kx
