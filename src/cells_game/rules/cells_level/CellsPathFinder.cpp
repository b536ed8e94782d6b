/*
 * Runs breadth-first searches over the hex board on one flat array of marks, indexed x + y *
 * width. Every search that uses the marks refills them first, because a mark is a distance in one
 * search, group membership in another and "already listed" in the third. Paths and groups are left
 * in result_, which the next find_path or find_group overwrites, so a caller that needs a result
 * for longer must copy it. The neighbour queries only read the board and append to the caller's
 * list.
 */
#include "CellsPathFinder.h"

#include <algorithm>
#include <utility>

namespace kx {
namespace cells_game {

namespace {
// Larger than any real distance, so the single test d < mark also serves as "not visited yet".
constexpr int32_t unreached = 0x7fffffff;
}

// Width and height are read once here and the arrays sized from them, so the board must keep its
// size as long as the finder is used.
CellsPathFinder::CellsPathFinder(std::shared_ptr<CellsContainer> board)
    : board_(std::move(board)), width_(board_->width()), height_(board_->height()) {
    const size_t size = static_cast<size_t>(width_ * height_);
    marks_.assign(size, 0);
    // One slot per cell is enough for the ring queue: a cell enters at most once per search, and
    // the start leaves before its neighbours enter, so head == tail can only mean empty.
    queue_.assign(size, Vector2l());
    result_.reserve(size);
}

// The start cell is marked without being tested, so a path can begin on an occupied cell such as a
// temple, while each further cell, the target included, must be empty and unblocked. When from
// equals to the result is that one cell and the answer is true. Both cells must lie on the board.
bool CellsPathFinder::find_path(const Vector2l& from, const Vector2l& to) {
    std::fill(marks_.begin(), marks_.end(), unreached);
    result_.clear();
    const int32_t size = width_ * height_;
    const std::vector<CellRecord>& cells = board_->cells();
    int32_t head = 0;
    int32_t tail = 0;
    marks_[static_cast<size_t>(from.x + from.y * width_)] = 0;
    queue_[static_cast<size_t>(tail)] = from;
    tail = (tail + 1) % size;
    Vector2l near[6];
    while (head != tail) {
        const Vector2l c = queue_[static_cast<size_t>(head)];
        head = (head + 1) % size;
        if (c == to) {
            break;
        }
        const int32_t d = marks_[static_cast<size_t>(c.x + c.y * width_)] + 1;
        const int32_t n = hex_neighbours(c.x, c.y, width_, height_, near);
        for (int32_t i = 0; i < n; ++i) {
            const size_t index = static_cast<size_t>(near[i].x + near[i].y * width_);
            const CellRecord& r = cells[index];
            // Cells leave the queue in order of distance, so the first mark a cell gets is its
            // shortest and it is queued once.
            if (d < marks_[index] && r.type == cell_type::empty && r.blocked == 0) {
                marks_[index] = d;
                queue_[static_cast<size_t>(tail)] = near[i];
                tail = (tail + 1) % size;
            }
        }
    }
    int32_t k = marks_[static_cast<size_t>(to.x + to.y * width_)];
    if (k == unreached) {
        return false;
    }
    Vector2l current = to;
    // Walks downhill from the target. With k = 3 it stores the target, then a neighbour marked 2,
    // then one marked 1, and the start is added after the loop: four cells for three steps.
    while (k >= 1) {
        result_.push_back(current);
        if (k == 1) {
            break;
        }
        const int32_t n = hex_neighbours(current.x, current.y, width_, height_, near);
        for (int32_t i = 0; i < n; ++i) {
            if (marks_[static_cast<size_t>(near[i].x + near[i].y * width_)] < k) {
                current = near[i];
                break;
            }
        }
        --k;
    }
    result_.push_back(from);
    return true;
}

// Simple and frozen cells of one colour form a group together, but only with the same blocked
// value, so a group never spans a closed gate and the open board. Any other start cell leaves the
// result empty.
void CellsPathFinder::find_group(const Vector2l& cell) {
    result_.clear();
    std::fill(marks_.begin(), marks_.end(), -1);
    const std::vector<CellRecord>& cells = board_->cells();
    const CellRecord start = cells[static_cast<size_t>(cell.x + cell.y * width_)];
    if (!is_simple_or_frozen(start.type)) {
        return;
    }
    const int32_t size = width_ * height_;
    int32_t head = 0;
    int32_t tail = 0;
    queue_[static_cast<size_t>(tail)] = cell;
    tail = (tail + 1) % size;
    marks_[static_cast<size_t>(cell.x + cell.y * width_)] = 0;
    Vector2l near[6];
    while (head != tail) {
        const Vector2l c = queue_[static_cast<size_t>(head)];
        head = (head + 1) % size;
        const int32_t n = hex_neighbours(c.x, c.y, width_, height_, near);
        for (int32_t i = 0; i < n; ++i) {
            const size_t index = static_cast<size_t>(near[i].x + near[i].y * width_);
            const CellRecord& r = cells[index];
            if (marks_[index] != 0 && is_simple_or_frozen(r.type) && r.colour == start.colour &&
                r.blocked == start.blocked) {
                marks_[index] = 0;
                queue_[static_cast<size_t>(tail)] = near[i];
                tail = (tail + 1) % size;
            }
        }
    }
    // The scan makes the order independent of the start cell. Code that draws random indices into
    // the group relies on that order to repeat the same picks.
    for (int32_t x = 0; x < width_; ++x) {
        for (int32_t y = 0; y < height_; ++y) {
            if (marks_[static_cast<size_t>(x + y * width_)] == 0) {
                result_.emplace_back(x, y);
            }
        }
    }
}

// The output list doubles as the search queue: entries already in it are expanded too, from the
// ring they carry. The centre must be on the board, since add indexes the marks without a range
// check.
void CellsPathFinder::cells_within(const Vector2l& centre, std::vector<RingCell>& out, uint32_t radius) {
    // Marks stand for "already listed"; they hold what a search of the whole list would find.
    std::fill(marks_.begin(), marks_.end(), 0);
    for (const RingCell& e : out) {
        if (e.x >= 0 && e.y >= 0 && e.x < width_ && e.y < height_) {
            marks_[static_cast<size_t>(e.x + e.y * width_)] = 1;
        }
    }
    auto add = [&](int32_t x, int32_t y, uint32_t ring) {
        size_t index = static_cast<size_t>(x + y * width_);
        // Radius 3 lists rings 0, 1 and 2, at most 1 + 6 + 12 = 19 cells; radius 0 adds nothing.
        if (ring < radius && marks_[index] == 0) {
            marks_[index] = 1;
            out.push_back(RingCell{x, y, ring});
        }
    };
    add(centre.x, centre.y, 0);
    Vector2l near[6];
    for (size_t i = 0; i < out.size(); ++i) {
        // A copy, because add may grow the list and move its elements.
        const RingCell e = out[i];
        const int32_t n = hex_neighbours(e.x, e.y, width_, height_, near);
        for (int32_t k = 0; k < n; ++k) {
            add(near[k].x, near[k].y, e.ring + 1);
        }
    }
}

// Appends without clearing, so callers empty the list themselves when they want one cell's
// neighbours only.
void CellsPathFinder::neighbours_matching(const Vector2l& cell, std::vector<Vector2l>& out, int32_t type,
                                          int32_t colour) const {
    Vector2l near[6];
    const int32_t n = hex_neighbours(cell.x, cell.y, width_, height_, near);
    for (int32_t i = 0; i < n; ++i) {
        if (board_->matches(type, near[i].x, near[i].y, colour)) {
            out.push_back(near[i]);
        }
    }
}

void CellsPathFinder::movable_neighbours(std::vector<Vector2l>& out, const Vector2l& cell) const {
    Vector2l near[6];
    const int32_t n = hex_neighbours(cell.x, cell.y, width_, height_, near);
    for (int32_t i = 0; i < n; ++i) {
        if (board_->at(near[i]).type == cell_type::simple && !board_->is_fixed_colour(near[i])) {
            out.push_back(near[i]);
        }
    }
}

} // namespace cells_game
} // namespace kx
