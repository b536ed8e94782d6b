#pragma once

#include "cells_game/city_model/CityMap.h"

#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// A freshly read city grid (type 4003) of the process-wide resource manager:
// cached grids are dropped first, so every call reads the file again and the
// caller owns an untouched grid. Empty when no context serves the type.
std::shared_ptr<CityMap> get_city_map(const std::string& name);

} // namespace cells_game
} // namespace kx
