/*
 * Converts the run's phase to and from its stored name. read_phase tries the names of the known
 * phases and otherwise keeps the text, which phase_name then returns. A new phase needs both a
 * case in game_phase_name and a place in the list in read_phase.
 */
#include "cells_game/player/GameProgress.h"

namespace kx {
namespace cells_game {

const char* game_phase_name(GamePhase phase) {
    switch (phase) {
    case GamePhase::level_in: return "level_in";
    case GamePhase::level_out: return "level_out";
    case GamePhase::level_retry: return "level_retry";
    case GamePhase::unknown: break;
    }
    return "";
}

void GameProgress::set_phase(GamePhase phase) {
    phase_ = phase;
    unknown_phase_.clear();
}

std::string GameProgress::phase_name() const {
    return phase_ == GamePhase::unknown ? unknown_phase_ : game_phase_name(phase_);
}

void GameProgress::read_phase(const std::string& name) {
    for (GamePhase phase : {GamePhase::level_in, GamePhase::level_out, GamePhase::level_retry}) {
        if (name == game_phase_name(phase)) return set_phase(phase);
    }
    phase_ = GamePhase::unknown;
    unknown_phase_ = name;
}

} // namespace cells_game
} // namespace kx
