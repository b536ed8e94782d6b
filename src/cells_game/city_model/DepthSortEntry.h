#pragma once

#include "kx/mathematics/Vector2.h"

#include <memory>

namespace kx {
namespace cells_game {

class BaseZOrderedControl;

// One item of the depth sort with the corners of its projected box.
struct DepthSortEntry {
    std::shared_ptr<BaseZOrderedControl> control;
    mathematics::Vector2f left;
    mathematics::Vector2f right;
    mathematics::Vector2f top;
    mathematics::Vector2f bottom;
    // The screen columns the item covers: its box's and every frame of its
    // picture's (the box is shrunk, so a building's walls reach past it).
    float drawn_left = 0.0f;
    float drawn_right = 0.0f;
};

} // namespace cells_game
} // namespace kx
