#pragma once

#include "cells_game/rules/cells_level/CellsLevelSetup.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace cells_game {

// A level's quest from "levels.xml": its pay and the wears and items its board holds.
struct QuestRecord {
    int32_t gold = 0;
    int32_t silver = 0;
    std::vector<WearPlacement> wears;
    std::vector<ItemPlacement> items;
};

} // namespace cells_game
} // namespace kx
