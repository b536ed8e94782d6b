#pragma once

#include "CellsContainer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

struct WearPlacement {
    std::string male;
    std::string female;
};

struct ItemPlacement {
    std::string name;
    int32_t count = 0;
};

// What one attempt of a cell level starts from: the level description copied
// into the 13 x 13 board, the level record's placements and the prices.
struct CellsLevelSetup {
    std::vector<CellRecord> cells = std::vector<CellRecord>(CellsContainer::board_size * CellsContainer::board_size);
    // One name per colour (at most 8); the number of colours is the number of names.
    std::vector<std::string> colour_names;
    std::vector<int32_t> colour_weights;
    int32_t initial_cells = 30;
    int32_t max_new_cells = 4;
    int32_t nervous_percent = 0;
    std::vector<std::string> goal_lines;
    std::map<Vector2l, WearPlacement, CellOrder> wears;
    std::map<Vector2l, ItemPlacement, CellOrder> items;
    bool hero_is_male = true;
    // The "cells" coin prices (1 when the price list has none).
    int32_t gold_price = 1;
    int32_t silver_price = 1;

    CellRecord& cell(int32_t x, int32_t y) { return cells[static_cast<size_t>(x + y * CellsContainer::board_size)]; }
};

} // namespace cells_game
} // namespace kx
