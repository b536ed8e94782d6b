#pragma once

#include "RandomSource.h"
#include "kx/mathematics/Vector2.h"
#include "kx/system_tools/type_id.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {
namespace cells_game {

using kx::mathematics::Vector2l;

// Cell types of the board.
namespace cell_type {
constexpr int32_t no_cell = -1;
constexpr int32_t empty = 0;
constexpr int32_t simple = 1;
constexpr int32_t frozen = 2;
constexpr int32_t stone = 3;
constexpr int32_t coin = 4;
constexpr int32_t temple = 5;
constexpr int32_t field_bonus = 6;
constexpr int32_t pickup = 7;
} // namespace cell_type

struct CellRecord {
    int32_t type = 0;
    int32_t colour = 0;
    int32_t blocked = 0; // 0 open, 1..4 the gate group holding the cell shut

    friend bool operator==(const CellRecord& a, const CellRecord& b) {
        return a.type == b.type && a.colour == b.colour && a.blocked == b.blocked;
    }
    friend bool operator!=(const CellRecord& a, const CellRecord& b) { return !(a == b); }
};

// Orders cells row by row, as the board's index does; for maps keyed by cell.
struct CellOrder {
    bool operator()(const Vector2l& a, const Vector2l& b) const {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    }
};

// The 13 x 13 hexagonal board: odd columns sit half a cell higher than even ones.
// Cell arguments are not checked against the bounds; callers pass board cells.
class CellsContainer final {
    KX_DECLARE_TYPE_ID();

public:
    static constexpr int32_t board_size = 13;

    CellsContainer();
    virtual int32_t type_id() const;

    void reset();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t index_of(int32_t x, int32_t y) const { return x + y * width_; }
    int32_t index_of(const Vector2l& c) const { return c.x + c.y * width_; }
    Vector2l cell_of(int32_t index) const { return Vector2l(index % width_, index / width_); }
    bool contains(const Vector2l& c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }

    CellRecord& at(int32_t index) { return cells_[static_cast<std::size_t>(index)]; }
    const CellRecord& at(int32_t index) const { return cells_[static_cast<std::size_t>(index)]; }
    CellRecord& at(const Vector2l& c) { return at(index_of(c)); }
    const CellRecord& at(const Vector2l& c) const { return at(index_of(c)); }
    const std::vector<CellRecord>& cells() const { return cells_; }

    bool is_free(int32_t x, int32_t y) const;
    bool is_free(const Vector2l& c) const { return is_free(c.x, c.y); }
    bool matches(int32_t type, int32_t x, int32_t y, int32_t colour) const;
    bool same_cells(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    int32_t free_count() const;
    // One draw when a free cell exists, none otherwise ((-1, -1)).
    Vector2l random_free_cell(RandomSource& random) const;
    std::vector<Vector2l> free_cells() const;
    void free_cells(std::vector<Vector2l>& out) const;
    int32_t count_of_type(int32_t type) const;
    std::vector<Vector2l> cells_of_type(int32_t type) const;
    std::vector<Vector2l> movable_cells() const;
    void swap_cells(const Vector2l& a, const Vector2l& b);
    bool is_fixed_colour(int32_t x, int32_t y) const;
    bool is_fixed_colour(const Vector2l& c) const { return is_fixed_colour(c.x, c.y); }

private:
    int32_t width_;
    int32_t height_;
    std::vector<CellRecord> cells_;
};

// Simple and frozen cells count as one kind in groups.
inline bool is_simple_or_frozen(int32_t type) { return type == cell_type::simple || type == cell_type::frozen; }

} // namespace cells_game
} // namespace kx
