#pragma once

#include "cells_game/city_model/BuildingDependency.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace kx {
namespace cells_game {

// Price and requirements of one building level (or of several, added up).
struct BuildingLevelCost {
    // Keyed by (name, level): name first, then level.
    using Dependencies = std::map<std::pair<std::string, int32_t>, BuildingDependency>;

    Dependencies dependencies;
    int32_t gold = 0;
    int32_t silver = 0;
    int32_t workers = 0;
    int32_t deptrees = 0;

    // Requirements of the same name and level add their counts.
    void add_dependency(const BuildingDependency& dependency);
};

} // namespace cells_game
} // namespace kx
