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
};

} // namespace cells_game
} // namespace kx
