#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace cells_game {

// A building that a level requires: at least count buildings of that kind at
// level or higher.
struct BuildingDependency {
    std::string name;
    int32_t level = 0;
    int32_t count = 1;
};

} // namespace cells_game
} // namespace kx
