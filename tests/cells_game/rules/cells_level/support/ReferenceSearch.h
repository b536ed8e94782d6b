#pragma once

// Plain searches on the hexagonal board, written the obvious way (fresh lists on
// every call), to check the path finder against and to time it against.
#include "cells_game/rules/cells_level/CellsContainer.h"

#include <algorithm>
#include <queue>
#include <vector>

namespace kx_test {

inline std::vector<kx::cells_game::Vector2l> reference_neighbours(const kx::cells_game::CellsContainer& board,
                                                                  const kx::cells_game::Vector2l& c) {
    // Odd columns sit half a cell higher, so their diagonal neighbours are a row up.
    const int32_t diagonal_row = c.x % 2 != 0 ? c.y - 1 : c.y + 1;
    std::vector<kx::cells_game::Vector2l> all = {{c.x, c.y - 1},        {c.x, c.y + 1},
                                                 {c.x - 1, c.y},        {c.x + 1, c.y},
                                                 {c.x - 1, diagonal_row}, {c.x + 1, diagonal_row}};
    std::vector<kx::cells_game::Vector2l> inside;
    for (const auto& n : all) {
        if (board.contains(n)) {
            inside.push_back(n);
        }
    }
    return inside;
}

// Steps of the shortest path through free cells, -1 when there is none.
inline int32_t reference_path_length(const kx::cells_game::CellsContainer& board, const kx::cells_game::Vector2l& from,
                                     const kx::cells_game::Vector2l& to) {
    std::vector<int32_t> distance(board.cells().size(), -1);
    std::queue<kx::cells_game::Vector2l> queue;
    distance[static_cast<size_t>(board.index_of(from))] = 0;
    queue.push(from);
    while (!queue.empty()) {
        const kx::cells_game::Vector2l c = queue.front();
        queue.pop();
        if (c == to) {
            break;
        }
        for (const auto& n : reference_neighbours(board, c)) {
            const size_t i = static_cast<size_t>(board.index_of(n));
            if (distance[i] < 0 && board.is_free(n)) {
                distance[i] = distance[static_cast<size_t>(board.index_of(c))] + 1;
                queue.push(n);
            }
        }
    }
    return distance[static_cast<size_t>(board.index_of(to))];
}

// The cells joined to `start` through equal cells, column by column.
inline std::vector<kx::cells_game::Vector2l> reference_group(const kx::cells_game::CellsContainer& board,
                                                             const kx::cells_game::Vector2l& start) {
    std::vector<kx::cells_game::Vector2l> found;
    const int32_t type = board.at(start).type;
    if (type != kx::cells_game::cell_type::simple && type != kx::cells_game::cell_type::frozen) {
        return found;
    }
    std::vector<bool> seen(board.cells().size(), false);
    std::vector<kx::cells_game::Vector2l> stack = {start};
    seen[static_cast<size_t>(board.index_of(start))] = true;
    while (!stack.empty()) {
        const kx::cells_game::Vector2l c = stack.back();
        stack.pop_back();
        found.push_back(c);
        for (const auto& n : reference_neighbours(board, c)) {
            if (!seen[static_cast<size_t>(board.index_of(n))] && board.same_cells(start.x, start.y, n.x, n.y)) {
                seen[static_cast<size_t>(board.index_of(n))] = true;
                stack.push_back(n);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return found;
}

} // namespace kx_test

namespace kx_test {

// Every cell whose hex distance from the centre is below the radius, whatever lies on it.
inline std::vector<kx::cells_game::Vector2l> reference_rings(const kx::cells_game::CellsContainer& board,
                                                             const kx::cells_game::Vector2l& centre, int32_t radius) {
    std::vector<kx::cells_game::Vector2l> found;
    std::vector<int32_t> distance(board.cells().size(), -1);
    std::queue<kx::cells_game::Vector2l> queue;
    if (radius <= 0) {
        return found;
    }
    distance[static_cast<size_t>(board.index_of(centre))] = 0;
    queue.push(centre);
    while (!queue.empty()) {
        const kx::cells_game::Vector2l c = queue.front();
        queue.pop();
        found.push_back(c);
        const int32_t d = distance[static_cast<size_t>(board.index_of(c))] + 1;
        for (const auto& n : reference_neighbours(board, c)) {
            const size_t i = static_cast<size_t>(board.index_of(n));
            if (distance[i] < 0 && d < radius) {
                distance[i] = d;
                queue.push(n);
            }
        }
    }
    return found;
}

} // namespace kx_test
