/*
 * Turns the campaign's recipes into a map of boards by level name, then checks the level list and
 * the clothes catalogue against such a map. The check first gathers the names the catalogue offers
 * into sets, then walks the levels and looks up the wears, items, collections and placements it
 * meets there. Faults are collected as text instead of being thrown, so one run can report many of
 * them.
 */
#include "demo_levels.h"

#include "level_recipes.h"

#include "cells_game/rules/cells_level/CellsContainer.h"
#include "kx/xml_parser/XMLNode.h"

#include <set>
#include <sstream>

namespace kx {
namespace cells_game {

namespace {

const std::set<std::string>& bonus_names() {
    static const std::set<std::string> names = {"change_two",        "paint",          "big_explosion",
                                                "missile_explosion", "destroy_stones", "destroy_locks"};
    return names;
}

// A missing section or list yields an empty set, so callers need no null checks of their own: each
// name looked up later then becomes a fault. An entry without the attribute adds an empty string.
std::set<std::string> attribute_set(const xml_parser::XMLNode* section, const char* list, const char* attribute) {
    std::set<std::string> values;
    std::shared_ptr<xml_parser::XMLNode> node = section ? section->child(list) : nullptr;
    if (node) {
        for (const auto& entry : node->children()) values.insert(entry->attribute_string(attribute, ""));
    }
    return values;
}

} // namespace

std::map<std::string, CellsLevelDescription> demo_level_descriptions(const std::string& sources) {
    std::map<std::string, CellsLevelDescription> boards;
    // Boards are keyed by name alone, so a later level of the same name would replace an earlier
    // one.
    for (const BuiltLevel& level : read_campaign(sources + "/levels").levels) boards[level.name] = level.board;
    return boards;
}

std::vector<std::string> check_demo_levels(const xml_parser::XMLNode& levels_root, const xml_parser::XMLNode& hero_root,
                                           const std::map<std::string, CellsLevelDescription>& boards) {
    std::vector<std::string> faults;
    std::shared_ptr<xml_parser::XMLNode> male = hero_root.child("male");
    std::shared_ptr<xml_parser::XMLNode> female = hero_root.child("female");
    const std::set<std::string> male_wears = attribute_set(male.get(), "wears", "name");
    const std::set<std::string> female_wears = attribute_set(female.get(), "wears", "name");
    // A level names a collection without saying for whom, so both sections feed one set; wears
    // stay apart because an entry names a male and a female piece separately.
    std::set<std::string> collections = attribute_set(male.get(), "wears", "collection");
    for (const std::string& c : attribute_set(female.get(), "wears", "collection")) collections.insert(c);

    std::shared_ptr<xml_parser::XMLNode> list = levels_root.child("levels");
    if (!list || list->children().empty()) return {"\"levels.xml\" holds no level"};
    // Both halves are tested on their own, so one entry can give two faults. An absent attribute
    // is looked up as an empty name.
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
            // The checks below need the board's size and cells, so a level without one gets this
            // single fault.
            faults.push_back(name + ": no board");
            continue;
        }
        // The board must read back through the game's own reader.
        CellsLevelDescription read_back;
        std::istringstream text(write_cells_level_description(board->second));
        // Only the reader's verdict counts here; the cells it read are not compared with the board
        // they came from.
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
                // The range test has to come first, because the next branch looks the cell up: on
                // a board 9 wide, x runs from 0 to 8 and 9 is refused. A missing coordinate counts
                // as 0.
                if (x < 0 || y < 0 || x >= b.width || y >= b.height) {
                    faults.push_back(name + ": placement off the board");
                } else if (b.cell(x, y).type != cell_type::empty && b.cell(x, y).type != cell_type::stone) {
                    // Under a stone a pick-up waits for the stone to break.
                    faults.push_back(name + ": placement on a cell that is neither empty nor a stone");
                }
                if (entry->name() == "wear") wear_fault(name, *entry);
                else if (entry->name() == "item") item_fault(name, *entry);
            }
        }
        if (std::shared_ptr<xml_parser::XMLNode> quest = level->child("quest")) {
            for (const auto& entry : quest->children()) {
                if (entry->name() == "wear") wear_fault(name, *entry);
                // Quest items may also be coins.
                else if (entry->name() == "item" && entry->attribute_string("name", "") != "gold" &&
                         entry->attribute_string("name", "") != "silver")
                    item_fault(name, *entry);
            }
        }
    }
    return faults;
}

} // namespace cells_game
} // namespace kx
