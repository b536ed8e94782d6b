/*
 * Keeps the city's roads as segments that share connection points, beside the plain records held
 * by the city. A new end reuses the point on its cell or splits the segment covering it, and the
 * records are changed in the same steps. Removing a road ends in finish_edit, which merges
 * straight runs and writes the records afresh from the segments; add_road_segment does not call
 * it. The merge, loop and removal tests read the neighbours of the points, so a segment dropped
 * from roads_ is detached too.
 */
#include "cells_game/city_screen/CityRoadGraph.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/city_cell_position.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace kx {
namespace cells_game {

CityRoadGraph::CityRoadGraph(City& city) : city_(city) {}

// Points are shared and may outlive the segments, so each segment is detached before the list
// goes.
CityRoadGraph::~CityRoadGraph() {
    for (const Segment& segment : roads_) {
        segment->detach();
    }
}

// The city must have a grid by now. A cell outside it reads as 0, so callers can ask about the
// neighbours of a border cell without testing the bounds first; the 64-bit coordinates keep such a
// step from overflowing.
int32_t CityRoadGraph::cell_value(int64_t x, int64_t y) const {
    const CityMap& grid = *city_.grid();
    if (!grid.contains(x, y)) {
        return 0;
    }
    return grid.at(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

bool CityRoadGraph::is_road_cell(int64_t x, int64_t y) const { return cell_value(x, y) == CityMap::kRoad; }

CityRoadGraph::Point CityRoadGraph::new_point(const Cell& cell) const {
    return std::make_shared<RoadConnectionPoint>(city_cell_position(cell.x, cell.y));
}

// Finds points at segment ends only. For a cell in the middle of a segment the result is null, and
// road_covering takes over.
CityRoadGraph::Point CityRoadGraph::point_at(const Cell& cell) const {
    for (const Segment& segment : roads_) {
        if (segment->start_cell == cell) {
            return segment->start_point;
        }
        if (segment->end_cell == cell) {
            return segment->end_point;
        }
    }
    return nullptr;
}

// The box test is exact because a segment runs along one axis. It includes both ends, which is why
// connection_point_at looks for an existing point first.
CityRoadGraph::Segment CityRoadGraph::road_covering(const Cell& cell) const {
    for (const Segment& segment : roads_) {
        const Cell& a = segment->start_cell;
        const Cell& b = segment->end_cell;
        if (cell.x >= std::min(a.x, b.x) && cell.x <= std::max(a.x, b.x) && cell.y >= std::min(a.y, b.y) &&
            cell.y <= std::max(a.y, b.y)) {
            return segment;
        }
    }
    return nullptr;
}

bool CityRoadGraph::points_connected(const RoadConnectionPoint* a, const RoadConnectionPoint* b) const {
    return std::any_of(roads_.begin(), roads_.end(), [&](const Segment& segment) {
        const RoadConnectionPoint* start = segment->start_point.get();
        const RoadConnectionPoint* end = segment->end_point.get();
        return (start == a && end == b) || (start == b && end == a);
    });
}

CityRoadGraph::Point CityRoadGraph::connection_point_at(const Cell& cell, bool join) {
    // An existing point is returned as it is: joining applies to new points.
    if (Point found = point_at(cell)) {
        return found;
    }
    Point point = new_point(cell);
    if (Segment covering = road_covering(cell)) {
        const Cell start = covering->start_cell;
        const Cell end = covering->end_cell;
        // Splitting (2,5)-(8,5) at (5,5) adds (5,5)-(8,5) and shortens the old segment to
        // (2,5)-(5,5). The new half must take the old end point before set_end replaces it, or it
        // would begin and end on the same point.
        roads_.push_back(std::make_shared<Road>(point, covering->end_point, cell, end, covering->is_base));
        city_.move_road_end(start, end, cell);
        city_.add_road(cell, end, covering->is_base);
        covering->set_end(point, cell);
    }
    if (join) {
        const Cell sides[4] = {{cell.x, cell.y - 1}, {cell.x, cell.y + 1}, {cell.x - 1, cell.y}, {cell.x + 1, cell.y}};
        Point neighbours[4];
        for (int i = 0; i < 4; ++i) {
            neighbours[i] = point_at(sides[i]);
        }
        for (int i = 0; i < 4; ++i) {
            // A split may already have linked the point to a side cell. Splitting (2,5)-(4,5) at
            // (3,5) connects it to both ends, and without this test each link would be laid twice.
            if (neighbours[i] && !points_connected(point.get(), neighbours[i].get())) {
                city_.add_road(cell, sides[i], false);
                roads_.push_back(std::make_shared<Road>(point, neighbours[i], cell, sides[i], false));
            }
        }
    }
    return point;
}

void CityRoadGraph::add_road_segment(const Cell& start, const Cell& end, bool is_base, bool join) {
    // Both ends are settled before the segment is added, so any halves and joining links they
    // create come before it in the segments and in the records.
    Point a = connection_point_at(start, join);
    Point b = connection_point_at(end, join);
    auto segment = std::make_shared<Road>(a, b, start, end, is_base);
    city_.add_road(start, end, is_base);
    roads_.push_back(std::move(segment));
}

// The records are laid again in order, each end splitting the first segment
// over its cell, as `add_road_segment` without joining does. The segments are
// indexed by their end cells and by the cells they cover, so the rebuild is
// linear in the records. While it runs segment i and record i stay alike and
// segments only shrink, so an indexed segment that no longer ends on or covers
// a cell is dropped from that cell's list when met; the lists stay in segment
// order, and the first live entry is the one a scan of the segments would find.
void CityRoadGraph::rebuild_road_graph() {
    for (const Segment& segment : roads_) {
        segment->detach();
    }
    roads_.clear();
    // Entrance points belong to the graph being dropped and have to be added again after a
    // rebuild.
    entrances_.clear();
    // This must be a copy, because the city's own list is cleared and refilled while the records
    // are read.
    const std::vector<CityRoadRecord> records = city_.roads();
    city_.clear_road_records();
    roads_.reserve(records.size());

    const CityMap& grid = *city_.grid();
    const size_t cells = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height);
    // Per cell two queues of segment indices, ending here and covering here,
    // linked through one pool: entries are appended and dropped from the front only.
    constexpr uint32_t kNone = UINT32_MAX;
    struct Entry {
        uint32_t segment;
        uint32_t next;
    };
    struct Queue {
        uint32_t head = kNone;
        uint32_t tail = kNone;
    };
    std::vector<Entry> pool;
    // The reserve is an estimate. Queues refer to entries by index, so they stay valid if the pool
    // grows.
    pool.reserve(records.size() * 8);
    std::vector<Queue> ends(cells);
    std::vector<Queue> over(cells);
    // The loader keeps every record inside the grid; a cell outside has no queue.
    const auto queue = [&grid](std::vector<Queue>& queues, const Cell& cell) {
        return grid.contains(cell.x, cell.y)
                   ? &queues[static_cast<size_t>(cell.y) * static_cast<size_t>(grid.width) + static_cast<size_t>(cell.x)]
                   : nullptr;
    };
    rebuild_visits_ = 0;
    const auto append = [this, &pool](Queue& q, uint32_t segment) {
        ++rebuild_visits_;
        const auto at = static_cast<uint32_t>(pool.size());
        pool.push_back({segment, kNone});
        if (q.tail == kNone) q.head = at;
        else pool[q.tail].next = at;
        q.tail = at;
    };
    const auto first_live = [&](Queue& q, auto live) {
        while (q.head != kNone && (++rebuild_visits_, !live(*roads_[pool[q.head].segment]))) q.head = pool[q.head].next;
        // The tail is cleared together with the head, since append looks at the tail to decide
        // whether it starts a new queue.
        if (q.head == kNone) q.tail = kNone;
        return q.head == kNone ? kNone : pool[q.head].segment;
    };
    // Indexes the segment pushed last, so it has to run straight after the push. A segment of one
    // cell is entered once among the ends.
    const auto index_last = [&](const Cell& start, const Cell& end) {
        const auto last = static_cast<uint32_t>(roads_.size() - 1);
        if (Queue* q = queue(ends, start)) append(*q, last);
        if (end != start)
            if (Queue* q = queue(ends, end)) append(*q, last);
        for_each_rectangle_cell(start, end, [&](const Cell& cell) {
            if (Queue* q = queue(over, cell)) append(*q, last);
        });
    };
    const auto point_for = [&](const Cell& cell) -> Point {
        Queue* ending = queue(ends, cell);
        // A cell outside the grid gets a point of its own that is neither shared nor able to split
        // a segment.
        if (!ending) return new_point(cell);
        const auto ends_here = [&cell](const Road& road) { return road.start_cell == cell || road.end_cell == cell; };
        if (const uint32_t found = first_live(*ending, ends_here); found != kNone)
            return roads_[found]->start_cell == cell ? roads_[found]->start_point : roads_[found]->end_point;
        Point point = new_point(cell);
        const auto covers = [&cell](const Road& road) {
            const Cell& a = road.start_cell;
            const Cell& b = road.end_cell;
            return cell.x >= std::min(a.x, b.x) && cell.x <= std::max(a.x, b.x) && cell.y >= std::min(a.y, b.y) &&
                   cell.y <= std::max(a.y, b.y);
        };
        // The queue exists here, as the same bounds test has just passed for the ends.
        const uint32_t index = first_live(*queue(over, cell), covers);
        if (index == kNone) return point;
        // The shared pointer is copied because the push below may move the contents of roads_.
        const Segment split = roads_[index];
        const Cell end = split->end_cell;
        // Splitting segment 0, (0,0)-(6,0), at (2,0) appends (2,0)-(6,0) as segment 1 and leaves
        // (0,0)-(2,0) as segment 0. The two record calls mirror this so that both lists keep the
        // same indices. The old entries for segment 0 on cells 3 to 6 stay queued until a lookup
        // meets and drops them.
        roads_.push_back(std::make_shared<Road>(point, split->end_point, cell, end, split->is_base));
        city_.move_road_end_at(index, cell);
        city_.add_road(cell, end, split->is_base);
        split->set_end(point, cell);
        // No live segment ended here (the queue is empty), so the split one comes first.
        append(*ending, index);
        index_last(cell, end);
        return point;
    };
    for (const CityRoadRecord& record : records) {
        const Cell start(record.start_x, record.start_y);
        const Cell end(record.end_x, record.end_y);
        // Both lookups come before the push, so a record cannot meet its own segment.
        Point a = point_for(start);
        Point b = point_for(end);
        roads_.push_back(std::make_shared<Road>(a, b, start, end, record.is_base));
        city_.add_road(start, end, record.is_base);
        index_last(start, end);
    }
}

void CityRoadGraph::merge_collinear_roads(bool is_base) {
    // Candidates are gathered first because merging erases from roads_. An entrance is left out,
    // so its point survives even on a straight run.
    std::vector<Point> candidates;
    auto consider = [&](const Point& point) {
        if (point && point->neighbours.size() == 2 &&
            std::find(candidates.begin(), candidates.end(), point) == candidates.end() && !is_entrance(point.get())) {
            candidates.push_back(point);
        }
    };
    for (const Segment& segment : roads_) {
        if (segment->is_base == is_base) {
            consider(segment->start_point);
            consider(segment->end_point);
        }
    }
    // Segments are searched again for each joint, since an earlier merge may have changed them: a
    // run 0-1-2-3 becomes 0-2-3 and then 0-3.
    for (const Point& point : candidates) {
        Segment pair[2];
        int found = 0;
        for (const Segment& segment : roads_) {
            if (segment->is_base == is_base && (segment->start_point == point || segment->end_point == point)) {
                if (found < 2) {
                    pair[found] = segment;
                }
                ++found;
            }
        }
        // Where a base road meets one that is not, a single segment of the wanted kind is found
        // and the joint stays.
        if (found != 2) {
            continue;
        }
        Road& a = *pair[0];
        Road& b = *pair[1];
        const bool a_start_shared = a.start_point == b.start_point || a.start_point == b.end_point;
        const bool b_start_shared = b.start_point == a.start_point || b.start_point == a.end_point;
        // The far ends are copied before a is changed. Merging (0,0)-(3,0) with (7,0)-(3,0) finds
        // the far cells (0,0) and (7,0) whichever way each segment runs, and a becomes
        // (0,0)-(7,0).
        Point a_far = a_start_shared ? a.end_point : a.start_point;
        const Cell a_far_cell = a_start_shared ? a.end_cell : a.start_cell;
        Point b_far = b_start_shared ? b.end_point : b.start_point;
        const Cell b_far_cell = b_start_shared ? b.end_cell : b.start_cell;
        // Far cells that differ in both coordinates mean a corner, as with (0,0)-(3,0)-(3,4), and
        // a segment has to stay straight.
        if (a_far_cell.x != b_far_cell.x && a_far_cell.y != b_far_cell.y) {
            continue;
        }
        a.set_start(a_far, a_far_cell);
        a.set_end(b_far, b_far_cell);
        roads_.erase(std::find(roads_.begin(), roads_.end(), pair[1]));
        // The local pair still owns the segment after the erase.
        b.detach();
    }
}

void CityRoadGraph::store_roads() {
    city_.clear_road_records();
    // A damaged save's rebuild may hold more segments than a load takes back:
    // what a load would drop is dropped here, where the warning says so.
    const size_t cap = city_.road_record_cap();
    for (const Segment& segment : roads_) {
        if (city_.roads().size() >= cap) break;
        city_.add_road(segment->start_cell, segment->end_cell, segment->is_base);
    }
    if (roads_.size() > cap)
        report_city_warning("stored " + std::to_string(cap) + " of " + std::to_string(roads_.size()) +
                            " road segments, as many as a load takes");
}

void CityRoadGraph::finish_edit() {
    // Each kind is merged by itself, so a merged segment is wholly base or wholly not. Storing
    // comes last, so the records show the merged state.
    merge_collinear_roads(true);
    merge_collinear_roads(false);
    store_roads();
}

bool CityRoadGraph::is_base_road_end(const RoadConnectionPoint* point) const {
    return std::any_of(roads_.begin(), roads_.end(), [&](const Segment& segment) {
        return segment->is_base && (segment->start_point.get() == point || segment->end_point.get() == point);
    });
}

// Being listed here keeps a point from being merged away and from counting as a dead end in
// is_removable.
void CityRoadGraph::add_entrance_point(const Point& point) { entrances_.push_back(point); }

// One entry goes per call, so a point added twice has to be removed twice.
void CityRoadGraph::remove_entrance_point(const RoadConnectionPoint* point) {
    auto found = std::find_if(entrances_.begin(), entrances_.end(),
                              [&](const Point& entrance) { return entrance.get() == point; });
    if (found != entrances_.end()) {
        entrances_.erase(found);
    }
}

bool CityRoadGraph::is_entrance(const RoadConnectionPoint* point) const {
    return std::any_of(entrances_.begin(), entrances_.end(),
                       [&](const Point& entrance) { return entrance.get() == point; });
}

// The search it replaces walks simple paths from the point back to it and
// wants at least four steps, where a zero-length segment on a point counts as
// one extra step the first time the point is entered. Its answer is true
// exactly when the point shares a biconnected block of four or more points,
// or a block of three points one of which has such a self-loop, or when the
// point and one of its neighbours both have one.
bool CityRoadGraph::point_on_loop(const RoadConnectionPoint* root) const {
    if (!root) {
        return false;
    }
    std::unordered_map<const RoadConnectionPoint*, int32_t> index;
    std::vector<const RoadConnectionPoint*> nodes;
    auto index_of = [&](const RoadConnectionPoint* point) {
        auto inserted = index.emplace(point, static_cast<int32_t>(nodes.size()));
        if (inserted.second) {
            nodes.push_back(point);
        }
        return inserted.first->second;
    };
    auto has_self_loop = [](const RoadConnectionPoint* point) {
        return std::find(point->neighbours.begin(), point->neighbours.end(), point) != point->neighbours.end();
    };
    if (has_self_loop(root)) {
        for (const RoadConnectionPoint* neighbour : root->neighbours) {
            if (neighbour != root && has_self_loop(neighbour)) {
                return true;
            }
        }
    }

    // Iterative depth-first search from the root (Tarjan's blocks); only the
    // blocks closed at the root contain it.
    std::vector<int32_t> discovered;
    std::vector<int32_t> low;
    std::vector<const RoadConnectionPoint*> stack;
    struct Frame {
        int32_t node;
        int32_t parent;
        size_t next;
    };
    std::vector<Frame> frames;
    int32_t counter = 0;
    auto visit = [&](const RoadConnectionPoint* point, int32_t parent) {
        const size_t i = static_cast<size_t>(index_of(point));
        // The point may have just received its index, so both arrays grow to match before they are
        // written.
        discovered.resize(nodes.size(), -1);
        low.resize(nodes.size(), -1);
        discovered[i] = low[i] = counter++;
        stack.push_back(point);
        frames.push_back(Frame{static_cast<int32_t>(i), parent, 0});
    };
    visit(root, -1);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const RoadConnectionPoint* point = nodes[static_cast<size_t>(frame.node)];
        if (frame.next < point->neighbours.size()) {
            const RoadConnectionPoint* neighbour = point->neighbours[frame.next++];
            if (neighbour == point) {
                continue;
            }
            // The index is copied because visit pushes a frame, which may invalidate the reference
            // taken above.
            const int32_t parent = frame.node;
            auto known = index.find(neighbour);
            if (known == index.end()) {
                visit(neighbour, parent);
            } else if (known->second != frames.back().parent) {
                // A known neighbour other than the parent lowers the reach of this point. The way
                // straight back to the parent is left out, since otherwise any plain road would
                // look like a loop.
                low[static_cast<size_t>(parent)] =
                    std::min(low[static_cast<size_t>(parent)], discovered[static_cast<size_t>(known->second)]);
            }
            continue;
        }
        const int32_t child = frame.node;
        frames.pop_back();
        if (frames.empty()) {
            break;
        }
        const int32_t parent = frames.back().node;
        low[static_cast<size_t>(parent)] = std::min(low[static_cast<size_t>(parent)], low[static_cast<size_t>(child)]);
        // Nothing below the child reaches above the parent, so a block closes here. In a square
        // the search returns to the root with low 0 and closes a block of 4, which counts; a
        // triangle closes one of 3, which needs a self-loop as well.
        if (low[static_cast<size_t>(child)] >= discovered[static_cast<size_t>(parent)]) {
            // A block: the stack down to the child, plus the parent.
            std::vector<const RoadConnectionPoint*> block;
            const RoadConnectionPoint* child_point = nodes[static_cast<size_t>(child)];
            while (true) {
                const RoadConnectionPoint* top = stack.back();
                stack.pop_back();
                block.push_back(top);
                if (top == child_point) {
                    break;
                }
            }
            // The parent is added without being popped, as it may belong to further blocks.
            block.push_back(nodes[static_cast<size_t>(parent)]);
            // Index 0 is the root, visited first. Blocks closed elsewhere still had to come off
            // the stack, or their points would be counted in a block of the root.
            if (parent == 0) {
                if (block.size() >= 4) {
                    return true;
                }
                if (block.size() == 3 && std::any_of(block.begin(), block.end(), has_self_loop)) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::string CityRoadGraph::road_tile_key(int32_t x, int32_t y) const {
    // Each neighbouring road cell adds its own bit, so a road to the left and right gives "12", a
    // full crossing "15" and a lone cell "0".
    int32_t key = 0;
    key += is_road_cell(int64_t{x} - 1, y) ? 4 : 0;
    key += is_road_cell(int64_t{x} + 1, y) ? 8 : 0;
    key += is_road_cell(x, int64_t{y} - 1) ? 2 : 0;
    key += is_road_cell(x, int64_t{y} + 1) ? 1 : 0;
    return std::to_string(key);
}

uint32_t CityRoadGraph::start_road_mask(const Cell& cell) const {
    struct Direction {
        uint32_t bit;
        int32_t dx, dy;
    };
    static const Direction directions[4] = {{kDown, 0, 1}, {kUp, 0, -1}, {kLeft, -1, 0}, {kRight, 1, 0}};
    uint32_t mask = 0;
    for (const Direction& d : directions) {
        const int64_t x = int64_t{cell.x} + d.dx;
        const int64_t y = int64_t{cell.y} + d.dy;
        if (cell_value(x, y) != CityMap::kFreeLand) {
            continue;
        }
        // The side cells lie across the direction.
        const int64_t sx = d.dx == 0 ? 1 : 0;
        const int64_t sy = d.dy == 0 ? 1 : 0;
        // A direction is open when its next cell is free land with no road on either side, so a
        // new road does not run along an old one. Going down from (4,4), the next cell is (4,5)
        // and the sides are (3,5) and (5,5).
        if (!is_road_cell(x - sx, y - sy) && !is_road_cell(x + sx, y + sy)) {
            mask |= d.bit;
        }
    }
    return mask;
}

std::vector<std::pair<CityRoadGraph::Cell, uint32_t>> CityRoadGraph::start_road_cells(const Cell& exclusive) const {
    std::vector<std::pair<Cell, uint32_t>> cells;
    const CityMap& grid = *city_.grid();
    std::vector<bool> seen(grid.cells.size(), false);
    for (const CityRoadRecord& record : city_.roads()) {
        for_each_rectangle_cell(Cell(record.start_x, record.start_y), Cell(record.end_x, record.end_y),
                                [&](const Cell& cell) {
                                    if (!cell_allowed(cell, exclusive) || !grid.contains(cell.x, cell.y)) {
                                        return;
                                    }
                                    const size_t at = static_cast<size_t>(cell.x + cell.y * grid.width);
                                    if (seen[at]) {
                                        return;
                                    }
                                    // Records may share cells where roads meet. Marking before the
                                    // mask test means a cell is examined once, even when it offers
                                    // no direction.
                                    seen[at] = true;
                                    if (const uint32_t mask = start_road_mask(cell)) {
                                        cells.emplace_back(cell, mask);
                                    }
                                });
    }
    return cells;
}

std::vector<CityRoadGraph::EndCell> CityRoadGraph::end_road_cells(const Cell& start, uint32_t mask) const {
    struct Walk {
        uint32_t bit;
        int32_t dx, dy;
    };
    static const Walk walks[4] = {{kLeft, -1, 0}, {kUp, 0, -1}, {kRight, 1, 0}, {kDown, 0, 1}};
    const CityMap& grid = *city_.grid();
    std::vector<EndCell> cells;
    for (const Walk& walk : walks) {
        int64_t x = int64_t{start.x} + walk.dx;
        int64_t y = int64_t{start.y} + walk.dy;
        if (!(mask & walk.bit) || !grid.contains(x, y)) {
            continue;
        }
        const bool horizontal = walk.dy == 0;
        const int64_t sx = horizontal ? 0 : 1;
        const int64_t sy = horizontal ? 1 : 0;
        while (true) {
            const int32_t value = cell_value(x, y);
            if (value != CityMap::kFreeLand && value != CityMap::kRoad) {
                break;
            }
            // The cell is listed before the stop test, so a new road may end on a road or right
            // beside one. With free cells (3,2) and (4,2), a road at (5,2) and no roads alongside,
            // walking right from (2,2) lists all three and stops.
            cells.push_back(EndCell{Cell(static_cast<int32_t>(x), static_cast<int32_t>(y)), horizontal});
            if (value == CityMap::kRoad || is_road_cell(x - sx, y - sy) || is_road_cell(x + sx, y + sy) ||
                !grid.contains(x + walk.dx, y + walk.dy)) {
                break;
            }
            x += walk.dx;
            y += walk.dy;
        }
    }
    return cells;
}

bool CityRoadGraph::is_removable(const Road& segment) const {
    if (segment.is_base) {
        return false;
    }
    // An end with a single neighbour leads nowhere, so the segment can go without cutting off
    // anything beyond that end, unless the end is an entrance.
    auto dead_end = [&](const Point& point) {
        return point && point->neighbours.size() == 1 && !is_entrance(point.get());
    };
    if (dead_end(segment.start_point) || dead_end(segment.end_point)) {
        return true;
    }
    const int64_t length = std::abs(int64_t{segment.start_cell.x} - segment.end_cell.x) +
                           std::abs(int64_t{segment.start_cell.y} - segment.end_cell.y);
    // With a length below 2 no cell lies between the ends, as in (3,3)-(4,3).
    if (length < 2) {
        return false;
    }
    auto on_loop = [&](const Point& point) {
        // The cheap tests come first, so the graph search runs just for points with two neighbours
        // or at the end of a base road.
        return point && (point->neighbours.size() == 2 || is_base_road_end(point.get())) && point_on_loop(point.get());
    };
    return on_loop(segment.start_point) || on_loop(segment.end_point);
}

std::vector<CityRoadGraph::Cell> CityRoadGraph::removal_cells(const Road& segment) const {
    // An end where other segments still meet keeps its cell: removing (0,0)-(3,0) with a junction
    // at (3,0) clears x from 0 to 2. The counts include this segment, so ask before remove_road
    // detaches it.
    const bool keep_start = segment.start_point && segment.start_point->neighbours.size() >= 2;
    const bool keep_end = segment.end_point && segment.end_point->neighbours.size() >= 2;
    std::vector<Cell> cells;
    for_each_rectangle_cell(segment.start_cell, segment.end_cell, [&](const Cell& cell) {
        if ((keep_start && cell == segment.start_cell) || (keep_end && cell == segment.end_cell)) {
            return;
        }
        cells.push_back(cell);
    });
    return cells;
}

bool CityRoadGraph::remove_road(const Segment& segment) {
    // Segments are matched by identity, so one kept from before a rebuild is not found and the
    // answer is false.
    auto found = std::find(roads_.begin(), roads_.end(), segment);
    if (!segment || found == roads_.end()) {
        return false;
    }
    city_.remove_road(*segment);
    roads_.erase(found);
    segment->detach();
    // This has to follow the detach: losing a branch can leave a junction with two neighbours, and
    // the merge then joins the straight road through it.
    finish_edit();
    return true;
}

} // namespace cells_game
} // namespace kx
