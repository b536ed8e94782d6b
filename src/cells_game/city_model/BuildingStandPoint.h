#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace cells_game {

// A place beside a building where a special walker may stand.
struct BuildingStandPoint {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    float ox = 0.0f;
    float oy = 0.0f;
    int32_t weight = 100;
    bool is_pair = false;
    int32_t orientation = -1; // -1: not fixed
    float radius = 0.0f;
};

} // namespace cells_game
} // namespace kx
