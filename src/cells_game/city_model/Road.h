#pragma once

#include "cells_game/city_model/RoadConnectionPoint.h"
#include "kx/mathematics/Vector2.h"

#include <memory>

namespace kx {
namespace cells_game {

// An axis-aligned road between two connection points. While both points are
// set, each lists the other once for this road.
class Road {
public:
    using Point = std::shared_ptr<RoadConnectionPoint>;

    // Links the points when both are set.
    Road(Point start, Point end, const mathematics::Vector2l& start_cell, const mathematics::Vector2l& end_cell,
         bool is_base);
    ~Road();

    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    void set_start(Point point, const mathematics::Vector2l& cell);
    void set_end(Point point, const mathematics::Vector2l& cell);
    // Both ends to no point at (0, 0); the road then links nothing.
    void detach();

    Point start_point;
    Point end_point;
    mathematics::Vector2l start_cell;
    mathematics::Vector2l end_cell;
    bool is_base = false;

private:
    void link();
    void unlink();
};

} // namespace cells_game
} // namespace kx
