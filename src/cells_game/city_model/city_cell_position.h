#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>

namespace kx {
namespace cells_game {

// One cell's length along a grid axis, in screen units: the length of (44, 17).
extern const float kCityCellLength;

// The screen point of a cell's centre on the city's ground plane.
mathematics::Vector2f city_cell_position(int32_t x, int32_t y);

} // namespace cells_game
} // namespace kx
