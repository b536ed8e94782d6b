#include "RemoveEmCellsUtils.h"

#include <algorithm>

namespace kx {
namespace cells_game {

RemoveEmCellsUtils::RemoveEmCellsUtils()
    : BoardValues(kSize, kSize, -1), marks_(kSize * kSize, -1), queue_(kSize * kSize) {}

void RemoveEmCellsUtils::push_if_same(const Cell& cell, int32_t start_value) {
    const int32_t i = index_of(cell);
    if (values_[i] == start_value && marks_[i] != 0) {
        queue_[tail_] = cell;
        if (++tail_ == static_cast<int32_t>(queue_.size())) {
            tail_ = 0;
        }
        marks_[i] = 0;
        ++queued_;
    }
}

std::vector<RemoveEmCellsUtils::Cell> RemoveEmCellsUtils::group_at(const Cell& start) {
    std::vector<Cell> result;
    // Only the places of the last search carry a mark; clearing them is clearing all.
    for (int32_t k = 0; k < queued_; ++k) {
        marks_[index_of(queue_[k])] = -1;
    }
    tail_ = head_ = queued_ = 0;
    if (!contains(start) || value(start) < 1) {
        return result;
    }
    const int32_t v = value(start);
    const int32_t size = static_cast<int32_t>(queue_.size());
    push_if_same(start, v);
    while (head_ != tail_) {
        const Cell c = queue_[head_];
        if (++head_ == size) {
            head_ = 0;
        }
        if (c.y - 1 >= 0) push_if_same(Cell(c.x, c.y - 1), v);
        if (c.y + 1 < height_) push_if_same(Cell(c.x, c.y + 1), v);
        if (c.x - 1 >= 0) push_if_same(Cell(c.x - 1, c.y), v);
        if (c.x + 1 < width_) push_if_same(Cell(c.x + 1, c.y), v);
    }
    // Every queued place stays in the queue (it never holds more than the board), so
    // the group is the queue put in column order.
    result.assign(queue_.begin(), queue_.begin() + queued_);
    std::sort(result.begin(), result.end(),
              [](const Cell& a, const Cell& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return result;
}

int32_t RemoveEmCellsUtils::remaining_count() const {
    return static_cast<int32_t>(std::count_if(values_.begin(), values_.end(), [](int32_t v) { return v >= 0; }));
}

} // namespace cells_game
} // namespace kx
