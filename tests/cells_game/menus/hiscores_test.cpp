/*
 * Checks score tables from the bare list up to the screen that shows them. The plain tests insert
 * rows and compare positions and order. The fixture's tests build a list with known scores, push
 * it as an overlay and read ranks, names, scores and font sizes back from the controls of the
 * shown rows. Rows can also be read from a stored file, where a table or file that cannot be found
 * adds nothing. The last test leaves screens aside and measures the colours of the highlighted
 * band in the art source.
 */
#include "support/MenuFixture.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/player/HiscoreRows.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "golden/text_content.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Dictionary.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {

// The one-form entries ("[key]" over its text) of a dictionary source, stored into the dictionary.
void store_dictionary_source(const std::string& file, base_game::Dictionary& dictionary) {
    // Binary mode leaves a carriage return at the end of lines that have one, so the loop strips
    // it itself; otherwise the closing bracket would not be the last character and no key would be
    // recognised.
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/dictionaries/" + file, std::ios::binary);
    std::string key;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // More than two characters are asked for so that a bare pair of brackets is not taken for
        // an empty key. Two key lines in a row keep the later key.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            key = line.substr(1, line.size() - 2);
        } else if (!key.empty()) {
            const std::wstring text = system_tools::from_utf8(line);
            // The same text fills all three forms, so the count a caller asks with does not matter
            // for these entries.
            dictionary.store(key, {text, text, text, 0});
            // Forgetting the key means that just the line right after it is stored. Further lines,
            // and lines before the first key, are passed over.
            key.clear();
        }
    }
}

// Flattens rows to their scores so that one comparison covers both the order and the number of
// rows.
std::vector<uint32_t> scores(const HiscoreRows& rows) {
    std::vector<uint32_t> out;
    for (const HiscoreRow& row : rows) out.push_back(row.score);
    return out;
}

TEST(HiscoreRowsTest, InsertKeepsDescendingOrderWithTheNewestFirstAmongEquals) {
    HiscoreRows rows;
    // The return value is the index at which the row landed, here 0 in an empty list.
    EXPECT_EQ(insert_hiscore_row(rows, "a", 300), 0);
    for (uint32_t s : {500u, 300u, 100u}) insert_hiscore_row(rows, "a", s);
    // The list is 500, 300, 300, 100 by now. An equal score goes ahead of the older ones, so the
    // new 300 takes index 1 and not 3.
    EXPECT_EQ(insert_hiscore_row(rows, "new", 300), 1);
    EXPECT_EQ(scores(rows), (std::vector<uint32_t>{500, 300, 300, 300, 100}));
    EXPECT_EQ(rows[1].name, "new");
    EXPECT_EQ(insert_hiscore_row(rows, "top", 900), 0);
    // Six rows occupy indices 0 to 5 after the 900 went in, so the lowest score is appended at 6.
    EXPECT_EQ(insert_hiscore_row(rows, "low", 1), 6);
    // Compared unsigned.
    HiscoreRows big;
    // 3000000000 does not fit a signed 32-bit number: read as one it would be negative and sort
    // below 2000000000.
    insert_hiscore_row(big, "a", 2000000000u);
    EXPECT_EQ(insert_hiscore_row(big, "b", 3000000000u), 0);
    destroy_hiscore_rows(big);
    EXPECT_TRUE(big.empty());
}

class HiscoresTest : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        std::vector<test_support::Layer> row = {{"rank -p", 0, 0, 60, 40}, {"name -p", 60, 0, 300, 40}, {"score -p", 360, 0, 140, 40},
                                  {"photo_frame", 500, 0, 40, 40}, {"row_lit", 0, 0, 540, 40, true}};
        put_scene("best_scores_row", row, 540, 40);
        put_scene("best_scores", {{"frame", 200, 100, 600, 560}, {"title", 200, 120, 600, 44},
                                  {"entries -p", 240, 160, 540, 400}, {"close -n", 470, 600, 80, 30}});
        game->hero()->name = L"Ada";
    }

    // Opens the table over count rows scoring 100, 200 and so on, so after sorting row i holds 100
    // * (count - i). The rows are named "other" on purpose: a test that finds "Ada" on screen
    // knows the name came from the hero and not from the row.
    std::shared_ptr<HiscoresScreen> open(size_t count, int highlight, const std::string& table = "lines") {
        HiscoreRows rows;
        for (size_t i = 0; i < count; ++i) insert_hiscore_row(rows, "other", static_cast<uint32_t>(100 * (i + 1)));
        auto screen = std::make_shared<HiscoresScreen>(game.get(), table, [this] { ++closes; }, rows, highlight);
        screens->push_overlay(screen);
        run(0.6f);
        return screen;
    }

    // Gives the text control in a named layer of a row, or null when the layer is absent, hidden
    // or has no child. The cast is unchecked, so the layer's first child must be a text control.
    // An entry index past the end throws.
    static std::shared_ptr<user_interface::TrueTypeTextControl> text_in(const HiscoresScreen& screen, size_t entry,
                                                                         const std::string& layer) {
        for (const auto& child : screen.entries().at(entry)->children()) {
            if (child->name() != layer) continue;
            if (!child->is_visible() || child->children().empty()) return nullptr;
            return std::static_pointer_cast<user_interface::TrueTypeTextControl>(child->children().front());
        }
        return nullptr;
    }
    static bool lit(const HiscoresScreen& screen, size_t entry) {
        for (const auto& child : screen.entries().at(entry)->children())
            if (child->name() == "row_lit") return child->is_visible();
        return false;
    }
    // Use it for the rank and score layers alone, since it casts without a check to the numeric
    // control. A layer without text gives -1, which no rank or score here can equal.
    static int32_t number_in(const HiscoresScreen& screen, size_t entry, const std::string& layer) {
        auto text = text_in(screen, entry, layer);
        return text ? std::static_pointer_cast<NumericTextControl>(text)->shown_value() : -1;
    }

    int closes = 0;
};

