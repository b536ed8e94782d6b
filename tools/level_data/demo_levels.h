#pragma once

#include "cells_game/player/CellsLevelDescription.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

// The board of every level, by level name, from the recipes in the data
// source folder's "levels"; raises RecipeError on a recipe that is wrong.
std::map<std::string, CellsLevelDescription> demo_level_descriptions(const std::string& sources);

// Faults between the level list, the clothes catalogue and the boards: a level
// without a valid board, a placement off its board or on a cell that is not
// empty nor a stone, a wear, item or collection that does not exist. Empty when sound.
std::vector<std::string> check_demo_levels(const xml_parser::XMLNode& levels_root, const xml_parser::XMLNode& hero_root,
                                           const std::map<std::string, CellsLevelDescription>& boards);

} // namespace cells_game
} // namespace kx
