#pragma once

#include "BoardValues.h"
#include "cells_game/rules/cells_level/RandomSource.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace cells_game {

// The Lines board: 0 is an empty cell, 1.. a ball of that colour (anything below 1
// counts as empty). The work areas of the path search are kept between calls, so a
// hover allocates nothing but its answer.
class LinesCellsUtils : public BoardValues {
public:
    LinesCellsUtils(int32_t width, int32_t height);

    int32_t free_count() const;

    // Every straight line of at least min_length equal balls through the cell: per
    // line its two runs nearest first (horizontal, vertical, falling, rising), then
    // the cell itself once. Empty when no line qualifies or the cell is empty.
    std::vector<Cell> lines_through(const Cell& cell, int32_t min_length) const;
    // A shortest orthogonal path through empty cells, target first and start last;
    // the start's own value is never tested. Empty when the target is unreachable.
    std::vector<Cell> find_path(const Cell& from, const Cell& to);
    // One random draw when a free cell exists; (-1, -1) on a full board.
    Cell random_free_cell(RandomSource& random) const;

private:
    int32_t run(const Cell& cell, int32_t dx, int32_t dy, int32_t v) const;

    std::vector<int32_t> distances_;
    std::vector<Cell> queue_;
    int32_t tail_ = 0;
    int32_t head_ = 0;
};

} // namespace cells_game
} // namespace kx
