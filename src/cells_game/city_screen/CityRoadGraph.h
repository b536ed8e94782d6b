#pragma once

#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class City;

// The city's roads as a graph of straight segments joined at connection
// points. The segment list is kept in the order of the City's road records,
// which every edit writes back, so a saved city rebuilds the same graph.
class CityRoadGraph {
public:
    using Cell = mathematics::Vector2l;
    using Point = std::shared_ptr<RoadConnectionPoint>;
    using Segment = std::shared_ptr<Road>;

    // Direction bits of a start cell: where a new road may leave it.
    static constexpr uint32_t kDown = 1;
    static constexpr uint32_t kUp = 2;
    static constexpr uint32_t kLeft = 4;
    static constexpr uint32_t kRight = 8;

    struct EndCell {
        Cell cell;
        bool horizontal = false;
    };

    explicit CityRoadGraph(City& city);
    ~CityRoadGraph();

    CityRoadGraph(const CityRoadGraph&) = delete;
    CityRoadGraph& operator=(const CityRoadGraph&) = delete;

    Point point_at(const Cell& cell) const;
    Segment road_covering(const Cell& cell) const;
    bool points_connected(const RoadConnectionPoint* a, const RoadConnectionPoint* b) const;
    // May split the segment covering the cell and, with join, link the new
    // point to the points on the four neighbour cells.
    Point connection_point_at(const Cell& cell, bool join);
    void add_road_segment(const Cell& start, const Cell& end, bool is_base, bool join);
    // Forgets segments and entrances and rebuilds the segments from the City's records.
    void rebuild_road_graph();
    void merge_collinear_roads(bool is_base);
    void store_roads();
    // What ends every edit: both merges, then the records are written back.
    void finish_edit();
    bool is_base_road_end(const RoadConnectionPoint* point) const;

    void add_entrance_point(const Point& point);
    void remove_entrance_point(const RoadConnectionPoint* point);
    bool is_entrance(const RoadConnectionPoint* point) const;

    // True when the point lies on a closed walk of at least four steps that
    // visits no point twice; linear in the size of the graph.
    bool point_on_loop(const RoadConnectionPoint* point) const;

    // "0".."15": 4 road on the left, 8 right, 2 above, 1 below.
    std::string road_tile_key(int32_t x, int32_t y) const;
    bool is_road_cell(int64_t x, int64_t y) const;

    // Laying: the directions a new road may take from a road cell, the cells
    // offered as starts (one per cell, in record order), and the end cells of
    // the walks from a start.
    uint32_t start_road_mask(const Cell& cell) const;
    std::vector<std::pair<Cell, uint32_t>> start_road_cells(const Cell& exclusive) const;
    std::vector<EndCell> end_road_cells(const Cell& start, uint32_t mask) const;

    // Removal: base roads never; dead ends and segments on a loop.
    bool is_removable(const Road& segment) const;
    // The cells a removal would free.
    std::vector<Cell> removal_cells(const Road& segment) const;
    // Removes a listed segment and finishes the edit; false (nothing done)
    // for a segment no longer listed.
    bool remove_road(const Segment& segment);

    const std::vector<Segment>& roads() const { return roads_; }
    // The segments the last rebuild looked at or indexed, each time it did.
    size_t last_rebuild_visits() const { return rebuild_visits_; }
    const std::vector<Point>& entrances() const { return entrances_; }

    // An exclusive cell with a coordinate below 0 allows every cell.
    static bool cell_allowed(const Cell& cell, const Cell& exclusive) {
        return exclusive.x < 0 || exclusive.y < 0 || cell == exclusive;
    }

private:
    Point new_point(const Cell& cell) const;
    int32_t cell_value(int64_t x, int64_t y) const;

    City& city_;
    std::vector<Segment> roads_;
    std::vector<Point> entrances_;
    size_t rebuild_visits_ = 0;
};

// Visits the cells of the rectangle between two cells: x outer, y inner, both ascending.
template <typename Fn>
void for_each_rectangle_cell(const mathematics::Vector2l& a, const mathematics::Vector2l& b, Fn fn) {
    const int32_t left = a.x < b.x ? a.x : b.x;
    const int32_t right = a.x < b.x ? b.x : a.x;
    const int32_t top = a.y < b.y ? a.y : b.y;
    const int32_t bottom = a.y < b.y ? b.y : a.y;
    for (int64_t x = left; x <= right; ++x) {
        for (int64_t y = top; y <= bottom; ++y) {
            fn(mathematics::Vector2l(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        }
    }
}

} // namespace cells_game
} // namespace kx
