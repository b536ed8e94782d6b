/*
 * Checks how the game's settings, coin prices and level catalogue are read from XML, including
 * what comes back when an entry is missing, doubled or out of range. Tests on FlowFixture read XML
 * files of the game, while the plain ones parse short documents written in place, so that input
 * and expected result stand together. GameConfig, CoinsManager and the global dictionary are
 * shared by the whole process, so a test that fills one empties it again as its last step.
 */
#include "support/FlowFixture.h"

#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/LevelsManager.h"
#include "kx/Exception.h"
#include "cells_game/player/level_name_key.h"
#include "kx/base_game/Dictionary.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <thread>

namespace kx {
namespace cells_game {
namespace {

using test_support::FlowFixture;

TEST(GameConfig, KeysSplitAtTheFirstAt) {
    struct Case {
        const char* key;
        const char* path;
        const char* attribute;
    };
    // The key is cut at its first '@' and the rest stays whole, so "a@b@c" gives path "a" and
    // attribute "b@c". Without an '@' the whole key serves as both path and attribute.
    const Case cases[] = {{"male_face@mouth", "male_face", "mouth"},
                          {"bonuses/paint@time", "bonuses/paint", "time"},
                          {"@top", "", "top"},
                          {"plain", "plain", "plain"},
                          {"a@b@c", "a", "b@c"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameConfig::node_path(c.key), c.path) << c.key;
        EXPECT_EQ(GameConfig::attribute_name(c.key), c.attribute) << c.key;
    }
}

TEST_F(FlowFixture, GameConfigValuesAndDefaults) {
    GameConfig config;
    struct IntCase {
        const char* key;
        int value;
    };
    // An empty path names the root, so "@top" reads the root's own attribute. An empty step at the
    // start or in the middle of a path finds nothing and gives 0, while a trailing slash is
    // ignored. The last case also shows that get_int() drops the fraction: the same value reads as
    // 7.5 through get_float().
    const IntCase ints[] = {{"male_face@mouth", 3}, {"male_face@nose", 2},  {"male_face@eyes", 0},
                            {"female_face@mouth", 0}, {"@top", 4},          {"/male_face@mouth", 0},
                            {"bonuses//paint@time", 0}, {"bonuses/paint/@time", 7}};
    for (const IntCase& c : ints) EXPECT_EQ(config.get_int(c.key), c.value) << c.key;
    EXPECT_FLOAT_EQ(config.get_float("bonuses/paint@time", 10.0f), 7.5f);
    EXPECT_FLOAT_EQ(config.get_float("bonuses/change_two@time", 10.0f), 10.0f);
    EXPECT_EQ(config.find_node(""), config.find_node("")); // the root itself
    ASSERT_NE(config.find_node(""), nullptr);
    EXPECT_EQ(config.find_node("")->name(), "root");

    // A configuration without a root still answers: 0 for an int, the caller's default for a
    // float.
    GameConfig without(nullptr);
    EXPECT_EQ(without.get_int("male_face@mouth"), 0);
    EXPECT_FLOAT_EQ(without.get_float("bonuses/paint@time", 10.0f), 10.0f);
}

// Two threads asking first: one configuration is made and both see it.
TEST_F(FlowFixture, GameConfigFirstUseFromTwoThreadsMakesOne) {
    // Each thread writes only its own element, and both are joined before the elements are read,
    // so no lock is needed here.
    std::shared_ptr<GameConfig> seen[2];
    std::thread a([&seen] { seen[0] = GameConfig::instance(); });
    std::thread b([&seen] { seen[1] = GameConfig::instance(); });
    a.join();
    b.join();
    // Two null pointers would also compare equal, so this has to hold before the comparison means
    // anything.
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(GameConfig::instance(), seen[0]);
    // Drops the shared configuration so that a later test does not get the one made from this
    // fixture's data.
    GameConfig::set_instance(nullptr);
}

TEST_F(FlowFixture, CoinPricesAreOneForContextsWithoutAnEntry) {
    // Of two prices for one context the later wins, here 3 over 2. The silver price without a
    // context is kept under "" and is no fallback for "cells", which still costs 1.
    folder_.write("xml/coins.xml", "<root><gold><p context='cells' price='2'/><p context='cells' price='3'/></gold>"
                                   "<silver><p price='9'/></silver></root>");
    std::shared_ptr<CoinsManager> coins = CoinsManager::create();
    EXPECT_EQ(coins->gold_price("cells"), 3);
    EXPECT_EQ(coins->gold_price("quest"), 1);
    EXPECT_EQ(coins->silver_price("cells"), 1);
    EXPECT_EQ(coins->silver_price(""), 9);
    CoinsManager::set_instance(nullptr);
}

TEST_F(FlowFixture, LevelsCatalogueReadsRecordsPlacementsAndQuests) {
    LevelsManager levels;
    levels.load(xml_parser::common_xml_file("levels.xml"));
    ASSERT_EQ(levels.level_count(), 3);
    EXPECT_EQ(levels.current_index, 1);
    const LevelRecord& level = levels.current_level();
    EXPECT_EQ(level.gold, 10);
    EXPECT_EQ(level.silver, 20);
    EXPECT_EQ(level.collection, "chapter_2");
    EXPECT_EQ(levels.item_at(CellKey{1, 2}), "paint");
    EXPECT_EQ(level.items.at(CellKey{1, 2}).count, 3);
    // The same cell with x and y swapped, which would be found if the two were mixed up.
    EXPECT_EQ(levels.item_at(CellKey{2, 1}), "");
    EXPECT_EQ(levels.male_wear_at(CellKey{4, 5}), "hat");
    EXPECT_EQ(levels.female_wear_at(CellKey{4, 5}), "skirt");
    EXPECT_EQ(levels.male_wear_at(CellKey{1, 2}), "");
    EXPECT_EQ(levels.current_quest().gold, 7);
    ASSERT_EQ(levels.current_quest().items.size(), 1u);
    EXPECT_EQ(levels.current_quest().items[0].count, 1);
    EXPECT_EQ(levels.current_quest().wears[0].female, "skirt");
    // The current quest follows the index, and on level 0 it can still be asked for and has no
    // items.
    levels.set_current_index(0);
    EXPECT_TRUE(levels.current_quest().items.empty());
    EXPECT_EQ(levels.levels[0].silver, 0);
}

TEST(LevelsManager, PlacementsOfOneCellAndTheStartLevel) {
    LevelsManager levels;
    // Three entries claim cell (2, 3): the second item replaces the first, and the element named
    // "other" is ignored although it comes last. A wear is kept apart from the items, so it shares
    // the cell with "b".
    levels.load(test::xml_document("<root><levels><l name='1_1'><cells><item x='2' y='3' name='a'/>"
                                      "<item x='2' y='3' name='b' count='4'/><other x='2' y='3' name='c'/>"
                                      "<wear x='2' y='3' male='m'/></cells></l></levels></root>"));
    EXPECT_EQ(levels.current_index, 0);
    EXPECT_EQ(levels.item_at(CellKey{2, 3}), "b");
    EXPECT_EQ(levels.current_level().items.at(CellKey{2, 3}).count, 4);
    EXPECT_EQ(levels.male_wear_at(CellKey{2, 3}), "m");
    EXPECT_EQ(levels.female_wear_at(CellKey{2, 3}), "");
}

TEST(LevelsManager, ChaptersAndLevelNumbersOfNames) {
    struct Case {
        const char* name;
        int chapter;
        int number;
    };
    // Without an underscore the one number is both chapter and level, as in "5". A part that is
    // not a number counts as 0 and leaves the other part intact.
    const Case cases[] = {{"12_7", 12, 7}, {"2_3", 2, 3}, {"5", 5, 5}, {"x_1", 0, 1}, {"3_a", 3, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelsManager::chapter_of(c.name), c.chapter) << c.name;
        EXPECT_EQ(LevelsManager::level_number_of(c.name), c.number) << c.name;
        LevelsManager levels;
        levels.load(test::xml_document(std::string("<root><levels><l name='") + c.name + "'/></levels></root>"));
        EXPECT_EQ(levels.current_chapter(), c.chapter);
        EXPECT_EQ(levels.current_level_number(), c.number);
    }
}

// A level's own name wins; a chapter without its own names shares the
// names by level number.
TEST(LevelsManager, LevelNameKeysPreferTheLevelsOwn) {
    base_game::Dictionary& dictionary = base_game::global_dictionary();
    base_game::DictionaryEntry entry;
    entry.form1 = L"Locked cells";
    dictionary.store("level_name_2_1", entry);
    EXPECT_EQ(level_name_key(2, 1), "level_name_2_1");
    EXPECT_EQ(level_name_key(3, 1), "level_name_0");
    // The fallback is chosen level by level: chapter 2 has a name for level 1 but none for level
    // 10, which takes the shared one. Shared names count from zero, so level 10 uses
    // "level_name_9".
    EXPECT_EQ(level_name_key(2, 10), "level_name_9");
    dictionary.clear();
}

TEST(LevelsManager, TheIndexStaysInsideTheCatalogue) {
    LevelsManager levels;
    // Index 9 is past the two levels, so the start is pulled back to the last one, index 1.
    levels.load(test::xml_document("<root><levels start_level='9'><a name='1_1'/><b name='1_2'/></levels></root>"));
    EXPECT_EQ(levels.current_index, 1);
    struct Case {
        const char* element;
        int index;
    };
    // The order matters, since all cases run on one object. An element without level_index keeps
    // the index left by the case before: 0 after the first case, 1 after the fifth. 5 and -3 are
    // pulled to the nearest end.
    const Case cases[] = {{"<g level_index='0'/>", 0}, {"<g/>", 0}, {"<g level_index='5'/>", 1},
                          {"<g level_index='-3'/>", 0}, {"<g level_index='1'/>", 1}, {"<g/>", 1}};
    for (const Case& c : cases) {
        levels.load_index(*xml_parser::read_xml(c.element));
        EXPECT_EQ(levels.current_index, c.index) << c.element;
    }
    // Already on the last level, so advancing neither wraps round nor runs past the end.
    levels.advance();
    EXPECT_EQ(levels.current_index, 1);
    xml_parser::XMLNode saved("g");
    levels.save(saved);
    EXPECT_EQ(saved.attribute_string("level_index", ""), "1");
}

TEST(LevelsManager, ACatalogueWithoutLevelsIsAnError) {
    for (const char* text : {"<root/>", "<root><levels/></root>"}) {
        LevelsManager levels;
        try {
            levels.load(test::xml_document(text));
            // Reached only when load() returns instead of throwing.
            ADD_FAILURE() << text;
        } catch (const Exception& error) {
            // The message has to name the catalogue's file even though this document was parsed
            // from a string.
            EXPECT_NE(error.message().to_string().find("levels.xml"), std::string::npos);
        }
    }
    LevelsManager levels;
    EXPECT_THROW(levels.load(nullptr), Exception);
}

} // namespace
} // namespace cells_game
} // namespace kx
