#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace cells_game {

// The dictionary key of a level's name: "level_name_<chapter>_<number>" when
// the dictionary holds it, so that each level is named for what its board
// holds, else the key shared by every chapter, "level_name_<number - 1>".
std::string level_name_key(int32_t chapter, int32_t number);

} // namespace cells_game
} // namespace kx
