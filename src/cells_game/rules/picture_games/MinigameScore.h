#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace xml_parser {
class XMLNode;
}
namespace cells_game {

// What a finished picture game pays the hero and shows in its result dialog.
struct MinigamePayment {
    int32_t gold = 0;
    int32_t silver = 0;
};

// The running score of a picture game: points won, a periodic change while
// the game runs (no scenario), rewards for completing, and the finish that
// pays and shows the result exactly once (completion or skip, whichever comes
// first; later clicks, drops and hints are ignored).
class MinigameScore {
public:
    MinigameScore() = default;
    MinigameScore(int32_t start, float update_period, int32_t update_points, int32_t gold_reward,
                  int32_t silver_reward)
        : score_(start), update_period_(update_period), update_points_(update_points), gold_reward_(gold_reward),
          silver_reward_(silver_reward) {}

    // The keys the mahjong and memory levels share: "start_scores" (100),
    // "update_period" (5.0), "update_scores" (-1), "gold" (10), "silver" (10).
    static MinigameScore from_level(const xml_parser::XMLNode& level);

    int32_t score() const { return score_; }
    // Adds points (a fine when negative); the score never goes below 0.
    void add(int32_t points);
    // Advances the periodic timer; true when the score was updated. The timer
    // only runs while the game is live and no scenario runs; the excess over
    // the period is dropped.
    bool advance(float dt, bool running);

    bool finished() const { return finished_; }
    // Ends the game: false when it had already ended (nothing to pay again).
    bool finish(bool completed, MinigamePayment* payment);

private:
    int32_t score_ = 0;
    float update_period_ = 5.0f;
    int32_t update_points_ = 0;
    int32_t gold_reward_ = 0;
    int32_t silver_reward_ = 0;
    float timer_ = 0.0f;
    bool finished_ = false;
};

// The result dialog's name of a picture game: kind, "_" and level mod 3.
std::string minigame_result_name(const std::string& kind, uint32_t level);

} // namespace cells_game
} // namespace kx
