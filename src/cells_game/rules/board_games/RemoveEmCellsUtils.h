#pragma once

#include "BoardValues.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace cells_game {

// The grid of the group-removing games: -1 is an empty place, 1.. a colour. Groups
// are found by a flood fill whose work areas are kept between calls.
class RemoveEmCellsUtils : public BoardValues {
public:
    static constexpr int32_t kSize = 12;

    RemoveEmCellsUtils();


    // The edge-connected cells equal to the start, column by column; empty when the
    // start holds no colour.
    std::vector<Cell> group_at(const Cell& start);
    int32_t remaining_count() const;

private:
    void push_if_same(const Cell& cell, int32_t start_value);

    std::vector<int32_t> marks_;
    std::vector<Cell> queue_;
    int32_t tail_ = 0;
    int32_t head_ = 0;
    int32_t queued_ = 0;
};

} // namespace cells_game
} // namespace kx
