#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

struct MinigameProgress {
    int32_t step = 0;
    int32_t level = 0;
};

// The run's progress beside the hero and the levels, kept in the profile's
// game data.
struct GameProgress {
    // The game phases the city plays between levels.
    static constexpr const char* kLevelIn = "level_in";
    static constexpr const char* kLevelOut = "level_out";
    static constexpr const char* kLevelRetry = "level_retry";

    std::string game_phase = kLevelIn;
    uint32_t levels_since_minigame = 0;
    bool is_quest_completed = false;
    std::map<std::string, MinigameProgress> minigame_progress;
    std::vector<std::string> artifacts;
    std::map<std::string, bool> new_items;
    std::map<std::string, bool> profile_marks;
    std::map<std::string, int32_t> architect_prizes;
    std::vector<std::string> completed_cities;
};

} // namespace cells_game
} // namespace kx
