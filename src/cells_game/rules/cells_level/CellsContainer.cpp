/*
 * Answers questions about the board, whose 169 records lie row by row in one vector at index x + y
 * * width. Queries about a given cell go through index_of and at, while the scans walk the vector
 * in index order and turn hits back into cells with cell_of, so their lists come out row by row. A
 * cell counts as free only when its type is empty and no gate group blocks it.
 */
#include "CellsContainer.h"

#include <utility>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(CellsContainer);

CellsContainer::CellsContainer() : width_(board_size), height_(board_size) { reset(); }

int32_t CellsContainer::type_id() const { return s_type_id; }

void CellsContainer::reset() {
    cells_.assign(static_cast<std::size_t>(width_ * height_), CellRecord{});
}

bool CellsContainer::is_free(int32_t x, int32_t y) const {
    const CellRecord& r = at(index_of(x, y));
    return r.type == cell_type::empty && r.blocked == 0;
}

bool CellsContainer::matches(int32_t type, int32_t x, int32_t y, int32_t colour) const {
    const CellRecord& r = at(index_of(x, y));
    // Simple and frozen pass for each other: a frozen cell of colour 2 matches type simple with
    // colour 2, unless a gate blocks it.
    const bool same_type = r.type == type || (is_simple_or_frozen(r.type) && is_simple_or_frozen(type));
    return same_type && r.colour == colour && r.blocked == 0;
}

bool CellsContainer::same_cells(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const CellRecord& a = at(index_of(x1, y1));
    const CellRecord& b = at(index_of(x2, y2));
    const bool same_type = a.type == b.type || (is_simple_or_frozen(a.type) && is_simple_or_frozen(b.type));
    // Unlike in matches, blocked cells can be equal here, provided the same gate group holds both.
    return same_type && a.colour == b.colour && a.blocked == b.blocked;
}

int32_t CellsContainer::free_count() const {
    int32_t count = 0;
    for (const CellRecord& r : cells_) {
        count += (r.type == cell_type::empty && r.blocked == 0) ? 1 : 0;
    }
    return count;
}

Vector2l CellsContainer::random_free_cell(RandomSource& random) const {
    int32_t indices[board_size * board_size];
    int32_t count = 0;
    for (int32_t i = 0; i < width_ * height_; ++i) {
        const CellRecord& r = cells_[static_cast<std::size_t>(i)];
        if (r.type == cell_type::empty && r.blocked == 0) {
            indices[count++] = i;
        }
    }
    // Returning before the draw avoids a modulo by zero.
    if (count == 0) {
        return Vector2l(-1, -1);
    }
    // The candidates are in index order, so the same board and number pick the same cell. Index 30
    // becomes (4, 2), as 30 % 13 is 4 and 30 / 13 is 2.
    return cell_of(indices[random.next() % count]);
}

std::vector<Vector2l> CellsContainer::free_cells() const {
    std::vector<Vector2l> out;
    free_cells(out);
    return out;
}

void CellsContainer::free_cells(std::vector<Vector2l>& out) const {
    // Clearing keeps the capacity, so a caller can refill one list without allocating each time.
    out.clear();
    for (int32_t i = 0; i < width_ * height_; ++i) {
        const CellRecord& r = cells_[static_cast<std::size_t>(i)];
        if (r.type == cell_type::empty && r.blocked == 0) {
            out.push_back(cell_of(i));
        }
    }
}

int32_t CellsContainer::count_of_type(int32_t type) const {
    int32_t count = 0;
    for (const CellRecord& r : cells_) {
        count += r.type == type ? 1 : 0;
    }
    return count;
}

std::vector<Vector2l> CellsContainer::cells_of_type(int32_t type) const {
    std::vector<Vector2l> out;
    for (int32_t i = 0; i < width_ * height_; ++i) {
        if (cells_[static_cast<std::size_t>(i)].type == type) {
            out.push_back(cell_of(i));
        }
    }
    return out;
}

std::vector<Vector2l> CellsContainer::movable_cells() const {
    std::vector<Vector2l> out;
    for (int32_t i = 0; i < width_ * height_; ++i) {
        const CellRecord& r = cells_[static_cast<std::size_t>(i)];
        if (r.type == cell_type::simple && r.colour != 6 && r.colour != 7) {
            out.push_back(cell_of(i));
        }
    }
    return out;
}

// Whole records change places, so blocked travels along with type and colour.
void CellsContainer::swap_cells(const Vector2l& a, const Vector2l& b) { std::swap(at(a), at(b)); }

bool CellsContainer::is_fixed_colour(int32_t x, int32_t y) const {
    const CellRecord& r = at(index_of(x, y));
    return is_simple_or_frozen(r.type) && (r.colour == 6 || r.colour == 7);
}

} // namespace cells_game
} // namespace kx
