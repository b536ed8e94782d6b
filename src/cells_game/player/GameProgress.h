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

// Where the run stands between levels; the city plays each known phase.
enum class GamePhase { level_in, level_out, level_retry, unknown };
// The name the game data gives a known phase; "" for an unknown one.
const char* game_phase_name(GamePhase phase);

// The keys of the marks over the city's buttons and of the marks a profile
// keeps across games (a mini-game's tutorial seen).
namespace progress_key {
constexpr const char* kShopMark = "city_shop";
constexpr const char* kTrophiesMark = "city_trophies";
constexpr const char* kBuildMark = "city_build";
constexpr const char* kLinesTutorial = "lines";
constexpr const char* kRemoveEmTutorial = "removeem";
} // namespace progress_key

// The run's progress beside the hero and the levels, kept in the profile's
// game data. The progression operations (progression.h) change it.
struct GameProgress {
    GamePhase phase() const { return phase_; }
    void set_phase(GamePhase phase);
    // The phase as the game data names it. A name the game does not know is
    // kept as read: it plays no phase and is written back unchanged.
    std::string phase_name() const;
    void read_phase(const std::string& name);

    uint32_t levels_since_minigame = 0;
    bool is_quest_completed = false;
    std::map<std::string, MinigameProgress> minigame_progress;
    std::vector<std::string> artifacts;
    std::map<std::string, bool> new_items;
    std::map<std::string, bool> profile_marks;
    std::map<std::string, int32_t> architect_prizes;
    std::vector<std::string> completed_cities;

private:
    GamePhase phase_ = GamePhase::level_in;
    std::string unknown_phase_;
};

} // namespace cells_game
} // namespace kx
