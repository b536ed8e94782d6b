/*
 * Measures where the town lies on the screen, as a centre point or as a box around its buildings,
 * roads and festival places. The grow functions only ever widen the box they are given, so calls
 * can be chained to gather several kinds of things into one. To measure from nothing, the caller
 * starts with an inverted box, low corner far above the high one, as the two centre functions do
 * for each building.
 */
#include "cells_game/city_model/city_built_area.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityRoadRecord.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

// Half a cell's diamond.
const Vector2f kBuiltAreaHalfCell(44.0f, 17.0f);
// A firework's bursts open this far above its cell.
const float kBuiltAreaFestivalHeight = 220.0f;
// Bounds the cell loops in grow_festival_box(); a road of exactly this many cells still counts.
const int64_t kBuiltAreaMostFestivalCells = 4096;

void grow_built_area(Vector2f& box_min, Vector2f& box_max, const Vector2f& low, const Vector2f& high) {
    box_min = Vector2f(std::min(box_min.x, low.x), std::min(box_min.y, low.y));
    box_max = Vector2f(std::max(box_max.x, high.x), std::max(box_max.y, high.y));
}

} // namespace

// Averages the centres of the buildings' boxes, so each building weighs the same whatever its
// size.
Vector2f built_area_heart(const std::vector<std::shared_ptr<Building>>& buildings, const Vector2f& fallback) {
    Vector2f heart(0.0f, 0.0f);
    float counted = 0.0f;
    for (const auto& building : buildings) {
        if (!building) continue;
        Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
        grow_building_box(low, high, *building);
        // Still inverted: the building has no picture to measure and must not count.
        if (low.x > high.x) continue;
        heart = heart + (low + high) * 0.5f;
        counted += 1.0f;
    }
    return counted > 0.0f ? heart * (1.0f / counted) : fallback;
}

// Less drawn to outliers than the mean: centres at x = 0, 10 and 110 give 10 here, but 40 in
// built_area_heart(). The axes are taken separately, so the result need not be the centre of any
// one building.
Vector2f built_area_median(const std::vector<std::shared_ptr<Building>>& buildings, const Vector2f& fallback) {
    std::vector<float> xs, ys;
    for (const auto& building : buildings) {
        if (!building) continue;
        Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
        grow_building_box(low, high, *building);
        if (low.x > high.x) continue;
        xs.push_back((low.x + high.x) * 0.5f);
        ys.push_back((low.y + high.y) * 0.5f);
    }
    if (xs.empty()) return fallback;
    const auto median = [](std::vector<float>& values) {
        std::sort(values.begin(), values.end());
        // An even count takes the mean of the middle two: 0, 10, 20 and 110 give 15. The lists are
        // not empty here, so half - 1 cannot wrap around.
        const size_t half = values.size() / 2;
        return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) * 0.5f;
    };
    return Vector2f(median(xs), median(ys));
}

// Takes in all frames, not just the one shown, so the box does not change as the building
// animates. Without a diffuse layer the box stays as it was.
void grow_building_box(Vector2f& box_min, Vector2f& box_max, const Building& building) {
    if (!building.diffuse_layer) return;
    const CityItemLayer& layer = *building.diffuse_layer;
    const Vector2f at = layer.anchor + layer.picture_offset;
    for (const FrameListControl::Frame& frame : layer.frames())
        grow_built_area(box_min, box_max, at + frame.offset, at + frame.offset + frame.size);
}

void grow_built_area_box(Vector2f& box_min, Vector2f& box_max, const std::vector<std::shared_ptr<Building>>& buildings,
                         const std::vector<std::shared_ptr<Road>>& roads, const City* city) {
    for (const auto& building : buildings)
        if (building) grow_building_box(box_min, box_max, *building);
    // A road runs straight between its end cells: their diamonds bound it. The
    // map's own roads cross the fields from edge to edge: they are not the town.
    const auto from_the_map = [city](const Road& road) {
        // Either the road's own flag or a base road of the city with the same start and end marks
        // it as the map's; the comparison is by direction, start with start.
        if (road.is_base) return true;
        if (!city) return false;
        for (const CityRoadRecord& base : city->roads())
            if (base.is_base && base.start_x == road.start_cell.x && base.start_y == road.start_cell.y &&
                base.end_x == road.end_cell.x && base.end_y == road.end_cell.y)
                return true;
        return false;
    };
    for (const auto& road : roads) {
        if (!road || from_the_map(*road)) continue;
        for (const auto& cell : {road->start_cell, road->end_cell}) {
            const Vector2f at = city_cell_position(saturate_int32(cell.x), saturate_int32(cell.y));
            grow_built_area(box_min, box_max, at - kBuiltAreaHalfCell, at + kBuiltAreaHalfCell);
        }
    }
}

void grow_festival_box(Vector2f& box_min, Vector2f& box_max, const std::vector<CityRoadRecord>& roads) {
    // The festival's drummers and fireworks stand on every second cell of its road, from its second on.
    for (const CityRoadRecord& road : roads) {
        // The spans are kept in 64 bits, as the distance between two 32-bit ends may not fit in
        // 32.
        const int64_t x0 = std::min(road.start_x, road.end_x), x1 = std::max(road.start_x, road.end_x);
        const int64_t y0 = std::min(road.start_y, road.end_y), y1 = std::max(road.start_y, road.end_y);
        // A road off any map is no festival's place.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kBuiltAreaMostFestivalCells) continue;
        int64_t counter = 0;
        for (int64_t x = x0; x <= x1; ++x) {
            for (int64_t y = y0; y <= y1; ++y) {
                // The count starts at 1 on the first cell, so a road from x = 3 to 7 uses cells 4
                // and 6, and a road of one cell adds nothing.
                if (++counter % 2 != 0) continue;
                const Vector2f at = city_cell_position(saturate_int32(x), saturate_int32(y));
                grow_built_area(box_min, box_max, at - Vector2f(kBuiltAreaHalfCell.x, kBuiltAreaFestivalHeight),
                                at + kBuiltAreaHalfCell);
            }
        }
    }
}

} // namespace cells_game
} // namespace kx
