#include "demo_levels.h"

#include "cells_game/cells_level/rules/CellsContainer.h"
#include "kx/xml_parser/XMLNode.h"

#include <set>
#include <sstream>

namespace kx {
namespace cells_game {

namespace {

// An open 13 x 13 board: every cell empty, cells appear at random.
CellsLevelDescription open_board(std::vector<int32_t> weights, int32_t initial, int32_t max_new,
                                 std::vector<std::string> goals) {
    CellsLevelDescription d;
    d.width = CellsLevelDescription::kMaxSide;
    d.height = CellsLevelDescription::kMaxSide;
    d.cells.assign(static_cast<size_t>(d.width * d.height), CellsLevelDescription::Cell{cell_type::empty, 0, 0});
    d.colour_weights = std::move(weights);
    d.colour_weights.resize(CellsLevelDescription::kColours, 0);
    d.initial_cells = initial;
    d.max_new_cells = max_new;
    d.goals = std::move(goals);
    return d;
}

const std::set<std::string>& bonus_names() {
    static const std::set<std::string> names = {"change_two",        "paint",          "big_explosion",
                                                "missile_explosion", "destroy_stones", "destroy_locks"};
    return names;
}

std::set<std::string> attribute_set(const xml_parser::XMLNode* section, const char* list, const char* attribute) {
    std::set<std::string> values;
    std::shared_ptr<xml_parser::XMLNode> node = section ? section->child(list) : nullptr;
    if (node) {
        for (const auto& entry : node->children()) values.insert(entry->attribute_string(attribute, ""));
    }
    return values;
}

} // namespace

std::map<std::string, CellsLevelDescription> demo_level_descriptions() {
    std::map<std::string, CellsLevelDescription> boards;
    // Won in two moves whatever the draws: each one completes a column of six,
    // and a move that clears a chain brings no new cells.
    CellsLevelDescription first = open_board({1, 1, 1, 1, 0, 0, 0, 0}, 0, 3, {"red 6", "blue 6"});
    for (int32_t row = 2; row <= 6; ++row) {
        first.cells[static_cast<size_t>(5 + row * first.width)] = {cell_type::simple, 0, 0};
        first.cells[static_cast<size_t>(11 + row * first.width)] = {cell_type::simple, 2, 0};
    }
    first.cells[static_cast<size_t>(5 + 10 * first.width)] = {cell_type::simple, 0, 0};
    first.cells[static_cast<size_t>(11 + 10 * first.width)] = {cell_type::simple, 2, 0};
    boards["1_1"] = first;
    boards["1_2"] = open_board({1, 1, 1, 1, 1, 0, 0, 0}, 35, 3, {"red 18", "blue 18", "wear 1"});
    CellsLevelDescription third = open_board({2, 2, 2, 2, 1, 1, 0, 0}, 40, 4, {"gold 3", "ch_green 7", "wear 1"});
    third.nervous_percent = 5;
    boards["1_3"] = third;
    return boards;
}

std::vector<std::string> check_demo_levels(const xml_parser::XMLNode& levels_root, const xml_parser::XMLNode& hero_root,
                                           const std::map<std::string, CellsLevelDescription>& boards) {
    std::vector<std::string> faults;
    std::shared_ptr<xml_parser::XMLNode> male = hero_root.child("male");
    std::shared_ptr<xml_parser::XMLNode> female = hero_root.child("female");
    const std::set<std::string> male_wears = attribute_set(male.get(), "wears", "name");
    const std::set<std::string> female_wears = attribute_set(female.get(), "wears", "name");
    std::set<std::string> collections = attribute_set(male.get(), "wears", "collection");
    for (const std::string& c : attribute_set(female.get(), "wears", "collection")) collections.insert(c);

    std::shared_ptr<xml_parser::XMLNode> list = levels_root.child("levels");
    if (!list || list->children().empty()) return {"\"levels.xml\" holds no level"};
    auto wear_fault = [&](const std::string& level, const xml_parser::XMLNode& wear) {
        const std::string m = wear.attribute_string("male", "");
        const std::string f = wear.attribute_string("female", "");
        if (!male_wears.count(m)) faults.push_back(level + ": no male wear \"" + m + "\"");
        if (!female_wears.count(f)) faults.push_back(level + ": no female wear \"" + f + "\"");
    };
    auto item_fault = [&](const std::string& level, const xml_parser::XMLNode& item) {
        const std::string name = item.attribute_string("name", "");
        if (!bonus_names().count(name)) faults.push_back(level + ": no bonus \"" + name + "\"");
    };
    for (const auto& level : list->children()) {
        const std::string name = level->attribute_string("name", "");
        auto board = boards.find(name);
        if (board == boards.end()) {
            faults.push_back(name + ": no board");
            continue;
        }
        // The board must read back through the game's own reader.
        CellsLevelDescription read_back;
        std::istringstream text(write_cells_level_description(board->second));
        if (!CellsLevelDescription::read(text, read_back)) faults.push_back(name + ": board does not read back");
        const std::string collection = level->attribute_string("collection", "");
        if (!collection.empty() && !collections.count(collection)) {
            faults.push_back(name + ": no collection \"" + collection + "\"");
        }
        if (std::shared_ptr<xml_parser::XMLNode> cells = level->child("cells")) {
            for (const auto& entry : cells->children()) {
                const int32_t x = entry->attribute_int("x", 0);
                const int32_t y = entry->attribute_int("y", 0);
                const CellsLevelDescription& b = board->second;
                if (x < 0 || y < 0 || x >= b.width || y >= b.height) {
                    faults.push_back(name + ": placement off the board");
                } else if (b.cell(x, y).type != cell_type::empty) {
                    faults.push_back(name + ": placement on a cell that is not empty");
                }
                if (entry->name() == "wear") wear_fault(name, *entry);
                else if (entry->name() == "item") item_fault(name, *entry);
            }
        }
        if (std::shared_ptr<xml_parser::XMLNode> quest = level->child("quest")) {
            for (const auto& entry : quest->children()) {
                if (entry->name() == "wear") wear_fault(name, *entry);
                else if (entry->name() == "item") item_fault(name, *entry);
            }
        }
    }
    return faults;
}

} // namespace cells_game
} // namespace kx
