#pragma once

#include "kx/mathematics/Vector2.h"

#include <vector>

namespace kx {
namespace cells_game {

// A node of the road graph on one grid cell. Neighbours are listed once per
// road that joins them, in the order the roads linked them; they are not owned.
class RoadConnectionPoint {
public:
    RoadConnectionPoint() = default;
    explicit RoadConnectionPoint(const mathematics::Vector2f& screen_position_) : screen_position(screen_position_) {}
    virtual ~RoadConnectionPoint();

    RoadConnectionPoint(const RoadConnectionPoint&) = delete;
    RoadConnectionPoint& operator=(const RoadConnectionPoint&) = delete;

    // Removes the first occurrence of the point; nothing when it is absent.
    void remove_neighbour(const RoadConnectionPoint* point);

    mathematics::Vector2f screen_position;
    std::vector<RoadConnectionPoint*> neighbours;
};

} // namespace cells_game
} // namespace kx
