#pragma once

#include "cells_game/city_model/CityRoadRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class CityMap;

// A cell that shows a road tile, and the name of the tile: the sum of 4, 8, 2
// and 1 for a road on its lower x, higher x, lower y and higher y side.
struct RoadTileCell {
    int32_t x = 0;
    int32_t y = 0;
    std::string tile;
};

// Every cell that shows a road: the grid's road cells and the cells of the
// trade roads, which keep the grid as it is (no building may take them, yet
// traders walk there and the player sees a road). Cells off the grid are left out.
std::vector<RoadTileCell> road_tile_cells(const CityMap& grid, const std::vector<CityRoadRecord>& trade_roads);

} // namespace cells_game
} // namespace kx
