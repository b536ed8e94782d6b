/*
 * Checks the reader of chapter signs, level faces and level characters, first on small XML strings
 * and then on the data files in the source tree. The string test fixes the defaults and the
 * handling of absent entries, with a warning capture that must exist before the reader is built
 * and queried. The data tests walk the levels file and require a matching element, chapter and
 * character list in the neighbouring files. A last geometric check reads the city's stats scene
 * and compares the boxes of neighbouring level signs.
 */
#include "../city_model/support/city_fixtures.h"
#include "../player/support/art_sources.h"
#include "cells_game/city_screen/ChaptersDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// Returns a file's root after checking that it was read. The check is an EXPECT, so a failed read
// doesn't stop the test: a caller that goes on to child() needs a root to be there.
std::shared_ptr<xml_parser::XMLNode> common_document(const std::string& name) {
    std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/" + name, std::ios::binary);
    auto document = std::make_shared<xml_parser::XMLFile>();
    document->load(file);
    EXPECT_FALSE(document->read_failed()) << name;
    return document->root();
}

TEST(ChaptersDescriptionReader, ReadsChaptersAndLevelsWithDefaults) {
    test::WarningCapture warnings;
    const ChaptersDescription chapters(xml_parser::read_xml(
        "<root><chapters><c sign='2' progress_sign='moon' progress_text_resource='word'/><c/></chapters>"
        "<levels><level_1_1 face='face7'><p name='stylist' x='10' y='20'/><p/></level_1_1><level_1_2/></levels>"
        "</root>"));
    // One object is reused for both lookups. The empty second element must therefore overwrite all
    // three fields with its defaults, or "moon" and "word" would still be there from the first
    // chapter.
    ChapterSigns signs;
    ASSERT_TRUE(chapters.chapter_signs(0, signs));
    EXPECT_EQ(signs.sign, "2");
    EXPECT_EQ(signs.progress_sign, "moon");
    EXPECT_EQ(signs.progress_text_resource, "word");
    ASSERT_TRUE(chapters.chapter_signs(1, signs));
    EXPECT_EQ(signs.sign, "1");
    EXPECT_EQ(signs.progress_sign, "star");
    EXPECT_EQ(signs.progress_text_resource, "");
    EXPECT_TRUE(warnings.warnings.empty());

    // Indices count from zero while the log counts from one, so index 2 is reported as "chapter
    // 3". Index -1 is refused and logged too, which makes two warnings.
    EXPECT_FALSE(chapters.chapter_signs(2, signs));
    EXPECT_FALSE(chapters.chapter_signs(-1, signs));
    ASSERT_EQ(warnings.warnings.size(), 2u) << "a missing chapter is logged";
    EXPECT_NE(warnings.warnings[0].find("chapter 3"), std::string::npos) << warnings.warnings[0];

    EXPECT_EQ(chapters.level_face("1_1"), "face7");
    EXPECT_EQ(chapters.level_face("1_2"), "face5");
    EXPECT_EQ(chapters.level_face("9_9"), "face5");
    const auto characters = chapters.level_characters("1_1");
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].name, "stylist");
    EXPECT_EQ(characters[0].x, 10.0f);
    EXPECT_EQ(characters[1].name, "");
    EXPECT_EQ(characters[1].x, 1485.0f);
    EXPECT_EQ(characters[1].y, 210.0f);
    EXPECT_TRUE(chapters.level_characters("1_2").empty());

    const ChaptersDescription missing(nullptr);
    EXPECT_FALSE(missing.chapter_signs(0, signs));
    EXPECT_EQ(missing.level_face("1_1"), "face5");
    const ChaptersDescription bare(xml_parser::read_xml("<root/>"));
    EXPECT_FALSE(bare.chapter_signs(0, signs));
    EXPECT_TRUE(bare.level_characters("1_1").empty());
}