TEST_F(HiscoresTest, TenRowsAtMostRankedAndNamedAfterThePlayer) {
    // Twelve rows are more than the table shows, and -1 highlights none. The ten best remain,
    // scoring 1200 down to 300, stacked at the row scene's height of 40.
    auto screen = open(12, -1);
    ASSERT_EQ(screen->entries().size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(number_in(*screen, i, "rank -p"), static_cast<int32_t>(i + 1));
        EXPECT_EQ(number_in(*screen, i, "score -p"), static_cast<int32_t>(100 * (12 - i)));
        ASSERT_NE(text_in(*screen, i, "name -p"), nullptr);
        EXPECT_EQ(text_in(*screen, i, "name -p")->text(), L"Ada");
        EXPECT_EQ(screen->entry_font_sizes()[i], HiscoresScreen::kFontSize);
        EXPECT_FLOAT_EQ(control_position(*screen->entries()[i]).y, 40.0f * static_cast<float>(i));
    }
    EXPECT_EQ(open(5, -1)->entries().size(), 5u);
    EXPECT_TRUE(open(0, -1)->entries().empty());
}

TEST_F(HiscoresTest, TheHighlightEnlargesItsRowOrComesLastAfterAGap) {
    auto in_place = open(12, 3);
    EXPECT_EQ(in_place->entry_font_sizes()[3], HiscoresScreen::kHighlightFontSize);
    EXPECT_EQ(in_place->entry_font_sizes()[2], HiscoresScreen::kFontSize);
    // The larger letters stand on the lit band, and only they.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(lit(*in_place, i), i == 3) << "row " << i;
    // Index 9 is the tenth row, the last that still fits, so it is enlarged in place and the ninth
    // row keeps its rank with no gap before it.
    auto last = open(10, 9);
    EXPECT_EQ(last->entry_font_sizes()[9], HiscoresScreen::kHighlightFontSize);
    EXPECT_EQ(number_in(*last, 8, "rank -p"), 9);

    // Index 12 lies beyond the ten shown rows. Eight leading rows stay, the ninth becomes dots
    // without rank or score, and the tenth shows the highlighted row with its true rank 13 and
    // score 100 * (15 - 12) = 300.
    auto gap = open(15, 12);
    ASSERT_EQ(gap->entries().size(), 10u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(number_in(*gap, i, "rank -p"), static_cast<int32_t>(i + 1));
    EXPECT_EQ(text_in(*gap, 8, "name -p")->text(), L". . .");
    EXPECT_EQ(text_in(*gap, 8, "rank -p"), nullptr);
    EXPECT_EQ(text_in(*gap, 8, "score -p"), nullptr);
    EXPECT_EQ(number_in(*gap, 9, "rank -p"), 13);
    EXPECT_EQ(number_in(*gap, 9, "score -p"), 300);
    EXPECT_EQ(gap->entry_font_sizes()[9], HiscoresScreen::kFontSize);
    EXPECT_FALSE(lit(*gap, 9)) << "a band under letters of the usual size would not read as the new score";
}

// Lines and "Remove them" keep tables of one look: the title names the game
// as the rest of the game names it (its tutorial's title), in words.
TEST_F(HiscoresTest, TheTitleNamesTheGameByItsShownName) {
    base_game::Dictionary& dictionary = base_game::global_dictionary();
    store_dictionary_source("minigames.dictionary.txt", dictionary);
    store_dictionary_source("scenario.dictionary.txt", dictionary);
    for (const std::string table : {"lines", "removeem"}) {
        SCOPED_TRACE(table);
        const std::wstring game = base_game::localized_text(dictionary, table + "_tutorial_title", 1);
        // Guards the comparison below: if the lookup merely handed the key back, the title could
        // match on the key and prove nothing.
        ASSERT_NE(system_tools::to_utf8(game), table + "_tutorial_title");
        auto screen = open(3, -1, table);
        std::wstring shown;
        // The text stays empty when the title layer is missing or hidden, and the search for the
        // game's name then fails.
        if (const auto layer = screen->layers()->find("title"); layer && layer->is_visible())
            for (const auto& child : layer->children())
                if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
                    shown = text->text();
        EXPECT_NE(shown.find(game), std::wstring::npos) << system_tools::to_utf8(shown);
        EXPECT_EQ(test_support::text_fault(shown, dictionary), "") << system_tools::to_utf8(shown);
    }
    // The dictionary is shared by the whole process, so texts left in it would show up in
    // whichever test runs next.
    dictionary.clear();
}

TEST_F(HiscoresTest, OnlyCloseClosesOnceAfterTheCallback) {
    auto screen = open(3, -1);
    // Escape must leave the table open, which is why the overlay is checked a full second later.
    screen->on_command_message(message(user_interface::kEscape));
    run(1.0f);
    EXPECT_EQ(top_overlay(), screen);
    test_support::click(*screen->layers(), "close");
    // A second close arrives while the first is still under way; the callback must still be
    // counted once.
    screen->on_close_button();
    run(1.0f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(screens->stack().size(), 2u) << "the screen below stays";
}

TEST_F(HiscoresTest, LocalRowsComeFromTheNamedTableInDescendingOrder) {
    // The values are stored out of order, so the sorted result comes from the insertion and not
    // from the file.
    folder_.write("net/p1.local_hiscores",
                  "<root><tables><t n='lines'><e v='5'/><e v='40'/><e v='7'/></t><t n='removeem'><e v='1'/></t>"
                  "</tables></root>");
    HiscoreRows rows;
    add_local_hiscore_rows(rows, "lines", "p1.local_hiscores", "p1");
    EXPECT_EQ(scores(rows), (std::vector<uint32_t>{40, 7, 5}));
    EXPECT_EQ(rows[0].name, "p1");
    // Rows of a second table join the same list and are sorted in with the rest; the 1 is lowest
    // and goes last.
    add_local_hiscore_rows(rows, "removeem", "p1.local_hiscores", "p1");
    EXPECT_EQ(scores(rows), (std::vector<uint32_t>{40, 7, 5, 1}));
    // A missing table, a missing file and a name that climbs out of the folder leave the four rows
    // as they were.
    add_local_hiscore_rows(rows, "missing", "p1.local_hiscores", "p1");
    add_local_hiscore_rows(rows, "lines", "nobody.local_hiscores", "p1");
    add_local_hiscore_rows(rows, "lines", "../p1.local_hiscores", "p1");
    EXPECT_EQ(rows.size(), 4u);
}

// The band under the new score: the rank and name keep the table's translucent
// grey and the score its dark red, so the band itself carries the highlight. A
// pale band left the grey letters beside the red score reading as a half greyed
// out row: each end of the gradient is a clear gold, and the grey letters over
// it still read (contrast 4.5 at least).
TEST(HiscoresArt, TheLitRowIsAGoldBandTheGreyLettersReadOn) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/art/hiscores.xml", std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    std::string text = source.str();
    for (size_t at; (at = text.find("<!--")) != std::string::npos;) text.erase(at, text.find("-->", at) + 3 - at);
    const auto art = xml_parser::read_xml(text);
    ASSERT_TRUE(art);
    // Relative luminance of an sRGB colour with parts from 0 to 1: each part is made linear first,
    // then weighted, green counting most.
    auto luminance = [](const double rgb[3]) {
        double l[3];
        for (int i = 0; i < 3; ++i) l[i] = rgb[i] <= 0.04045 ? rgb[i] / 12.92 : std::pow((rgb[i] + 0.055) / 1.055, 2.4);
        return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    };
    size_t ends = 0;
    for (const auto& texture : art->children()) {
        if (texture->attribute_string("name", "") != "hiscores/row_lit.png") continue;
        const auto band_rect = texture->child("rect");
        ASSERT_TRUE(band_rect);
        for (const char* key : {"fill", "fill2"}) {
            const std::string colour = band_rect->attribute_string(key, "");
            // A hash sign and six hex digits; the substrings at 1, 3 and 5 below rely on that
            // length.
            ASSERT_EQ(colour.size(), 7u) << key;
            ++ends;
            double band[3], letters[3];
            for (int i = 0; i < 3; ++i) {
                band[i] = std::stoi(colour.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
                // The letters are 82 % grey of level 60 over 18 % of the band, so their colour
                // shifts with it. Where the band's part is 1.0 the letter's part is about 0.193 +
                // 0.18 = 0.373.
                letters[i] = 0.82 * 60.0 / 255.0 + 0.18 * band[i];
            }
            // The spread between the strongest and weakest part: 0 for any grey or white, and
            // about 0.61 for parts 255, 200 and 100.
            const double chroma = std::max({band[0], band[1], band[2]}) - std::min({band[0], band[1], band[2]});
            EXPECT_GE(chroma, 0.35) << colour << " is a pale band: the grey rank and name read as disabled on it";
            // The band is the numerator, so it has to be the lighter of the two as well as far
            // enough from the letters.
            EXPECT_GE((luminance(band) + 0.05) / (luminance(letters) + 0.05), 4.5) << colour << " hides the grey letters";
        }
    }
    // Both gradient ends of a single texture must have been measured; a renamed texture would
    // otherwise let the test pass without checking anything.
    EXPECT_EQ(ends, 2u);
}

} // namespace
} // namespace cells_game
} // namespace kx
