#pragma once

#include <string>

namespace kx {
namespace cells_game {

// A particle emitter on a building.
struct BuildingParticle {
    std::string resource;
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace cells_game
} // namespace kx
