#pragma once

#include "cells_game/city_model/BuildingDescription.h"

#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// The city's entry for one building kind.
struct BuildingDescriptionEntry {
    std::shared_ptr<BuildingDescription> description;
    std::string name;
    std::string group;
};

} // namespace cells_game
} // namespace kx
