/*
 * Erases a single entry, so two points joined by two roads stay neighbours after one of the roads
 * goes.
 */
#include "cells_game/city_model/RoadConnectionPoint.h"

#include <algorithm>

namespace kx {
namespace cells_game {

RoadConnectionPoint::~RoadConnectionPoint() = default;

void RoadConnectionPoint::remove_neighbour(const RoadConnectionPoint* point) {
    auto found = std::find(neighbours.begin(), neighbours.end(), point);
    if (found != neighbours.end()) {
        neighbours.erase(found);
    }
}

} // namespace cells_game
} // namespace kx
