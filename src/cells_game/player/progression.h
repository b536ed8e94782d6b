#pragma once

#include "cells_game/player/GameProgress.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class Hero;
class LevelsManager;

// Gold and silver together: a price, a reward, a refund.
struct Money {
    int32_t gold = 0;
    int32_t silver = 0;
};

// The purses. Earnings stop at the purses' limits; a payment the purses
// cannot cover is refused and takes nothing.
void earn(Hero& hero, const Money& money);
bool can_pay(const Hero& hero, const Money& price);
bool pay(Hero& hero, const Money& price);

// What a won cells level leaves the player.
struct LevelWin {
    Money reward; // the level's own, what its board collected and any cheat's
    std::map<std::string, int32_t> bonuses_gained;
    std::map<std::string, int32_t> bonuses_used;
    std::vector<std::string> wears_picked_up;
    std::string collection; // unlocked in the shop
};

// The level is won: the reward, the bonus stock, the clothes, and the city
// plays the level's way out next.
void win_level(Hero& hero, GameProgress& progress, const LevelWin& win);
// The level is left unwon: the city plays the retry.
void lose_level(GameProgress& progress);
// After a won level's way out: the next level, the city's production, a quest
// of its own. Nothing in any other phase; true when it moved on.
bool advance_to_next_level(Hero& hero, LevelsManager& levels, GameProgress& progress);
// The level's quest is played: its prize is not offered again on this level.
void complete_quest(GameProgress& progress);
// A mini-game starts: the count of levels towards the next offer starts over.
void start_minigame(GameProgress& progress);
// A new game: the start phase and nothing of the last run's progress; the
// profile's marks and completed cities stay.
void start_run(GameProgress& progress);

// Something found on a board: money, a bonus, clothes (new in the shop).
struct Find {
    Money money;
    std::string bonus;
    std::string wear;
};
void take_find(Hero& hero, GameProgress& progress, const Find& find);

// The marks over the city's buttons: something new waits behind the button
// until the player has looked.
void mark_new(GameProgress& progress, const std::string& key);
void mark_seen(GameProgress& progress, const std::string& key);
bool is_marked_new(const GameProgress& progress, const std::string& key);
// The marks a profile keeps across games: a mini-game's tutorial is shown once.
// Reading inserts nothing, so the loader thread may ask while the UI thread
// owns the map's shape.
void mark_tutorial_seen(GameProgress& progress, const std::string& key);
bool is_tutorial_seen(const GameProgress& progress, const std::string& key);
// A trophy sparkles in the shop until the player has seen its artefact.
void mark_artefact_seen(GameProgress& progress, const std::string& artefact);
bool is_artefact_seen(const GameProgress& progress, const std::string& artefact);
// The architect's prize for a building up to this level is given; a lower
// level given later changes nothing.
void record_architect_prize(GameProgress& progress, int32_t level, const std::string& building);

} // namespace cells_game
} // namespace kx
