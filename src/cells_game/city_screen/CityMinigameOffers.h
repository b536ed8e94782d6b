#pragma once

#include "cells_game/player/GameRun.h"
#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kx {
namespace cells_game {

class City;

// The picture game the city offers, the record of the answer, and whether a
// returning mini-game continues the city's scenario.
class CityMinigameOffers {
public:
    using Progress = std::map<std::string, MinigameProgress>;

    struct Offer {
        std::string name;
        std::string face;
        int32_t step = 0;
        int32_t level = 0;
    };

    // With need_sync the offer waits for two won levels since the last mini-game.
    static bool offer_waits(bool need_sync, uint32_t levels_since_minigame) {
        return need_sync && levels_since_minigame < 2;
    }
    // Among the root's entries whose "building" the City has: the least
    // offered one, the earlier on ties; none without a root or an entry.
    static std::optional<Offer> choose(const std::shared_ptr<xml_parser::XMLNode>& minigames, const City& city,
                                       const Progress& progress);

    // What the screen does after the answer.
    struct Answer {
        bool launch = false;    // go to the mini-game at level
        int32_t level = 0;
        bool continue_scenario = false;
    };
    // Records the answer: every answer raises the step; a played game raises
    // the level and launches the level before it. A game without a screen is
    // taken as a "close", so the scenario is not left waiting.
    Answer answer(Progress& progress, const Offer& offer, bool play, bool has_screen);

    // The way back of a mini-game: true once after a launched offer, so the
    // scenario continues only when it waits on an offer of this screen.
    bool take_return();
    bool awaiting_return() const { return awaiting_return_; }

private:
    bool awaiting_return_ = false;
};

} // namespace cells_game
} // namespace kx
