/*
 * Chooses a mini-game from the XML entries and the player's progress, then writes the answer back
 * into that progress. Because an answer raises the step, the next choice can turn to a game
 * offered less often. The flag awaiting_return_ ties a launch to the later way back.
 */
#include "cells_game/city_screen/CityMinigameOffers.h"

#include "cells_game/city_model/City.h"

namespace kx {
namespace cells_game {

std::optional<CityMinigameOffers::Offer> CityMinigameOffers::choose(const std::shared_ptr<xml_parser::XMLNode>& minigames,
                                                                    const City& city, const Progress& progress) {
    if (!minigames) {
        return std::nullopt;
    }
    std::optional<Offer> best;
    for (const auto& entry : minigames->children()) {
        if (!city.has_building(entry->attribute_string("building", ""))) {
            continue;
        }
        // A game without a record competes with step 0, ahead of those already answered.
        Offer offer{entry->attribute_string("name", ""), entry->attribute_string("face", ""), 0, 0};
        const auto record = progress.find(offer.name);
        if (record != progress.end()) {
            offer.step = record->second.step;
            offer.level = record->second.level;
        }
        // With steps 2, 1, 1 the second entry wins.
        if (!best || offer.step < best->step) {
            best = offer;
        }
    }
    return best;
}

CityMinigameOffers::Answer CityMinigameOffers::answer(Progress& progress, const Offer& offer, bool play,
                                                      bool has_screen) {
    // The first answer creates the record. The new step is counted from the offer, so answering
    // the same offer twice raises it once.
    MinigameProgress& record = progress[offer.name];
    record.step = offer.step + 1;
    record.level = offer.level;
    Answer result;
    if (play && has_screen) {
        record.level = offer.level + 1;
        result.launch = true;
        result.level = offer.level;
        awaiting_return_ = true;
    } else {
        result.continue_scenario = true;
    }
    return result;
}

bool CityMinigameOffers::take_return() {
    const bool waited = awaiting_return_;
    awaiting_return_ = false;
    return waited;
}

} // namespace cells_game
} // namespace kx
