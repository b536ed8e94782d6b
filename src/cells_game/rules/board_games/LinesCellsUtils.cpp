/*
 * Answers questions about a board of coloured balls: free cells, lines through a cell, a shortest
 * path and a random free cell. The path search floods outwards from the start, writing distances,
 * and then walks back from the target along falling ones. Its distance table and queue are members
 * sized once for the board and overwritten by each search, so one board cannot serve two searches
 * at once.
 */
#include "LinesCellsUtils.h"

#include <algorithm>
#include <limits>

namespace kx {
namespace cells_game {

namespace {
// Larger than any distance on the board, so the single comparison in visit also covers cells not
// reached yet.
constexpr int32_t kUnvisited = std::numeric_limits<int32_t>::max();
}

LinesCellsUtils::LinesCellsUtils(int32_t width, int32_t height)
    : BoardValues(width, height, 0), distances_(static_cast<size_t>(width * height), -1),
      queue_(static_cast<size_t>(width * height)) {}

int32_t LinesCellsUtils::free_count() const {
    int32_t n = 0;
    for (int32_t v : values_) {
        n += v < 1 ? 1 : 0;
    }
    return n;
}

// The starting cell is not counted, which is why lines_through adds 1 to the two runs.
int32_t LinesCellsUtils::run(const Cell& cell, int32_t dx, int32_t dy, int32_t v) const {
    int32_t k = 0;
    Cell c(cell.x + dx, cell.y + dy);
    while (contains(c) && value(c) == v) {
        ++k;
        c = Cell(c.x + dx, c.y + dy);
    }
    return k;
}

std::vector<LinesCellsUtils::Cell> LinesCellsUtils::lines_through(const Cell& cell, int32_t min_length) const {
    std::vector<Cell> result;
    if (!contains(cell)) {
        return result;
    }
    const int32_t v = value(cell);
    if (v < 1) {
        return result;
    }
    // Each line as its two directions, in the order the result lists them.
    static const int32_t kLines[4][4] = {{-1, 0, 1, 0}, {0, -1, 0, 1}, {-1, -1, 1, 1}, {1, -1, -1, 1}};
    for (const auto& line : kLines) {
        const int32_t a = run(cell, line[0], line[1], v);
        const int32_t b = run(cell, line[2], line[3], v);
        // With a minimum of 5, runs of 2 and 2 qualify, as 2 + 2 + 1 = 5.
        if (a + b + 1 < min_length) {
            continue;
        }
        for (int32_t k = 1; k <= a; ++k) {
            result.emplace_back(cell.x + line[0] * k, cell.y + line[1] * k);
        }
        for (int32_t k = 1; k <= b; ++k) {
            result.emplace_back(cell.x + line[2] * k, cell.y + line[3] * k);
        }
    }
    // The cell is added once after all directions, so crossing lines do not count it twice.
    if (!result.empty()) {
        result.push_back(cell);
    }
    return result;
}

std::vector<LinesCellsUtils::Cell> LinesCellsUtils::find_path(const Cell& from, const Cell& to) {
    std::vector<Cell> result;
    if (!contains(from) || !contains(to)) {
        return result;
    }
    std::fill(distances_.begin(), distances_.end(), kUnvisited);
    const int32_t size = static_cast<int32_t>(queue_.size());
    // The queue is a ring with a slot per cell. A cell enters at most once and the start leaves
    // before its neighbours enter, so on a board of several cells the ring never fills up, and
    // head equal to tail means empty.
    tail_ = head_ = 0;
    distances_[index_of(from)] = 0;
    queue_[tail_] = from;
    if (++tail_ == size) {
        tail_ = 0;
    }
    auto visit = [&](const Cell& n, int32_t d) {
        const int32_t i = index_of(n);
        // Cells are reached in order of distance, so the first value written is the shortest. A
        // target holding a ball is never entered and stays unvisited.
        if (distances_[i] > d && values_[i] < 1) {
            distances_[i] = d;
            queue_[tail_] = n;
            if (++tail_ == size) {
                tail_ = 0;
            }
        }
    };
    while (head_ != tail_) {
        const Cell c = queue_[head_];
        if (++head_ == size) {
            head_ = 0;
        }
        if (c == to) {
            break;
        }
        const int32_t d = distances_[index_of(c)] + 1;
        if (c.y - 1 >= 0) visit(Cell(c.x, c.y - 1), d);
        if (c.y + 1 < height_) visit(Cell(c.x, c.y + 1), d);
        if (c.x - 1 >= 0) visit(Cell(c.x - 1, c.y), d);
        if (c.x + 1 < width_) visit(Cell(c.x + 1, c.y), d);
    }
    const int32_t target = distances_[index_of(to)];
    if (target == kUnvisited) {
        return result;
    }
    result.reserve(static_cast<size_t>(target) + 1);
    Cell c = to;
    while (distances_[index_of(c)] > 0) {
        result.push_back(c);
        const int32_t d = distances_[index_of(c)];
        if (d == 1) {
            break;
        }
        // Unvisited cells hold the maximum and so never pass as closer. Each reached cell has a
        // neighbour one step nearer the start, so when the first three fail it must be the right
        // one, which needs no test.
        auto closer = [&](const Cell& n) { return contains(n) && distances_[index_of(n)] < d; };
        if (closer(Cell(c.x, c.y - 1))) {
            c = Cell(c.x, c.y - 1);
        } else if (closer(Cell(c.x, c.y + 1))) {
            c = Cell(c.x, c.y + 1);
        } else if (closer(Cell(c.x - 1, c.y))) {
            c = Cell(c.x - 1, c.y);
        } else {
            c = Cell(c.x + 1, c.y);
        }
    }
    result.push_back(from);
    return result;
}

LinesCellsUtils::Cell LinesCellsUtils::random_free_cell(RandomSource& random) const {
    std::vector<int32_t> free;
    for (int32_t i = 0; i < static_cast<int32_t>(values_.size()); ++i) {
        if (values_[i] < 1) {
            free.push_back(i);
        }
    }
    if (free.empty()) {
        return Cell(-1, -1);
    }
    // The draw picks among the free cells, listed row by row. On a board 9 wide, index 13 is the
    // cell (4, 1).
    const int32_t i = free[static_cast<size_t>(random.next()) % free.size()];
    return Cell(i % width_, i / width_);
}

} // namespace cells_game
} // namespace kx
