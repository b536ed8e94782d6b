#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace kx {
namespace cells_game {

// One placed building; shared by the city and its view.
struct BuildingState {
    explicit BuildingState(std::string name_ = std::string()) : name(std::move(name_)) {}

    std::string name;
    int32_t level = 0;
    int32_t orientation = 0;
    int32_t step_index = 0;
    int32_t active_bonuses_count = 0;
    int32_t x = 0;
    int32_t y = 0;
};

} // namespace cells_game
} // namespace kx
