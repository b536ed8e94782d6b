#pragma once

#include "cells_game/rules/cells_level/CellsLevelSetup.h"
#include "cells_game/player/CellsLevelDescription.h"

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {

// A recipe that cannot be read or built: the file, the line and what is wrong.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlacedWear {
    int32_t x = 0;
    int32_t y = 0;
    std::string male;
    std::string female;
};

struct PlacedItem {
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
    int32_t count = 1;
};

// The columns or rows a gate holds shut, as its recipe line names them.
struct GateArea {
    int32_t group = 0;
    bool columns = true;
    int32_t from = 0;
    int32_t to = 0;

    bool holds(int32_t x, int32_t y) const {
        const int32_t v = columns ? x : y;
        return v >= from && v <= to;
    }
};

struct QuestReward {
    int32_t gold = 0;
    int32_t silver = 0;
    std::vector<PlacedWear> wears; // cells unused
    std::vector<PlacedItem> items; // cells unused
};

// One level as its recipe makes it: the board, the catalogue entry and the name.
struct BuiltLevel {
    std::string name; // "chapter_number"
    int32_t chapter = 0;
    int32_t number = 0;
    std::string title; // the name the player reads
    // The elements this level brings to the campaign; its first level of them.
    std::vector<std::string> introduces;
    CellsLevelDescription board;
    int32_t gold = 0;
    int32_t silver = 0;
    std::string collection;
    std::vector<PlacedWear> wears;
    std::vector<PlacedItem> items;
    bool has_quest = false;
    QuestReward quest;
    // Cells that start to tremble as the level's page opens, so that it can show one.
    std::vector<std::pair<int32_t, int32_t>> restless;
    std::vector<GateArea> gates;
    // Lines of the level's tutorial page, kept for the story's recipes.
    std::vector<std::string> tutorial;
};

struct Campaign {
    std::vector<std::string> chapter_titles; // chapter 1 first
    // The word spelled over a chapter's level signs; empty where another
    // dictionary holds it.
    std::vector<std::string> chapter_words;
    std::vector<BuiltLevel> levels;           // campaign order
};

// The colour names the board knows, colour 0 first.
const std::vector<std::string>& campaign_colours();

// Reads one chapter recipe (the text of a file named `source` for messages)
// and builds its levels into the campaign.
void read_chapter_recipe(const std::string& text, const std::string& source, Campaign& into);

// Reads every "chapter_*.txt" of the folder in name order.
Campaign read_campaign(const std::string& recipes_folder);

// The setup an attempt starts from, as the game makes it from the files.
CellsLevelSetup setup_of(const BuiltLevel& level);

// "levels.xml" and the names' dictionary, as the game reads them.
std::string write_levels_xml(const Campaign& campaign);
std::string write_levels_dictionary(const Campaign& campaign);

// What the level holds, by element name: "stones", "double_stones", "locks",
// "silver_coins", "gold_coins", "temple_<kind>", "gates", "nervous", "holes",
// "fields", "hidden_pickups", "pickups", "white", "black", "chains" (a chain
// goal), "colours_<n>".
std::set<std::string> elements_of(const BuiltLevel& level);

// The first cell (column, row; row by row) that shows the element, as
// elements_of names it; false for an element no cell shows (colours, chains,
// nervous cells where the recipe names no restless one).
bool element_cell(const BuiltLevel& level, const std::string& element, int32_t& x, int32_t& y);
// Every cell that shows the element, row by row (placed things in their order).
std::vector<std::pair<int32_t, int32_t>> element_cells(const BuiltLevel& level, const std::string& element);

// The text as an XML attribute value in single quotes takes it.
std::string xml_escaped(const std::string& text);

// The key of a level's name in the dictionary.
std::string campaign_level_name_key(int32_t chapter, int32_t number);

} // namespace cells_game
} // namespace kx
