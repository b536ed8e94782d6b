/*
 * Checks the data of the hidden-object rooms rather than the running game: object counts, names,
 * shadows, furniture colours and the panel's layout. Some tests read the source texts, while the
 * shadow test opens the packed archive because it needs the pictures' pixels. The level list names
 * the rooms, each room's scene lists its layers in drawing order, and the game's own rules decide
 * which layers can be searched for. Changing a room, its dictionary or its art can therefore fail
 * a test here without any code being touched.
 */
#include "cells_game/rules/board_games/HiddenObjects.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include "support/minigame_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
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
    // A key line loses its first and last character: "-hog_cup-" becomes "hog_cup". The three
    // lines after it are read away unseen, so a form that itself begins with a dash is not taken
    // for a key. Lines under two characters are passed over, which also keeps size() - 2 from
    // wrapping.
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
        // Layers are added in the order of the scene's children, so an index chosen from them also
        // finds the matching scene item further down.
        for (const auto& item : scene->children()) layers.push_back({item->attribute_string("name", ""), true});
        // Everything the room holds, found or not, stands inside it.
        for (const auto& item : scene->children()) {
            const int32_t x = item->attribute_int("x", 0), y = item->attribute_int("y", 0);
            EXPECT_TRUE(x >= 0 && y >= 0 && x + item->attribute_int("w", 0) <= scene->attribute_int("width", 0) &&
                        y + item->attribute_int("h", 0) <= scene->attribute_int("height", 0))
                << item->attribute_string("name", "") << " at " << x << ", " << y;
        }
        SeededRandomSource random(1);
        // A count of -1 sets no limit, so the draw returns the candidates left after the
        // exclusions, and the fixed seed keeps the run repeatable.
        const std::vector<int32_t> all = choose_hidden_objects(layers, exclusions, -1, random);
        EXPECT_GE(all.size(), 15u);
        EXPECT_LE(all.size(), 25u);
        // A level without an items attribute reads as -1 and passes; one that asks for more
        // objects than its room can offer fails.
        EXPECT_GE(static_cast<int32_t>(all.size()), level->attribute_int("items", -1));
        for (int32_t index : all) {
            const std::string& name = layers[static_cast<size_t>(index)].name;
            EXPECT_EQ(scene->children()[static_cast<size_t>(index)]->attribute_string("mask", ""), "auto") << name;
            // The dictionary is keyed by the base name, so what has to exist is the entry for that
            // name and not one for the full layer name.
            EXPECT_EQ(keys.count("hog_" + hidden_object_base_name(name)), 1u) << name;
        }
    }
}

// The rows [first, last] of a shipped picture holding a pixel of at least the alpha; {0, -1} for none.
std::pair<int32_t, int32_t> ho_rows_of_alpha(file_system_pc::PCZipFileSystem& archive, const std::string& texture,
                                             uint8_t least) {
    // Rows (0, -1) mean that nothing was found; a picture missing from the archive gives the same
    // answer as one too faint for the limit.
    std::pair<int32_t, int32_t> rows(0, -1);
    const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/textures/" + texture));
    if (!stream) return rows;
    image::Image picture;
    picture.load(*stream, image::ImageType::Png);
    // Pixels take four bytes with alpha last: in a picture 10 wide, the alpha of x 2, y 1 is byte
    // (10 + 2) * 4 + 3 = 51. One hit settles a row, so the scan moves on to the next.
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x)
            if (picture.pixels()[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4 + 3] >= least) {
                if (rows.second < 0) rows.first = y;
                rows.second = y;
                break;
            }
    return rows;
}

// Every object of every room, whichever a draw picks, stands on a shadow of
// one look whose middle lies on the object's lowest solid row and whose middle
// column is the object's: no object floats, none lacks its shadow.
TEST(HiddenObjectData, EveryObjectOfEveryRoomStandsOnTheSameShadowAtItsFoot) {
    const auto root = xml_parser::read_xml(ho_source_text("xml/common/hogs.xml"));
    ASSERT_NE(root, nullptr);
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    std::set<std::string> looks;
    // Faults are gathered instead of failing one by one, so a single run lists each object that
    // has to be moved.
    std::vector<std::string> faults;
    for (const auto& level : root->children()) {
        const std::string resource = level->attribute_string("resource", "");
        const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + resource));
        ASSERT_TRUE(stream) << resource;
        base_game::UISceneDescription scene;
        scene.load(*stream);
        ASSERT_TRUE(scene.readable()) << resource;
        std::vector<std::string> exclusions;
        for (const auto& child : level->children()) exclusions.push_back(child->attribute_string("value", ""));
        std::map<std::string, size_t> index;
        // The stored position doubles as the drawing order, which is what lets the shadow be
        // tested for lying beneath its object.
        for (size_t i = 0; i < scene.items().size(); ++i) index[scene.items()[i].name] = i;
        for (size_t i = 0; i < scene.items().size(); ++i) {
            const base_game::UISceneItem& object = scene.items()[i];
            if (!is_hidden_object_candidate(object.name, exclusions)) continue;
            const std::string where = resource + " " + object.name;
            const auto found = index.find(object.name + " -shadow");
            if (found == index.end() || found->second > i) {
                faults.push_back(where + ": no shadow drawn beneath it");
                continue;
            }
            const base_game::UISceneItem& shadow = scene.items()[found->second];
            // Texture and size together make up a look. The set is shared by all the rooms, so one
            // shadow of another size in any of them raises the final count above 1.
            looks.insert(shadow.texture_name + " " + std::to_string(shadow.placement.width()) + " x " +
                         std::to_string(shadow.placement.height()));
            // The object is measured by its solid pixels, from alpha 128 up, so that a soft edge
            // does not lower its foot. The shadow is faint by nature and is measured from alpha 1.
            const auto foot = ho_rows_of_alpha(archive, object.texture_name, 128);
            const auto patch = ho_rows_of_alpha(archive, shadow.texture_name, 1);
            // The foot is the edge just below the last solid row: an object at y 300 whose last
            // solid row is 79 has its foot at 380. A shadow at y 370 with rows 0 to 19 has its
            // middle at 370 + 20 / 2 = 380, so the two match. Rows are added to the placement
            // directly, which takes pictures to be drawn at their own size.
            const int32_t foot_y = object.placement.y1 + foot.second + 1;
            const int32_t middle_y = shadow.placement.y1 + (patch.first + patch.second + 1) / 2;
            const int32_t object_x = object.placement.x1 + object.placement.width() / 2;
            const int32_t shadow_x = shadow.placement.x1 + shadow.placement.width() / 2;
            // One pixel of play absorbs the rounding when odd widths and heights are halved.
            if (std::abs(foot_y - middle_y) > 1 || std::abs(object_x - shadow_x) > 1)
                faults.push_back(where + ": foot at (" + std::to_string(object_x) + ", " + std::to_string(foot_y) +
                                 "), shadow's middle at (" + std::to_string(shadow_x) + ", " +
                                 std::to_string(middle_y) + ")");
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>());
    EXPECT_EQ(looks.size(), 1u);
}

