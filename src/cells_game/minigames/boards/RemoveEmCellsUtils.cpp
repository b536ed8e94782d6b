/*
 * Finds the group of equal, side-by-side balls around a cell with a breadth-first flood fill, and
 * counts what is left on the board. The marks and the queue are members reused by each search, so
 * two searches on one object must not overlap.
 */
#include "RemoveEmCellsUtils.h"

#include <algorithm>

namespace kx {
namespace cells_game {

RemoveEmCellsUtils::RemoveEmCellsUtils()
    : BoardValues(kSize, kSize, -1), marks_(kSize * kSize, -1), queue_(kSize * kSize) {}

void RemoveEmCellsUtils::push_if_same(const Cell& cell, int32_t start_value) {
    const int32_t i = index_of(cell);
    // Marking on entry, not on removal, lets a cell enter the queue only once, even when several
    // neighbours reach it.
    if (values_[i] == start_value && marks_[i] != 0) {
        queue_[tail_] = cell;
        tail_ = (tail_ + 1) % static_cast<int32_t>(queue_.size());
        marks_[i] = 0;
    }
}

std::vector<RemoveEmCellsUtils::Cell> RemoveEmCellsUtils::group_at(const Cell& start) {
    std::vector<Cell> result;
    tail_ = head_ = 0;
    std::fill(marks_.begin(), marks_.end(), -1);
    if (!contains(start) || value(start) < 1) {
        return result;
    }
    const int32_t v = value(start);
    const int32_t size = static_cast<int32_t>(queue_.size());
    push_if_same(start, v);
    // The first cell leaves before others enter, so a full board never fills the ring and equal
    // ends do mean empty.
    while (head_ != tail_) {
        const Cell c = queue_[head_];
        head_ = (head_ + 1) % size;
        if (c.y - 1 >= 0) push_if_same(Cell(c.x, c.y - 1), v);
        if (c.y + 1 < height_) push_if_same(Cell(c.x, c.y + 1), v);
        if (c.x - 1 >= 0) push_if_same(Cell(c.x - 1, c.y), v);
        if (c.x + 1 < width_) push_if_same(Cell(c.x + 1, c.y), v);
    }
    // Reading the marks gives column order, top down, whatever order the fill took. A lone ball
    // comes back as a group of one.
    for (int32_t x = 0; x < width_; ++x) {
        for (int32_t y = 0; y < height_; ++y) {
            if (marks_[x + y * width_] == 0) {
                result.emplace_back(x, y);
            }
        }
    }
    return result;
}

int32_t RemoveEmCellsUtils::remaining_count() const {
    return static_cast<int32_t>(std::count_if(values_.begin(), values_.end(), [](int32_t v) { return v >= 0; }));
}

} // namespace cells_game
} // namespace kx
