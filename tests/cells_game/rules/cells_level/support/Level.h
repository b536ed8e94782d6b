#pragma once

#include "RecordingListener.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kx_test {

using kx::cells_game::CellRecord;
using kx::cells_game::CellsLevelRules;
using kx::cells_game::CellsLevelSetup;

inline const std::vector<std::string>& colour_names() {
    static const std::vector<std::string> names = {"red",    "green",   "blue",  "yellow",
                                                   "orange", "magenta", "white", "black"};
    return names;
}

// One attempt of a level on a recording listener. The setup starts as an empty
// board, eight colours of weight 1, no initial cells and one goal that nothing
// completes, so a level does not end by itself.
struct Level {
    RecordingListener listener;
    CellsLevelRules rules;
    CellsLevelSetup setup;

    explicit Level(kx::cells_game::RandomSource& random) : rules(listener, random) {
        setup.colour_names = colour_names();
        setup.colour_weights.assign(8, 1);
        setup.initial_cells = 0;
        setup.goal_lines = {"wear 9"};
    }
    void set(int32_t x, int32_t y, int32_t type, int32_t colour = 0, int32_t blocked = 0) {
        setup.cell(x, y) = CellRecord{type, colour, blocked};
    }
    void fill(int32_t type, int32_t colour = 0) {
        std::fill(setup.cells.begin(), setup.cells.end(), CellRecord{type, colour, 0});
    }
    void start() { rules.start_level(setup); }
    // Cells of one type (and colour, unless -1) on the board.
    int32_t count(int32_t type, int32_t colour = -1) const {
        int32_t n = 0;
        for (const CellRecord& r : rules.board().cells()) {
            n += r.type == type && (colour < 0 || r.colour == colour) ? 1 : 0;
        }
        return n;
    }
    const CellRecord& at(int32_t x, int32_t y) const { return rules.board().at(kx::cells_game::Vector2l(x, y)); }
    // The largest group of equal cells on the board.
    int32_t largest_group() {
        int32_t largest = 0;
        for (int32_t i = 0; i < 169; ++i) {
            rules.finder().find_group(rules.board().cell_of(i));
            largest = std::max(largest, static_cast<int32_t>(rules.finder().result().size()));
        }
        return largest;
    }
    int32_t goal(const std::string& name) const {
        for (const auto& g : rules.goals()) {
            if (g.name == name) {
                return g.value;
            }
        }
        return -1;
    }
};

} // namespace kx_test
