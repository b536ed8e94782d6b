#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// Where a special item of the quest board stands, in cells.
struct QuestItemPlace {
    int32_t column = 0;
    int32_t row = 0;
    int32_t width = 1;
};

// Puts `count` copies of the name into the queue of items still to appear, each at
// a random place; the last entry of the queue appears next.
void add_quest_item(std::vector<std::string>& queue, const std::string& name, int32_t count, RandomSource& random);

// The columns where the next item may appear: 3 .. board width - 5, keeping clear
// of the items still near the top.
std::vector<int32_t> quest_spawn_columns(const std::vector<QuestItemPlace>& items, int32_t board_width);

} // namespace cells_game
} // namespace kx
