/*
 * Works out which cells show a road and which tile joins each to its neighbours. Laid roads and
 * trade roads are first marked in one table and only then named, so that tiles join up where the
 * two kinds meet.
 */
#include "cells_game/city_model/road_tile_cells.h"

#include "cells_game/city_model/CityMap.h"

#include <algorithm>

namespace kx {
namespace cells_game {

std::vector<RoadTileCell> road_tile_cells(const CityMap& grid, const std::vector<CityRoadRecord>& trade_roads) {
    // The loops index by width and height, so a grid with fewer cells than that yields nothing.
    if (grid.width <= 0 || grid.height <= 0 ||
        grid.cells.size() < static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height))
        return {};
    const auto index = [&](int64_t x, int64_t y) { return static_cast<size_t>(y) * static_cast<size_t>(grid.width) + static_cast<size_t>(x); };
    std::vector<bool> road(static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height), false);
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x) road[index(x, y)] = grid.at(x, y) == CityMap::kRoad;
    for (const CityRoadRecord& trade : trade_roads) {
        // Ends may come in either order or lie off the grid: 7 and -2 become 0 to 7 on a grid at
        // least 8 wide. A road wholly outside leaves the low bound above the high one and marks
        // nothing.
        const int64_t x0 = std::max<int64_t>(std::min(trade.start_x, trade.end_x), 0);
        const int64_t x1 = std::min<int64_t>(std::max(trade.start_x, trade.end_x), grid.width - 1);
        const int64_t y0 = std::max<int64_t>(std::min(trade.start_y, trade.end_y), 0);
        const int64_t y1 = std::min<int64_t>(std::max(trade.start_y, trade.end_y), grid.height - 1);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) road[index(x, y)] = true;
    }
    const auto is_road = [&](int64_t x, int64_t y) { return grid.contains(x, y) && road[index(x, y)]; };
    std::vector<RoadTileCell> cells;
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x) {
            if (!road[index(x, y)]) continue;
            // Roads at lower x and higher y give 4 + 1, tile "5"; a lone cell gets "0".
            const int key = (is_road(int64_t{x} - 1, y) ? 4 : 0) + (is_road(int64_t{x} + 1, y) ? 8 : 0) +
                            (is_road(x, int64_t{y} - 1) ? 2 : 0) + (is_road(x, int64_t{y} + 1) ? 1 : 0);
            cells.push_back({x, y, std::to_string(key)});
        }
    return cells;
}

} // namespace cells_game
} // namespace kx