TEST(ChaptersDescriptionData, EveryLevelAndChapterIsDescribed) {
    test::WarningCapture warnings;
    const ChaptersDescription chapters(common_document("chapters.xml"));
    const auto levels = common_document("levels.xml")->child("levels");
    const auto characters = common_document("scenario_characters.xml")->child("characters");
    ASSERT_TRUE(levels);
    ASSERT_TRUE(characters);
    const auto root = common_document("chapters.xml");
    for (const auto& level : levels->children()) {
        const std::string name = level->attribute_string("name", "");
        SCOPED_TRACE(name);
        EXPECT_TRUE(root->child("levels")->child("level_" + name)) << "a level element per level";
        // The chapter is the number before the underscore: "2_7" gives 2, and so index 1 in the
        // description. A name that doesn't start with a number makes std::stoi throw.
        const int32_t chapter = std::stoi(name.substr(0, name.find('_')));
        ChapterSigns signs;
        EXPECT_TRUE(chapters.chapter_signs(chapter - 1, signs));
        // The word is spelled over the ten level signs.
        EXPECT_LE(signs.progress_text_resource.size(), 40u);
        for (const LevelCharacter& character : chapters.level_characters(name)) {
            EXPECT_TRUE(characters->child(character.name)) << character.name;
        }
    }
    ChapterSigns second;
    EXPECT_TRUE(chapters.chapter_signs(1, second)) << "both chapters";
    EXPECT_TRUE(warnings.warnings.empty());
    EXPECT_TRUE(common_document("minigames.xml")) << "shipped with an empty root";
}

// The chapter's name is spelled a letter a level sign: the ten signs stand side
// by side, and nothing of the stats bar but their common backing comes between
// two of them, so the name reads as one word.
TEST(ChaptersDescriptionData, TheLevelSignsSpellTheNameWithNothingBetweenThem) {
    const auto scene = test_support::read_source(test_support::data_sources() / "scenes" / "city_stats.xml");
    ASSERT_TRUE(scene);
    struct Box {
        std::string name;
        int x, y, w, h;
    };
    std::vector<Box> signs(10), others;
    for (const auto& item : scene->children()) {
        const Box box{item->attribute_string("name", ""), item->attribute_int("x", 0), item->attribute_int("y", 0),
                      item->attribute_int("w", 0), item->attribute_int("h", 0)};
        // "level_3" goes to slot 3. Other names get signs.size(), which is 10, and fall through to
        // others, as would "level_12". A slot no item fills keeps a width of 0.
        const auto sign = box.name.rfind("level_", 0) == 0 ? std::stoul(box.name.substr(6)) : signs.size();
        if (sign < signs.size()) signs[sign] = box;
        else others.push_back(box);
    }
    for (size_t i = 1; i < signs.size(); ++i) {
        const Box& left = signs[i - 1];
        const Box& right = signs[i];
        ASSERT_GT(right.w, 0) << right.name;
        // For a left sign at x 100 and 40 wide, the gap starts at 140. A right sign at 145, also
        // 40 wide, leaves 5, within the permitted quarter of 10.
        const int gap_left = left.x + left.w, gap_right = right.x;
        EXPECT_GE(gap_right, gap_left) << left.name << " overlaps " << right.name;
        EXPECT_LE(gap_right - gap_left, right.w / 4) << "a letter's room stands empty between " << left.name
                                                     << " and " << right.name;
        for (const Box& other : others) {
            const bool backs_both = other.x <= left.x && other.x + other.w >= right.x + right.w;
            // Strict comparisons let an item touch the gap's edge without counting as between.
            // With no gap at all, an item lying across the seam still counts.
            const bool between = other.x < gap_right && other.x + other.w > gap_left && other.y < right.y + right.h &&
                                 other.y + other.h > right.y;
            EXPECT_FALSE(between && !backs_both) << other.name << " splits the name between " << left.name << " and "
                                                 << right.name;
        }
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
