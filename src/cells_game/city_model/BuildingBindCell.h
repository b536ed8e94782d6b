#pragma once

#include <cstdint>

namespace kx {
namespace cells_game {

// A neighbouring cell, offset from the building's cell, that must hold a grid value.
struct BuildingBindCell {
    int32_t x = 0;
    int32_t y = 0;
    int32_t cell = 4;
};

} // namespace cells_game
} // namespace kx
