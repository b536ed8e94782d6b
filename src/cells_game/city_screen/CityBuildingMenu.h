#pragma once

#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace cells_game {

class City;

// The building context menu's decisions, apart from its controls.
class CityBuildingMenu {
public:
    // The scene of the kind's menu; "" for the statue, which has none.
    static std::string scene_for(const std::string& kind);

    // Whether a click opens the menu; an opening uses up the allowed
    // building (cleared), a refusal leaves it.
    static bool may_open(bool dragged, std::string& allowed_building, const std::string& name);

    // The next level's own price (not summed); none at the last level.
    static bool next_level_cost(const City& city, const BuildingState& state, BuildingLevelCost& cost);
    // The upgrade dialog opens when the next level's requirements stand and
    // purse and free residents and trees cover its own price (signed).
    static bool may_upgrade(const City& city, const BuildingState& state, int64_t gold, int64_t silver);
    // The menu's price: the next level's gold when it has any, else its
    // silver; empty at the last level.
    struct Price {
        std::string text;
        bool gold = false;
    };
    static Price price(const City& city, const BuildingState& state);

    // What a demolition pays back: the summed price of levels 0..level.
    static BuildingLevelCost refund(const City& city, const BuildingState& state);
    // The amount and purse a money effect shows: gold when not 0, else silver.
    struct Shown {
        int32_t amount = 0;
        const char* purse = "silver";
    };
    static Shown shown_amount(const BuildingLevelCost& cost);

    // A confirmation acts only on a building the City still holds (the same
    // state): a second dialog or a vanishing view changes nothing.
    static bool still_standing(const City& city, const std::shared_ptr<BuildingState>& state);

    // The placement prototype of a move: name, level, orientation, cell and
    // collected bonuses kept, production starting again.
    static BuildingState moved_prototype(const BuildingState& moved);
};

} // namespace cells_game
} // namespace kx
