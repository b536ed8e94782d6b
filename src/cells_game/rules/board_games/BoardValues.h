#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {
namespace cells_game {

// One integer per cell of a rectangular board, (0, 0) at the top left and the
// index of (x, y) x + y * width; the board models read and write it directly.
class BoardValues {
public:
    using Cell = mathematics::Vector2l;

    BoardValues(int32_t width, int32_t height, int32_t fill)
        : values_(static_cast<std::size_t>(width * height), fill), width_(width), height_(height) {}

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool contains(const Cell& c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
    int32_t index_of(const Cell& c) const { return c.x + c.y * width_; }
    int32_t value(const Cell& c) const { return values_[index_of(c)]; }
    void set_value(const Cell& c, int32_t v) { values_[index_of(c)] = v; }
    const std::vector<int32_t>& values() const { return values_; }

protected:
    std::vector<int32_t> values_;
    int32_t width_;
    int32_t height_;
};

} // namespace cells_game
} // namespace kx
