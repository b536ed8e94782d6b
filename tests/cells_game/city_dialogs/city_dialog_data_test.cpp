/*
 * Checks the lookups that read dialog entries from XML, and the project's own art and scene
 * sources that the dialogs depend on. The lookup tests parse short documents written in place, so
 * that defaults, missing entries and bad numbers can be tried one by one. The others load files
 * from the source tree with their comments removed and compare what the elements declare with
 * rules the dialogs rely on. Those fail when somebody edits the data, even if no code has changed.
 */
#include "cells_game/city_dialogs/city_dialog_data.h"

#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using kx::mathematics::Vector2f;
using kx::xml_parser::XMLFile;
using namespace kx::cells_game;

XMLFile document(const std::string& text) { return XMLFile(kx::xml_parser::read_xml(text)); }

// A file of data_src, its comments left out: the reader takes none.
XMLFile data_source(const std::string& path) {
    // The path is built from the test source directory, so the working directory does not matter.
    // A file that cannot be opened leaves the text empty, which is why the callers assert on
    // root() before walking it.
    std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    // After an erase the search goes on from the same index, where the following text has moved
    // up. In "<a/><!--x--><b/>" the comment opens at 4 and its end mark is at 9, so 9 + 3 - 4 = 8
    // characters go. A comment that is never closed is cut to the end of the text.
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
        text.erase(open, text.find("-->", open) == std::string::npos ? std::string::npos : text.find("-->", open) + 3 - open);
    return document(text);
}

TEST(CityDialogData, AvailableBuildingEntriesGiveFaceAndTextWithTheDialogsDefaults) {
    const XMLFile file = document("<root><house face='face1'/><well/><architect_workers resource='w'/></root>");
    struct Case {
        const char* name;
        bool found;
        const char* face;
        const char* key;
    };
    // An entry without a face gets "face2", and one without a resource gets the key passed in by
    // the caller; "architect_workers" has a resource, which wins over that key. For the two names
    // not found the face and key columns are unused.
    for (const Case& c : {Case{"house", true, "face1", "available_house"}, Case{"well", true, "face2", "available_well"},
                          Case{"architect_workers", true, "face2", "w"}, Case{"mill", false, "", ""},
                          Case{"", false, "", ""}}) {
        const auto entry = available_buildings_entry(file, c.name);
        ASSERT_EQ(entry != nullptr, c.found) << c.name;
        if (!entry) continue;
        EXPECT_EQ(available_building_face(*entry), c.face) << c.name;
        EXPECT_EQ(available_building_text_key(*entry, std::string("available_") + c.name), c.key) << c.name;
    }
    // A document without a root has to give null too, so callers need only the one check.
    EXPECT_EQ(available_buildings_entry(XMLFile(), "house"), nullptr);
}

TEST(CityDialogData, HintPositionsFollowTheirShareOfTheCentringAndStayFinite) {
    const XMLFile file = document(
        "<root><plain x='620' y='560'/><centred x='620' y='560' ox='1' oy='0.5'/>"
        "<huge x='1e999' y='-1e999' ox='inf' oy='nan'/><text x='left' y=''/></root>");
    const Vector2f centring(128, 128);
    struct Case {
        const char* key;
        float x, y;
    };
    // The position is the entry's own plus its share of the centring: 620 + 1 * 128 = 748 and 560
    // + 0.5 * 128 = 624. Without ox and oy the share is zero. Values that are not numbers or not
    // finite end as 0, so a bad entry cannot push a hint to infinity.
    for (const Case& c : {Case{"plain", 620, 560}, Case{"centred", 748, 624}, Case{"huge", 0, 0}, Case{"text", 0, 0}}) {
        const auto entry = tooltip_hint_entry(file, c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        const Vector2f at = tooltip_hint_position(*entry, centring);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.key;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.key;
    }
    EXPECT_EQ(tooltip_hint_entry(file, "missing"), nullptr);
    EXPECT_EQ(tooltip_hint_entry(XMLFile(), "plain"), nullptr);
}

// How often a bonus comes ("for each board you win", "every 3 boards won")
// reads the same wherever a building's bonus is told: one green line.
TEST(CityDialogData, EveryBonusRhythmPictureIsOneGreenLine) {
    const XMLFile art = data_source("art/city_dialogs.xml");
    ASSERT_TRUE(art.root());
    int found = 0;
    for (const auto& texture : art.root()->children()) {
        const std::string name = texture->attribute_string("name", "");
        if (name != "city_dialogs/msg_0.png" && name != "city_dialogs/msg_1.png" &&
            name != "city_dialogs/per_level.png" && name != "city_dialogs/per_levels.png")
            continue;
        ++found;
        // Sets keep distinct values only, so a size of one means that all the text pieces of a
        // picture share a baseline, or a font size, however many pieces there are.
        std::set<float> lines, sizes;
        for (const auto& text : texture->children()) {
            if (text->name() != "text") continue;
            lines.insert(text->attribute_float("y", 0));
            sizes.insert(text->attribute_float("size", 0));
            EXPECT_EQ(text->attribute_string("fill", ""), "#2a5204") << name << ": " << text->attribute_string("text", "");
        }
        EXPECT_EQ(lines.size(), 1u) << name << " is not one line";
        EXPECT_EQ(sizes.size(), 1u) << name << " mixes sizes";
        EXPECT_EQ(*sizes.begin(), 14.0f) << name;
    }
    // Pictures with other names are skipped above, so without this count a renamed or removed one
    // would pass unnoticed.
    EXPECT_EQ(found, 4);
}

// A bubble hung over, under or beside a tooltip points at what it explains:
// every page a tooltip's column can stack (the upgrade's pages too) has its
// points, hidden until placed.
TEST(CityDialogData, EveryHintPageHasItsPoints) {
    for (const char* page : {"res", "trees", "trees_upgrade", "dep", "dep_rev", "gold", "silver"}) {
        const std::string name = std::string("building_tooltip_hints_") + page;
        const XMLFile scene = data_source("scenes/" + name + ".xml");
        ASSERT_TRUE(scene.root()) << name;
        // A point enters the set only if its name starts with "tail_" and it is marked hidden. One
        // left visible is therefore missing from the set and fails the comparison, as does an
        // extra hidden one with another name.
        std::set<std::string> points;
        for (const auto& item : scene.root()->children())
            if (item->attribute_string("name", "").rfind("tail_", 0) == 0 && item->attribute_bool("hidden", false))
                points.insert(item->attribute_string("name", ""));
        EXPECT_EQ(points, (std::set<std::string>{"tail_down", "tail_left", "tail_right", "tail_up"})) << name;
    }
}

} // namespace