// The relative luminance of a "#rrggbb" colour; -1 when it is none.
double ho_decor_luminance(const std::string& colour) {
    // A missing colour or a word such as "none" gives -1, which callers use to pass over the
    // shape. Text that starts with "#" must go on with six hex digits.
    if (colour.size() < 7 || colour[0] != '#') return -1.0;
    double sum = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        // The stored value is turned into linear light before it is weighted, because the weights
        // hold only for that: 0x80 is half the scale but only about 0.22 of the light. White comes
        // to 1, pure red to 0.2126.
        const double c = std::stoi(colour.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The rooms' furniture ("$" and "@" layers) is never clicked: a rim lighter
// than the body it frames reads as the frame a hint or a selection draws.
TEST(HiddenObjectData, TheRoomsFurnitureHasNoRimBrighterThanItsBody) {
    const auto art = xml_parser::read_xml(test_support::data_source_text_without_comments("art/hidden_objects.xml"));
    ASSERT_NE(art, nullptr);
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> recipes;
    for (const auto& texture : art->children()) recipes[texture->attribute_string("name", "")] = texture;
    std::set<std::string> furniture;
    for (const char* room : {"scenes/hog_room_0.xml", "scenes/hog_room_1.xml", "scenes/hog_room_2.xml"}) {
        const auto scene = xml_parser::read_xml(test_support::data_source_text_without_comments(room));
        ASSERT_NE(scene, nullptr) << room;
        for (const auto& item : scene->children()) {
            const std::string name = item->attribute_string("name", "");
            // A set of textures, so a piece that stands in several rooms is checked once.
            if (!name.empty() && (name[0] == '$' || name[0] == '@')) furniture.insert(item->attribute_string("texture", ""));
        }
    }
    // With no furniture found the loop below would check nothing and the test would pass without
    // meaning.
    EXPECT_FALSE(furniture.empty());
    for (const std::string& texture : furniture) {
        // Asserted before the lookup, since [] on a map would add an empty pointer for an unknown
        // name and the loop would then follow it.
        ASSERT_EQ(recipes.count(texture), 1u) << texture;
        for (const auto& shape : recipes[texture]->children()) {
            const double body = ho_decor_luminance(shape->attribute_string("fill", ""));
            const double rim = ho_decor_luminance(shape->attribute_string("stroke", ""));
            // A shape needs both a fill and a stroke given as plain colours to be compared; with
            // only one of them there is no rim to judge against a body.
            if (body < 0.0 || rim < 0.0) continue;
            EXPECT_LE(rim, body) << texture << ": " << shape->name() << " filled " << shape->attribute_string("fill", "")
                                 << " has the brighter rim " << shape->attribute_string("stroke", "");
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
    // Without this stop a renamed button would leave a null pointer for the box below.
    ASSERT_NE(skip, nullptr);
    const auto box = [](const xml_parser::XMLNode& item) {
        const int x = item.attribute_int("x", 0), y = item.attribute_int("y", 0);
        // Left, top, right and bottom, where right and bottom lie just outside the picture.
        return std::array<int, 4>{x, y, x + item.attribute_int("w", 0), y + item.attribute_int("h", 0)};
    };
    const std::array<int, 4> s = box(*skip);
    for (const auto& item : panel->children()) {
        const std::array<int, 4> p = box(*item);
        // Strict comparisons let pictures touch: if the button ends at x 180, a panel picture that
        // starts at 180 does not overlap it. Positions of both scenes are compared as they stand,
        // so the two must share one origin.
        const bool overlap = p[0] < s[2] && s[0] < p[2] && p[1] < s[3] && s[1] < p[3];
        EXPECT_FALSE(overlap) << item->attribute_string("name", "");
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
