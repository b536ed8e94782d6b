#pragma once

#include "cells_game/rules/cells_level/CellsLevelSetup.h"

#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class CellsLevelDescription;
struct LevelRecord;

// The setup of one attempt: the description's board, colours and tuning, the
// record's placements, the hero's gender and the "cells" coin prices. Cells
// the description does not hold (a missing, narrow or short description)
// become no cells, and an error naming the level is reported.
CellsLevelSetup make_cells_level_setup(const CellsLevelDescription* description, const LevelRecord& record,
                                       const std::vector<std::string>& colour_names, bool hero_is_male,
                                       int32_t gold_price, int32_t silver_price);

// Errors of the cell level. Printed as "cells level: ..." on stderr unless a
// sink is set (tests).
void report_cells_level_error(const std::string& text);
void set_cells_level_error_sink(std::function<void(const std::string&)> sink);

} // namespace cells_game
} // namespace kx
