#pragma once

#include "level_recipes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

struct LevelFigures {
    std::string name;
    int32_t seeds = 0;
    int32_t greedy_wins = 0;  // of `seeds` games of the plain greedy player
    // Of the games the greedy player did not win in its patience, those lost
    // to a full board when played on much longer.
    int32_t full_board_losses = 0;
    int32_t search_tries = 0; // games the search played before a win; 0 when the greedy won
    bool winnable = false;
};

// Plays every level: the greedy player once per seed 1..seeds, and when no
// seed wins, a bounded search of wandering games over further seeds. Spread
// over `threads` threads.
std::vector<LevelFigures> measure_campaign(const Campaign& campaign, int32_t seeds, int32_t threads);

// Faults of the difficulty curve: a level nobody won; within a chapter a rise
// of more than ten points (a level that brings a new element too) or a fall
// of more than twenty; a chapter that opens harder than the last one closed;
// a chapter whose hardest level is easier than the last chapter's hardest, or
// that loses fewer games with a full board than the last chapter.
std::vector<std::string> curve_faults(const Campaign& campaign, const std::vector<LevelFigures>& figures);

// Faults of what the levels hold: a name that names an element the board does
// not hold, an element a level claims to bring that an earlier level held, or
// that the level itself does not hold.
std::vector<std::string> content_faults(const Campaign& campaign);

// The figures as a table, one level a line.
std::string figures_table(const std::vector<LevelFigures>& figures);

} // namespace cells_game
} // namespace kx
