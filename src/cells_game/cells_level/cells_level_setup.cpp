/*
 * Turns a level's description and record into the setup that a cells level starts from. The board
 * is copied cell by cell, and whatever the description does not cover becomes no_cell, so the
 * result is filled even when the description is absent or too small. Such cases are reported
 * through one shared sink, or to stderr while no sink is set, and the setup is still returned.
 */
#include "cells_game/cells_level/cells_level_setup.h"

#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/LevelsManager.h"

#include <cstdio>

namespace kx {
namespace cells_game {

namespace {

std::function<void(const std::string&)>& error_sink() {
    // Being local to the function, the sink is constructed on first use, so it can be set or
    // called during static initialisation too.
    static std::function<void(const std::string&)> sink;
    return sink;
}

} // namespace

void report_cells_level_error(const std::string& text) {
    if (error_sink()) {
        error_sink()(text);
        return;
    }
    std::fprintf(stderr, "cells level: %s\n", text.c_str());
}

// An empty function brings back the output to stderr.
void set_cells_level_error_sink(std::function<void(const std::string&)> sink) { error_sink() = std::move(sink); }

CellsLevelSetup make_cells_level_setup(const CellsLevelDescription* description, const LevelRecord& record,
                                       const std::vector<std::string>& colour_names, bool hero_is_male,
                                       int32_t gold_price, int32_t silver_price) {
    CellsLevelSetup setup;
    setup.colour_names = colour_names;
    setup.hero_is_male = hero_is_male;
    setup.gold_price = gold_price;
    setup.silver_price = silver_price;
    for (const auto& wear : record.wears) setup.wears[Vector2l(wear.first.x, wear.first.y)] = wear.second;
    for (const auto& item : record.items) setup.items[Vector2l(item.first.x, item.first.y)] = item.second;
    const int32_t side = CellsContainer::board_size;
    // The wears, items, prices and names are already filled in; only the board and the cell counts
    // are blanked here.
    if (!description || !description->loaded()) {
        report_cells_level_error("the level \"" + record.name + "\" has no description; its board is empty");
        for (CellRecord& cell : setup.cells) cell = CellRecord{cell_type::no_cell, 0, 0};
        setup.initial_cells = 0;
        setup.max_new_cells = 0;
        return setup;
    }
    const CellsLevelDescription& d = *description;
    const bool whole = d.width >= side && d.height >= side &&
                       d.cells.size() >= static_cast<size_t>(d.width) * static_cast<size_t>(d.height);
    if (!whole) {
        report_cells_level_error("the description of the level \"" + record.name + "\" covers " +
                                 std::to_string(d.width) + " x " + std::to_string(d.height) +
                                 " cells; the rest of the board has no cells");
    }
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            // Rows are as long as the description's width, not the board's: with a width of 10,
            // cell (3, 2) is at index 23.
            const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(d.width);
            CellRecord& cell = setup.cell(x, y);
            // The test on x is needed besides the one on the index: with a width of 8, x = 8 in
            // row 0 gives index 8, which is the first cell of row 1.
            if (x < d.width && y < d.height && index < d.cells.size()) {
                const CellsLevelDescription::Cell& source = d.cells[index];
                cell = CellRecord{source.type, source.colour, source.blocked};
            } else {
                cell = CellRecord{cell_type::no_cell, 0, 0};
            }
        }
    }
    setup.colour_weights = d.colour_weights;
    setup.initial_cells = d.initial_cells;
    setup.max_new_cells = d.max_new_cells;
    setup.nervous_percent = d.nervous_percent;
    setup.goal_lines = d.goals;
    return setup;
}

} // namespace cells_game
} // namespace kx
