#pragma once

#include "CellsContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {
namespace cells_game {

// A cell with its number of neighbour steps from a centre.
struct RingCell {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t ring = 0;
};

// Up to six neighbours of (x, y), always in the order every search walks them:
// above, below, left, right, then the two diagonals on the side the column leans to.
inline int32_t hex_neighbours(int32_t x, int32_t y, int32_t width, int32_t height, Vector2l out[6]) {
    const int32_t dy = (x & 1) != 0 ? -1 : 1;
    const Vector2l candidates[6] = {Vector2l(x, y - 1), Vector2l(x, y + 1),      Vector2l(x - 1, y),
                                    Vector2l(x + 1, y), Vector2l(x - 1, y + dy), Vector2l(x + 1, y + dy)};
    int32_t count = 0;
    for (const Vector2l& c : candidates) {
        if (c.x >= 0 && c.y >= 0 && c.x < width && c.y < height) {
            out[count++] = c;
        }
    }
    return count;
}

// Every search of the level on its board; its work arrays are kept between searches,
// so paths and groups allocate nothing.
class CellsPathFinder {
public:
    explicit CellsPathFinder(std::shared_ptr<CellsContainer> board);

    // Shortest path through free cells; on success result() runs from `to` back to `from`.
    bool find_path(const Vector2l& from, const Vector2l& to);
    // result() = every cell reachable from `cell` through equal cells, column by column.
    void find_group(const Vector2l& cell);
    // Appends the cells whose ring distance from the centre is below the radius, nearest first.
    void cells_within(const Vector2l& centre, std::vector<RingCell>& out, uint32_t radius);
    void neighbours_matching(const Vector2l& cell, std::vector<Vector2l>& out, int32_t type, int32_t colour) const;
    // Simple cells (not frozen) of a colour other than the two fixed ones.
    void movable_neighbours(std::vector<Vector2l>& out, const Vector2l& cell) const;

    const std::vector<Vector2l>& result() const { return result_; }
    const std::shared_ptr<CellsContainer>& board() const { return board_; }

private:
    std::shared_ptr<CellsContainer> board_;
    int32_t width_;
    int32_t height_;
    std::vector<Vector2l> result_;
    std::vector<Vector2l> queue_;
    std::vector<int32_t> marks_;
};

} // namespace cells_game
} // namespace kx
