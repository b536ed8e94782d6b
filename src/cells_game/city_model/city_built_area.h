#pragma once

#include "kx/mathematics/Vector2.h"

#include <memory>
#include <vector>

namespace kx {
namespace cells_game {

class Building;
class City;
class Road;
struct CityRoadRecord;

// Grows the box by the built area of a city as laid out: every building's
// picture as drawn and every road the player laid, in ground coordinates.
// The city, when given, tells the map's own roads from the player's.
void grow_built_area_box(mathematics::Vector2f& box_min, mathematics::Vector2f& box_max,
                         const std::vector<std::shared_ptr<Building>>& buildings,
                         const std::vector<std::shared_ptr<Road>>& roads, const City* city);

// Where the buildings gather: the mean of the middles of their pictures as
// drawn; the fallback when none is drawn.
mathematics::Vector2f built_area_heart(const std::vector<std::shared_ptr<Building>>& buildings,
                                       const mathematics::Vector2f& fallback);

// Where most buildings stand: on each axis the median of the middles of their
// pictures as drawn, which a lone building far off does not pull aside; the
// fallback when none is drawn.
mathematics::Vector2f built_area_median(const std::vector<std::shared_ptr<Building>>& buildings,
                                        const mathematics::Vector2f& fallback);

// Grows the box by one building's picture as drawn.
void grow_building_box(mathematics::Vector2f& box_min, mathematics::Vector2f& box_max, const Building& building);

// Grows the box by the place of a chapter's festival: its roads' cells (trade
// or festival roads) and the drummers and fireworks standing on them.
void grow_festival_box(mathematics::Vector2f& box_min, mathematics::Vector2f& box_max,
                       const std::vector<CityRoadRecord>& roads);

} // namespace cells_game
} // namespace kx
