// Coins and bonuses show what they are by their picture (a gold coin with a
// star, a silver one with a diamond, a brush for paint): a letter or a word
// printed on a disc stands in for a picture and spills out of it when small.
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace kx {
namespace cells_game {
namespace {

std::shared_ptr<xml_parser::XMLNode> read_source(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (size_t at; (at = source.find("<!--")) != std::string::npos;) {
        source.erase(at, source.find("-->", at) + 3 - at);
    }
    return xml_parser::read_xml(source);
}

std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> recipes_by_texture() {
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> recipes;
    for (const auto& file : std::filesystem::directory_iterator(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/art")) {
        const auto root = read_source(file.path());
        if (!root) continue;
        for (const auto& texture : root->children()) recipes[texture->attribute_string("name", "")] = texture;
    }
    return recipes;
}

TEST(MoneyPictures, CoinsAndBonusIconsInTheScenesHoldNoLettersOrWords) {
    // The layers the game shows a coin or a bonus kind in, by the kind's name.
    const std::set<std::string> money = {"gold",           "silver",         "gold_icon",         "silver_icon",
                                         "gold_sign",      "silver_sign",    "coin",              "paint",
                                         "change_two",     "big_explosion",  "missile_explosion", "destroy_stones",
                                         "destroy_locks",  "hat"};
    const auto recipes = recipes_by_texture();
    size_t checked = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/scenes")) {
        const auto scene = read_source(file.path());
        if (!scene) continue;
        for (const auto& item : scene->children()) {
            if (!money.count(item->attribute_string("name", ""))) continue;
            const std::string texture = item->attribute_string("texture", "");
            const auto recipe = recipes.find(texture);
            if (recipe == recipes.end()) continue;
            ++checked;
            for (const auto& shape : recipe->second->children()) {
                EXPECT_NE(shape->name(), "text") << file.path().filename().string() << ": " << texture << " prints \""
                                                 << shape->attribute_string("text", "") << "\"";
            }
        }
    }
    EXPECT_GT(checked, 20u) << "the coins and bonus icons of the scenes were not found";
}

} // namespace
} // namespace cells_game
} // namespace kx
