/*
 * Builds the in-memory rows of a best-scores display. add_local_hiscore_rows takes one stored
 * table of an account and passes its scores one by one to insert_hiscore_row, which scans for the
 * place and keeps the rows descending.
 */
#include "cells_game/player/HiscoreRows.h"

#include "cells_game/player/Hiscores.h"
#include "cells_game/player/game_resources.h"

namespace kx {
namespace cells_game {

int insert_hiscore_row(HiscoreRows& rows, const std::string& name, uint32_t score) {
    // With rows 90 and 70, a new 70 stops the scan at position 1 and goes above the older 70.
    size_t position = 0;
    while (position < rows.size() && rows[position].score > score) ++position;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position), HiscoreRow{name, score});
    return static_cast<int>(position);
}

void add_local_hiscore_rows(HiscoreRows& rows, const std::string& table_key, const std::string& resource_name,
                            const std::string& name) {
    // The name is checked before get_hiscores, because it selects a file there.
    if (!is_file_safe_account_id(resource_name)) return;
    const std::shared_ptr<Hiscores> hiscores = get_hiscores(resource_name);
    if (!hiscores) return;
    const auto table = hiscores->tables.find(table_key);
    if (table == hiscores->tables.end()) return;
    for (uint32_t score : table->second) insert_hiscore_row(rows, name, score);
}

void destroy_hiscore_rows(HiscoreRows& rows) { HiscoreRows().swap(rows); }

} // namespace cells_game
} // namespace kx
