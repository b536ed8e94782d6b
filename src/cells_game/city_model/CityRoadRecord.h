#pragma once

#include <cstdint>

namespace kx {
namespace cells_game {

// An axis-aligned road between two end cells; it covers the rectangle they span.
struct CityRoadRecord {
    int32_t start_x = 0;
    int32_t start_y = 0;
    int32_t end_x = 0;
    int32_t end_y = 0;
    bool is_base = false;
};

} // namespace cells_game
} // namespace kx
