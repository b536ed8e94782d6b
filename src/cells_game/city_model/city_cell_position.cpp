/*
 * Projects grid cells onto the screen linearly: a step in x moves by (44, 17) and a step in y by
 * (-44, 17).
 */
#include "cells_game/city_model/city_cell_position.h"

#include <cmath>

namespace kx {
namespace cells_game {

// 44 * 44 + 17 * 17 = 1936 + 289 = 2225.
const float kCityCellLength = std::sqrt(2225.0f);

mathematics::Vector2f city_cell_position(int32_t x, int32_t y) {
    float sx = static_cast<float>(x) * 44.0f + 819.0f;
    sx += static_cast<float>(y) * -44.0f;
    float sy = static_cast<float>(x) * 17.0f - 280.0f;
    sy += static_cast<float>(y) * 17.0f;
    return {sx, sy};
}

} // namespace cells_game
} // namespace kx
