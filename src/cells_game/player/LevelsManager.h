#pragma once

#include "cells_game/rules/cells_level/CellsLevelSetup.h"
#include "cells_game/rules/board_games/QuestRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLFile;
class XMLNode;
} // namespace xml_parser

namespace cells_game {

// A board cell (column x, row y), ordered by x, then y.
struct CellKey {
    int32_t x = 0;
    int32_t y = 0;
    bool operator<(const CellKey& other) const { return x != other.x ? x < other.x : y < other.y; }
};

struct LevelRecord {
    std::string name; // chapter "_" level, also the name of its board description
    int32_t gold = 0;
    int32_t silver = 0;
    std::string collection;
    std::map<CellKey, WearPlacement> wears;
    std::map<CellKey, ItemPlacement> items;
};

// The campaign's levels from "levels.xml" and the player's current level.
class LevelsManager {
public:
    // Raises kx::Exception naming "levels.xml" when the document is missing or
    // holds no level.
    void load(std::shared_ptr<xml_parser::XMLFile> document);
    // The current level becomes the start level of a new game.
    void reset();
    void save(xml_parser::XMLNode& element) const;
    // "level_index", the current index when missing. Indices outside the
    // catalogue are brought to its nearest end.
    void load_index(const xml_parser::XMLNode& element);

    int32_t current_level_number() const;
    int32_t current_chapter() const;
    static int32_t chapter_of(const std::string& name);
    static int32_t level_number_of(const std::string& name);

    std::string item_at(const CellKey& cell) const;
    std::string male_wear_at(const CellKey& cell) const;
    std::string female_wear_at(const CellKey& cell) const;
    // The current level's quest; an empty record for a level without one.
    const QuestRecord& current_quest() const;

    const LevelRecord& current_level() const { return levels.at(static_cast<size_t>(current_index)); }
    // Moves to the next level; the last level stays current.
    void advance();
    void set_current_index(int32_t index);
    int32_t level_count() const { return static_cast<int32_t>(levels.size()); }

    std::shared_ptr<xml_parser::XMLFile> document;
    std::vector<LevelRecord> levels;
    std::map<int32_t, QuestRecord> quests;
    int32_t current_index = 0;
};

} // namespace cells_game
} // namespace kx
