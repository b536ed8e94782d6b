#pragma once

#include "cells_game/rules/cells_level/CellsLevelRules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// A simple player on the real rules: it takes every coin and pick-up, else
// makes the move that clears the most valuable chain or, short of one, grows
// the largest group of a colour it needs. It looks one move ahead and no
// further, and never uses a bonus. With `wander` above 0 it picks among its
// better moves at random (seeded), which lets a search try other games.
class GreedyPlayer {
public:
    GreedyPlayer(const CellsLevelSetup& setup, uint32_t seed, int32_t wander = 0);

    // True when the level is won within the budget of moves.
    bool play(int32_t budget);
    std::string goals_left() const;
    const CellsLevelRules& rules() const { return rules_; }

private:
    struct Source {
        int32_t cell = -1;
        int32_t group_size = 1 << 20;
    };
    struct Move {
        int32_t score = 0;
        int32_t from = -1;
        int32_t to = -1;
    };

    void settle();
    bool collect();
    void label();
    bool step();
    int32_t temple_value(int32_t kind) const;

    CellsLevelListener listener_;
    SeededRandomSource random_;
    SeededRandomSource choice_;
    CellsLevelRules rules_;
    int32_t wander_;

    // Per step: groups of equal cells and regions of free cells.
    std::vector<int32_t> group_of_;
    std::vector<int32_t> group_size_;
    std::vector<int32_t> group_value_;
    std::vector<int32_t> region_of_;
    std::vector<int32_t> queue_;
    std::vector<int32_t> goal_weight_; // by colour
    std::vector<int32_t> chain_goal_;  // by colour, 0 when none
    std::vector<Move> moves_;
    std::vector<Source> best_source_;
    std::vector<Source> second_source_;
};

} // namespace cells_game
} // namespace kx
