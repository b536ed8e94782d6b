/*
 * Checks that the demo's XML data fits together and loads. One test hands the parsed levels and
 * hero files, with the boards from demo_level_descriptions(), to check_demo_levels(), which
 * returns its findings as strings. The other copies the same files into the fixture's folder and
 * loads them through Hero and LevelsManager.
 */
#include "support/FlowFixture.h"

#include "cells_game/flow/Hero.h"
#include "cells_game/flow/LevelsManager.h"
#include "demo_levels.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kx {
namespace cells_game {
namespace {

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows up only
// in what the caller does with the text.
std::string source(const std::string& name) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoData, EveryLevelHasABoardAndEveryPlacedWearItemAndCollectionExists) {
    std::shared_ptr<xml_parser::XMLNode> levels = xml_parser::read_xml(source("levels.xml"));
    std::shared_ptr<xml_parser::XMLNode> hero = xml_parser::read_xml(source("hero.xml"));
    const auto boards = demo_level_descriptions();
    EXPECT_EQ(check_demo_levels(*levels, *hero, boards), std::vector<std::string>());

    // The check sees a broken reference and a missing board.
    std::shared_ptr<xml_parser::XMLNode> broken = xml_parser::read_xml(
        "<root><levels><l name='1_1' collection='chapter_9'><cells><wear x='0' y='0' male='felt_cap' female='x'/>"
        "<item x='20' y='0' name='hammer'/></cells></l><l name='9_9'/></levels></root>");
    // The hero data and boards are still the real ones, so changing those can alter this count.
    EXPECT_EQ(check_demo_levels(*broken, *hero, boards).size(), 5u);
}

class DemoDataGame : public test_support::FlowFixture {};

TEST_F(DemoDataGame, TheShippedCatalogueAndLevelsLoad) {
    folder_.write("xml/hero.xml", source("hero.xml"));
    folder_.write("xml/levels.xml", source("levels.xml"));
    for (bool male : {true, false}) {
        Hero hero;
        // Set before reset(), so that the reset runs with the chosen value.
        hero.is_male = male;
        hero.reset();
        EXPECT_GE(hero.wears.size(), 20u);
        EXPECT_FALSE(hero.bought_wears.empty());
        EXPECT_GT(hero.gold, 0);
    }
    LevelsManager levels;
    levels.load(xml_parser::common_xml_file("levels.xml"));
    EXPECT_GE(levels.level_count(), 3);
    EXPECT_EQ(levels.quests.size(), 2u);
}

} // namespace
} // namespace cells_game
} // namespace kx
