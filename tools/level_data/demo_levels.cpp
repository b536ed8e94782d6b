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
    // Each later level brings one new thing onto an open board, with a few
    // more colours and longer goals as the campaign goes on.
    auto put = [](CellsLevelDescription& d, int32_t x, int32_t y, int32_t type, int32_t colour = 0,
                  int32_t blocked = 0) { d.cells[static_cast<size_t>(x + y * d.width)] = {type, colour, blocked}; };
    CellsLevelDescription stones = open_board({1, 1, 1, 0, 0, 0, 0, 0}, 20, 3, {"red 12", "stones 4"});
    for (int32_t x : {3, 5, 7, 9}) put(stones, x, 6, cell_type::stone);
    boards["1_2"] = stones;
    CellsLevelDescription locks = open_board({1, 1, 1, 0, 0, 0, 0, 0}, 20, 3, {"blue 12", "locks 4"});
    for (int32_t x : {4, 6, 8}) put(locks, x, 5, cell_type::frozen, x == 6 ? 2 : 0);
    put(locks, 6, 8, cell_type::frozen, 1);
    boards["1_3"] = locks;
    CellsLevelDescription coins = open_board({1, 1, 1, 1, 0, 0, 0, 0}, 20, 3, {"gold 3", "silver 4", "green 12"});
    for (int32_t x : {2, 6, 10}) put(coins, x, 3, cell_type::coin, 1);
    for (int32_t x : {4, 8}) put(coins, x, 9, cell_type::coin, 0);
    boards["1_4"] = coins;
    CellsLevelDescription temples = open_board({1, 1, 1, 1, 0, 0, 0, 0}, 25, 3, {"yellow 12", "red 12"});
    put(temples, 6, 6, cell_type::temple, 3);
    put(temples, 3, 9, cell_type::temple, 0);
    put(temples, 9, 3, cell_type::temple, 13);
    boards["1_5"] = temples;
    // The right third stays shut until a chain touches the gate temple.
    CellsLevelDescription gates = open_board({1, 1, 1, 1, 0, 0, 0, 0}, 20, 3, {"blue 18", "money 4"});
    for (int32_t x = 9; x < 13; ++x) {
        for (int32_t y = 0; y < 13; ++y) put(gates, x, y, cell_type::empty, 0, 1);
    }
    put(gates, 4, 6, cell_type::temple, 15);
    put(gates, 11, 2, cell_type::coin, 1);
    put(gates, 11, 10, cell_type::coin, 1);
    boards["1_6"] = gates;
    CellsLevelDescription nervous = open_board({1, 1, 1, 1, 0, 0, 0, 0}, 25, 3, {"green 18", "red 12"});
    nervous.nervous_percent = 20;
    boards["1_7"] = nervous;
    CellsLevelDescription chains = open_board({1, 1, 1, 1, 1, 0, 0, 0}, 25, 3, {"ch_orange 7", "orange 12", "yellow 12"});
    chains.nervous_percent = 10;
    boards["1_8"] = chains;
    CellsLevelDescription pickups = open_board({1, 1, 1, 1, 1, 0, 0, 0}, 25, 3, {"wear 1", "blue 18", "stones 2"});
    put(pickups, 2, 2, cell_type::stone, 1);
    put(pickups, 10, 10, cell_type::stone, 0);
    boards["1_9"] = pickups;
    // The chapter's trial: holes in the board, double stones, locks and a temple.
    CellsLevelDescription trial = open_board({1, 1, 1, 1, 1, 0, 0, 0}, 30, 3, {"red 18", "locks 3", "stones 3", "gold 1"});
    for (int32_t x : {0, 12}) {
        for (int32_t y : {0, 1, 11, 12}) put(trial, x, y, cell_type::no_cell);
    }
    for (int32_t x : {3, 6, 9}) put(trial, x, 4, cell_type::stone, 1);
    for (int32_t x : {4, 7, 10}) put(trial, x, 8, cell_type::frozen, x % 3);
    put(trial, 6, 10, cell_type::temple, 14);
    boards["1_10"] = trial;
    CellsLevelDescription second = open_board({2, 2, 2, 2, 1, 1, 0, 0}, 30, 3, {"el_magenta 6", "green 18", "silver 6"});
    for (int32_t y : {2, 10}) put(second, 6, y, cell_type::temple, 5);
    boards["2_1"] = second;
    CellsLevelDescription third = open_board({2, 2, 2, 2, 1, 1, 1, 0}, 30, 4, {"ch_red 8", "white 6", "stones 4", "locks 2"});
    third.nervous_percent = 10;
    for (int32_t x : {2, 10}) {
        put(third, x, 3, cell_type::stone, 1);
        put(third, x, 9, cell_type::frozen, 3);
    }
    put(third, 6, 6, cell_type::temple, 6);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 4; x < 9; ++x) put(third, x, y, cell_type::empty, 0, 2);
    }
    put(third, 6, 11, cell_type::temple, 16);
    boards["2_2"] = third;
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
