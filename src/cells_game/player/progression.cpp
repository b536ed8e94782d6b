/*
 * Applies the results of play to the hero and to the run's progress. The phase is what links the
 * steps: a win sets level_out, a loss sets level_retry, and advance_to_next_level accepts only
 * level_out and turns it into level_in, so the win has to be recorded first. The remaining
 * functions keep marks and records in GameProgress, and those that only read them search without
 * inserting.
 */
#include "cells_game/player/progression.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"

#include <algorithm>

namespace kx {
namespace cells_game {

void win_level(Hero& hero, GameProgress& progress, const LevelWin& win) {
    earn(hero, win.reward);
    // Gains go in before uses come off, and a bonus the hero has not held yet starts at 0: stock
    // 0, gained 2 and used 1 leaves 1.
    for (const auto& gained : win.bonuses_gained) hero.bonuses[gained.first] += gained.second;
    for (const auto& used : win.bonuses_used) hero.bonuses[used.first] -= used.second;
    // The shop is marked only when something came in; an empty list leaves an earlier mark as it
    // was.
    if (!win.wears_picked_up.empty()) {
        mark_new(progress, progress_key::kShopMark);
        for (const std::string& wear : win.wears_picked_up) hero.give_wear(wear);
    }
    if (!win.collection.empty()) {
        hero.unlock_collection(win.collection);
        mark_new(progress, progress_key::kShopMark);
    }
    progress.set_phase(GamePhase::level_out);
    progress.levels_since_minigame += 1;
}

void lose_level(GameProgress& progress) { progress.set_phase(GamePhase::level_retry); }

bool advance_to_next_level(Hero& hero, LevelsManager& levels, GameProgress& progress) {
    // A repeated call changes nothing: the first one leaves the phase at level_in, so the second
    // returns here before the level or the city's production moves again.
    if (progress.phase() != GamePhase::level_out) return false;
    levels.advance();
    // The quest is the level's: its prize is offered again only for the next level.
    progress.is_quest_completed = false;
    // A hero without a city still moves on to the next level; only the production is skipped.
    if (hero.city) hero.city->advance_production();
    progress.set_phase(GamePhase::level_in);
    return true;
}

void complete_quest(GameProgress& progress) { progress.is_quest_completed = true; }

void start_minigame(GameProgress& progress) { progress.levels_since_minigame = 0; }

void start_run(GameProgress& progress) {
    progress.set_phase(GamePhase::level_in);
    progress.minigame_progress.clear();
    progress.artifacts.clear();
    progress.new_items.clear();
    progress.architect_prizes.clear();
    progress.levels_since_minigame = 0;
    progress.is_quest_completed = false;
}

void take_find(Hero& hero, GameProgress& progress, const Find& find) {
    earn(hero, find.money);
    if (!find.bonus.empty()) hero.bonuses[find.bonus] = hero.bonus_count(find.bonus) + 1;
    if (!find.wear.empty()) {
        hero.give_wear(find.wear);
        mark_new(progress, progress_key::kShopMark);
    }
}

void mark_new(GameProgress& progress, const std::string& key) { progress.new_items[key] = true; }

// The key stays in the map as false, which is_marked_new reads the same as a missing key.
void mark_seen(GameProgress& progress, const std::string& key) { progress.new_items[key] = false; }

bool is_marked_new(const GameProgress& progress, const std::string& key) {
    const auto found = progress.new_items.find(key);
    return found != progress.new_items.end() && found->second;
}

void mark_tutorial_seen(GameProgress& progress, const std::string& key) { progress.profile_marks[key] = true; }

bool is_tutorial_seen(const GameProgress& progress, const std::string& key) {
    const auto found = progress.profile_marks.find(key);
    return found != progress.profile_marks.end() && found->second;
}

void mark_artefact_seen(GameProgress& progress, const std::string& artefact) {
    // Looking before adding keeps an artefact from entering the list twice through this function.
    if (!is_artefact_seen(progress, artefact)) progress.artifacts.push_back(artefact);
}

bool is_artefact_seen(const GameProgress& progress, const std::string& artefact) {
    return std::find(progress.artifacts.begin(), progress.artifacts.end(), artefact) != progress.artifacts.end();
}

void record_architect_prize(GameProgress& progress, int32_t level, const std::string& building) {
    auto found = progress.architect_prizes.find(building);
    // The first level is stored as it comes, then the higher one wins: 5, then 3, then 7 leaves 5,
    // 5 and 7.
    if (found == progress.architect_prizes.end()) progress.architect_prizes[building] = level;
    else found->second = std::max(found->second, level);
}

} // namespace cells_game
} // namespace kx
