#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// One line of a best-scores table; the name is the player's account id.
struct HiscoreRow {
    std::string name;
    uint32_t score = 0;
};

// Kept in descending score order, the latest of equal scores first; a
// display model only, never saved.
using HiscoreRows = std::vector<HiscoreRow>;

// The rows a best-scores table shows; a row below them is in no table.
constexpr int kShownHiscoreRows = 10;
// No row of the table: the score made none, or its table has been shown.
constexpr int kNoHiscoreRow = -1;

// Inserts before the first row whose score is not greater; returns that place.
int insert_hiscore_row(HiscoreRows& rows, const std::string& name, uint32_t score);
// Every score of one table of the local hiscores resource, under one name;
// a missing table or file adds nothing.
void add_local_hiscore_rows(HiscoreRows& rows, const std::string& table_key, const std::string& resource_name,
                            const std::string& name);
void destroy_hiscore_rows(HiscoreRows& rows);

} // namespace cells_game
} // namespace kx
