/*
 * Merges requirements: emplace leaves an existing entry for the same name and level in place, and
 * its count then grows by the new one, saturated.
 */
#include "cells_game/city_model/BuildingLevelCost.h"

#include "cells_game/city_model/city_errors.h"

namespace kx {
namespace cells_game {

void BuildingLevelCost::add_dependency(const BuildingDependency& dependency) {
    auto placed = dependencies.emplace(std::make_pair(dependency.name, dependency.level), dependency);
    if (!placed.second) {
        placed.first->second.count = saturate_int32(int64_t{placed.first->second.count} + dependency.count);
    }
}

} // namespace cells_game
} // namespace kx
