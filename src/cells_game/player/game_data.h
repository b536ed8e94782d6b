#pragma once

#include "cells_game/player/GameProgress.h"

#include <map>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class Hero;
class LevelsManager;

// Where a scenario of a screen's control is to resume.
struct ScenarioRecord {
    std::string context;
    std::string scenario;
    std::string phase;
};

// What a profile keeps of a run: the hero, the levels, where the scenarios
// stand and the run's progress.
struct GameDataParts {
    Hero& hero;
    LevelsManager& levels;
    std::vector<ScenarioRecord>& scenarios;
    GameProgress& progress;
};

// The entries of a list of flags by context, as "new_items" and "profile_marks" hold them.
void write_game_flags(xml_parser::XMLNode& list, const char* entry_name, const std::map<std::string, bool>& flags);

// Writes the parts into the profile's game element.
void write_game_data(xml_parser::XMLNode& game, const GameDataParts& parts);

// Reads the parts back. A game without its hero starts the hero afresh
// rather than keeping another player's; the lists of the progress are read
// anew, the profile marks kept where the game names none.
void read_game_data(const xml_parser::XMLNode& game, const GameDataParts& parts);

} // namespace cells_game
} // namespace kx
