#pragma once

#include "cells_game/city_model/BuildingDependency.h"
#include "cells_game/city_model/BuildingState.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class BuildingDescription;
class City;
class RandomSource;

// Where a kind may stand and whether the player can pay for it. Purses,
// prices and free counts compare as signed 64-bit numbers, so a negative
// balance never affords anything.
class CityBuildRules {
public:
    using Cell = mathematics::Vector2l;
    using States = std::vector<std::shared_ptr<BuildingState>>;

    explicit CityBuildRules(const City& city) : city_(city) {}

    // Requirements, count limit, then the summed price of levels 0..level
    // against the purse and the city's free trees and residents. An unknown
    // kind raises the City's lookup exception.
    bool can_build(const std::string& kind, int32_t level, int64_t gold, int64_t silver) const;

    // The first test of can_build that fails, with what it asks for, so that a
    // row the player cannot take can say why.
    struct Shortfall {
        enum class What { kNothing, kRequirement, kCountLimit, kGold, kSilver, kTrees, kWorkers };
        What what = What::kNothing;
        BuildingDependency requirement; // the first missing one, for kRequirement
        int64_t amount = 0;             // the count, price or free count asked for
    };
    Shortfall shortfall(const std::string& kind, int32_t level, int64_t gold, int64_t silver) const;
    // Every requirement of levels 0 to the level the town does not meet yet, once each.
    std::vector<BuildingDependency> missing_requirements(const std::string& kind, int32_t level) const;

    // The first orientation whose footprint lies on native ground and whose
    // bind cells hold their values; -1 when none. A 1 x 1 kind without bind
    // cells takes 0, or a random one when it is a tree.
    int32_t fitting_orientation(const BuildingDescription& kind, const Cell& cell, RandomSource& random) const;
    bool footprint_on_native_ground(const BuildingDescription& kind, int32_t orientation, const Cell& cell) const;

    // The architect's proximity tests against the placed buildings (trees ignored):
    // near means overlapping the footprint grown by one cell right and down.
    static bool footprint_near_building(int32_t orientation, const BuildingDescription& kind, const Cell& cell,
                                        const States& buildings, const City& city);
    static bool footprint_clear_of_buildings(int32_t orientation, const BuildingDescription& kind, const Cell& cell,
                                             const States& buildings, const City& city) {
        return !footprint_near_building(orientation, kind, cell, buildings, city);
    }
    static bool is_tree(const std::string& kind) { return kind.find("tree") != std::string::npos; }

private:
    const City& city_;
};

} // namespace cells_game
} // namespace kx
