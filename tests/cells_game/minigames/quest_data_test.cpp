// The demo quest records and the quest level's scenes.
#include "cells_game/rules/board_games/QuestBoard.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kx {
namespace cells_game {
namespace {

std::shared_ptr<xml_parser::XMLNode> source_xml(const std::string& path) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return xml_parser::read_xml(text.str());
}

std::set<std::string> layer_names(const std::string& scene) {
    std::set<std::string> names;
    const auto root = source_xml("scenes/" + scene + ".xml");
    if (root) {
        for (const auto& item : root->children()) names.insert(item->attribute_string("name", ""));
    }
    return names;
}

// Every quest has a goal, names only items the board can draw, and every
// item it names pays something.
TEST(QuestData, QuestRecordsHaveGoalsOfDrawnItems) {
    const auto root = source_xml("xml/common/levels.xml");
    ASSERT_NE(root, nullptr);
    const std::set<std::string> pictures = layer_names("special_items");
    int32_t quests = 0;
    for (const auto& level : root->child("levels")->children()) {
        const auto quest = level->child("quest");
        if (!quest) continue;
        ++quests;
        SCOPED_TRACE(level->attribute_string("name", ""));
        EXPECT_FALSE(quest->children().empty());
        for (const auto& entry : quest->children()) {
            const std::string name = entry->name() == "wear" ? "wear" : entry->attribute_string("name", "");
            EXPECT_EQ(pictures.count(name + " -c"), 1u) << name;
            EXPECT_TRUE(name == "gold" || name == "silver" || name == "wear" || is_cell_level_bonus(name)) << name;
            if (entry->name() == "item") {
                EXPECT_GE(entry->attribute_int("count", 1), 1) << name;
            }
        }
    }
    EXPECT_GE(quests, 1);
}

TEST(QuestData, TheScenesHoldTheLayersTheScreenLooksUp) {
    const std::set<std::string> level = layer_names("quest_level");
    for (const char* name : {"gold", "silver", "chapter", "main_menu -n", "flare_left", "flare_right"})
        EXPECT_EQ(level.count(name), 1u) << name;
    const std::set<std::string> result = layer_names("result_level_quest");
    for (const char* name : {"gold", "silver", "data_0", "data_1"}) EXPECT_EQ(result.count(name), 1u) << name;
    const std::set<std::string> items = layer_names("special_items");
    for (const char* name : {"gold", "silver", "wear", "paint", "change_two", "big_explosion", "missile_explosion",
                             "destroy_stones", "destroy_locks"})
        EXPECT_EQ(items.count(std::string(name) + " -c"), 1u) << name;
}

} // namespace
} // namespace cells_game
} // namespace kx
