#include "cells_game/rules/board_games/HiddenObjects.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include "support/minigame_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

std::string ho_source_text(const std::string& path) { return test_support::data_source_text(path); }

// Keys of three-form entries ("-key-" and three lines).
std::set<std::string> three_form_keys(const std::string& dictionary) {
    std::set<std::string> keys;
    std::istringstream in(dictionary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 2 || line[0] != '-') continue;
        keys.insert(line.substr(1, line.size() - 2));
        for (int i = 0; i < 3; ++i) std::getline(in, line);
    }
    return keys;
}

TEST(HiddenObjectData, EveryLevelHasEnoughObjectsAndEveryObjectHasItsWords) {
    const auto root = xml_parser::read_xml(ho_source_text("xml/common/hogs.xml"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 3u);
    const std::set<std::string> keys = three_form_keys(ho_source_text("dictionaries/hog.dictionary.txt"));
    for (const auto& level : root->children()) {
        const std::string resource = level->attribute_string("resource", "");
        SCOPED_TRACE(resource);
        const auto scene = xml_parser::read_xml(ho_source_text("scenes/" + resource + ".xml"));
        ASSERT_NE(scene, nullptr);
        std::vector<std::string> exclusions;
        for (const auto& child : level->children()) exclusions.push_back(child->attribute_string("value", ""));
        std::vector<HiddenObjectLayer> layers;
        for (const auto& item : scene->children()) layers.push_back({item->attribute_string("name", ""), true});
        // Everything the room holds, found or not, stands inside it.
        for (const auto& item : scene->children()) {
            const int32_t x = item->attribute_int("x", 0), y = item->attribute_int("y", 0);
            EXPECT_TRUE(x >= 0 && y >= 0 && x + item->attribute_int("w", 0) <= scene->attribute_int("width", 0) &&
                        y + item->attribute_int("h", 0) <= scene->attribute_int("height", 0))
                << item->attribute_string("name", "") << " at " << x << ", " << y;
        }
        SeededRandomSource random(1);
        const std::vector<int32_t> all = choose_hidden_objects(layers, exclusions, -1, random);
        EXPECT_GE(all.size(), 15u);
        EXPECT_LE(all.size(), 25u);
        EXPECT_GE(static_cast<int32_t>(all.size()), level->attribute_int("items", -1));
        for (int32_t index : all) {
            const std::string& name = layers[static_cast<size_t>(index)].name;
            EXPECT_EQ(scene->children()[static_cast<size_t>(index)]->attribute_string("mask", ""), "auto") << name;
            EXPECT_EQ(keys.count("hog_" + hidden_object_base_name(name)), 1u) << name;
        }
    }
}

// The hidden-object panel is drawn over the table's scene: none of its
// pictures may hide the table's "skip" button.
TEST(HiddenObjectData, ThePanelLeavesTheSkipButtonInSight) {
    const auto table = xml_parser::read_xml(ho_source_text("scenes/common_minigames_back.xml"));
    const auto panel = xml_parser::read_xml(ho_source_text("scenes/hog_back.xml"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(panel, nullptr);
    std::shared_ptr<xml_parser::XMLNode> skip;
    for (const auto& item : table->children()) {
        if (item->attribute_string("name", "") == "skip -n") skip = item;
    }
    ASSERT_NE(skip, nullptr);
    const auto box = [](const xml_parser::XMLNode& item) {
        const int x = item.attribute_int("x", 0), y = item.attribute_int("y", 0);
        return std::array<int, 4>{x, y, x + item.attribute_int("w", 0), y + item.attribute_int("h", 0)};
    };
    const std::array<int, 4> s = box(*skip);
    for (const auto& item : panel->children()) {
        const std::array<int, 4> p = box(*item);
        const bool overlap = p[0] < s[2] && s[0] < p[2] && p[1] < s[3] && s[1] < p[3];
        EXPECT_FALSE(overlap) << item->attribute_string("name", "");
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
