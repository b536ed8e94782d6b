// The shop's data in the built archive: every scene, layer, marker and icon
// the shop looks up, and a catalogue whose clashing wears are paired.
#include "support/art_sources.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

std::string shop_source(const std::string& name) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShopData : public ::testing::Test {
protected:
    file_system_pc::PCZipFileSystem archive{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};

    // Name -> item of the scene; empty when the scene is missing.
    std::map<std::string, base_game::UISceneItem> scene(const std::string& name) {
        std::map<std::string, base_game::UISceneItem> items;
        const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + name));
        if (!stream) return items;
        base_game::UISceneDescription description;
        description.load(*stream);
        for (const auto& item : description.items()) items[item.name] = item;
        return items;
    }
    std::shared_ptr<base_game::Animation> animation(const std::string& name) {
        const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/common/animations/" + name));
        if (!stream) return nullptr;
        auto loaded = std::make_shared<base_game::Animation>();
        loaded->load(*stream);
        return loaded;
    }
    // The shop's font at a pixel size, as drawn; the price's is 16.
    std::shared_ptr<render_system::TrueTypeFont> price_font(int pixel_size = 16) {
        const auto stream = archive.open_input_stream(L"pc/common/fonts/Lithos Pro_" + std::to_wstring(pixel_size) +
                                                      L"_regular.ttfd");
        if (!stream) return nullptr;
        auto font = std::make_shared<render_system::TrueTypeFont>();
        resource_manager::BinaryReader reader(*stream);
        font->read_binary(reader);
        return font->readable() ? font : nullptr;
    }
    // The first and last columns, in scene pixels, where a layer's picture is
    // drawn opaque on the scene's lines [top, bottom); {1, 0} when it is not.
    std::pair<int, int> opaque_columns(const base_game::UISceneItem& item, int top, int bottom) {
        const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/textures/" + item.texture_name));
        image::Image picture;
        if (stream) picture.load(*stream, image::ImageType::Png);
        std::pair<int, int> columns{1, 0};
        if (picture.width() <= 0 || picture.height() <= 0) return columns;
        const double sx = double(item.placement.x2 - item.placement.x1) / picture.width();
        const double sy = double(item.placement.y2 - item.placement.y1) / picture.height();
        for (int y = 0; y < picture.height(); ++y) {
            const int line = int(item.placement.y1 + (y + 0.5) * sy);
            if (line < top || line >= bottom) continue;
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixels()[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4 + 3] < 128) continue;
                const int column = int(item.placement.x1 + (x + 0.5) * sx);
                columns = columns.first > columns.second ? std::make_pair(column, column)
                                                         : std::make_pair(std::min(columns.first, column),
                                                                          std::max(columns.second, column));
            }
        }
        return columns;
    }
    void expect_layers(const std::string& name, const std::vector<std::string>& layers) {
        const auto items = scene(name);
        ASSERT_FALSE(items.empty()) << name;
        for (const std::string& layer : layers) EXPECT_TRUE(items.count(layer)) << name << " lacks " << layer;
    }
};

TEST_F(ShopData, ScenesHoldTheLayersTheShopUses) {
    std::vector<std::string> base = {"silver", "dummy_custom", "custom_male", "custom_male_face", "custom_female",
                                     "custom_female_face"};
    for (const char* button : {"back", "trophies", "edit_face", "custom_done", "custom_random", "custom_reset",
                               "custom_eyes_left", "custom_eyes_right", "custom_nose_left", "custom_nose_right",
                               "custom_mouth_left", "custom_mouth_right"}) {
        base.push_back(std::string(button) + " -n");
        base.push_back(std::string(button) + " -o");
    }
    expect_layers("base_shop", base);
    expect_layers("shop_item_back", {"item_name", "item_price", "gold", "silver", "hover"});
    expect_layers("msg_buy_item_confirmation", {"yes -n", "no -n", "cancel -n", "item_name", "item_price", "gold",
                                                "silver", "bonus_0", "bonus_1", "bonus_2", "item_picture"});
    expect_layers("msg_conflict_item", {"yes -n", "no -n", "cancel -n"});
    expect_layers("trophies_base", {"dress -n", "back -n"});
    expect_layers("building_tooltip_hints_silver", {"text"});
    for (const char* other : {"shop_back", "shop_back_adv", "base_shop_frame", "shop_item_new", "shop_locked_item_back",
                              "trophy_tooltip", "artifact_particle"})
        EXPECT_FALSE(scene(other).empty()) << other;
    for (const char* name : {"trophies", "trophies_adv"}) {
        const auto items = scene(name);
        for (int n = 1; n <= 10; ++n) {
            const auto found = items.find(std::to_string(n));
            ASSERT_NE(found, items.end()) << name << " " << n;
            EXPECT_TRUE(found->second.hidden);
            EXPECT_FALSE(found->second.mask_name.empty());
        }
    }
}

// The row's price is drawn from the left of its box, so each price of the
// catalogue, as the font draws it, decides whether it runs into the coin: a
// four-digit price 6 px short of its coin, whose disc fills its box, still
// reads as one figure with it. The coin keeps a margin inside the row's outline.
TEST_F(ShopData, EveryRowsPriceStandsApartFromItsCoin) {
    const auto row = scene("shop_item_back");
    const auto font = price_font();
    ASSERT_TRUE(row.count("item_price") && font);
    const auto& price = row.at("item_price").placement;
    const auto hero = xml_parser::read_xml(shop_source("hero.xml"));
    for (const char* section : {"male", "female"}) {
        for (const auto& wear : hero->child(section)->child("wears")->children()) {
            const int32_t gold = wear->attribute_int("gold", 0);
            const std::wstring amount = std::to_wstring(gold > 0 ? gold : wear->attribute_int("silver", 0));
            const float end = static_cast<float>(price.x1) + font->text_width(amount);
            for (const char* coin : {"gold", "silver"}) {
                ASSERT_TRUE(row.count(coin)) << coin;
                const auto& icon = row.at(coin).placement;
                EXPECT_GE(static_cast<float>(icon.x1) - end, 9.0f)
                        << section << " " << wear->attribute_string("name", "") << " " << coin << ": the price ends "
                        << static_cast<float>(icon.x1) - end << " px before the coin";
            }
        }
    }
}

// A row's coin is the money of the purse above the list: drawn as large as
// the purse's coin, and standing a margin inside the row's right end, not
// against its border.
TEST_F(ShopData, EveryRowsCoinIsAsLargeAsThePursesAndKeepsAMargin) {
    const auto recipes = test_support::recipes_by_texture();
    const auto row = scene("shop_item_back");
    // The size a recipe's coin picture is drawn at on the screen, and its right end.
    const auto drawn = [&recipes](const std::string& texture, double left, double width) {
        const auto recipe = recipes.find(texture);
        if (recipe == recipes.end()) return std::make_pair(0.0, 0.0);
        const double scale = width / recipe->second->attribute_int("width", 1);
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() != "picture") continue;
            const test_support::ArtArea area = test_support::area_of_shape(*shape);
            return std::make_pair((area.right - area.left) * scale, left + area.right * scale);
        }
        return std::make_pair(0.0, 0.0);
    };
    for (const char* metal : {"gold", "silver"}) {
        SCOPED_TRACE(metal);
        ASSERT_TRUE(row.count(metal));
        const auto& icon = row.at(metal).placement;
        const auto purse = drawn(std::string("purse/") + metal + ".png", 0.0, 140.0);
        const auto coin = drawn(std::string("shop/coin_") + metal + ".png", icon.x1, icon.x2 - icon.x1);
        EXPECT_GT(purse.first, 0.0);
        EXPECT_NEAR(coin.first, purse.first, 1.0) << "the row's coin is drawn at another size than the purse's";
        // Measured on the pictures as drawn: the generator may shrink a row's
        // picture inside its box, so its outline is wherever its pixels are.
        const auto disc = opaque_columns(row.at(metal), icon.y1, icon.y2);
        ASSERT_LE(disc.first, disc.second) << "the coin draws nothing";
        for (const char* ground : {"back", "owned", "worn"}) {
            SCOPED_TRACE(ground);
            ASSERT_TRUE(row.count(ground));
            const auto outline = opaque_columns(row.at(ground), icon.y1, icon.y2);
            // The outline is 2 px wide; the coin keeps 6 clear pixels inside it.
            EXPECT_GE(outline.second - 2 - disc.second, 6)
                    << "the coin's disc ends at x " << disc.second << ", the row's outline at x " << outline.second;
            EXPECT_GE(disc.first - outline.first, 6) << "the coin stands outside the row";
        }
    }
}

// The NEW mark touching the name or the price reads as part of it ("Top
// hatNEW", "NEW260"): it keeps 6 px from the name's box, the price's and the
// coin, inside the row's outline.
TEST_F(ShopData, TheNewMarkStandsApartFromNameAndPrice) {
    const auto row = scene("shop_item_back");
    const auto mark = scene("shop_item_new");
    ASSERT_TRUE(row.count("item_name") && row.count("item_price") && row.count("silver") && mark.count("new"));
    const auto& badge = mark.at("new").placement;
    const auto& name = row.at("item_name").placement;
    EXPECT_GE(badge.x1 - name.x2, 6) << "from the name";
    for (const char* neighbour : {"item_price", "gold", "silver"}) {
        ASSERT_TRUE(row.count(neighbour));
        EXPECT_GE(row.at(neighbour).placement.x1 - badge.x2, 6) << "from " << neighbour;
    }
    EXPECT_GE(badge.y1, 3);
    EXPECT_LE(badge.y2, 39 - 3);
}

// The relative luminance of a recipe's "#rrggbb" colour.
double colour_luminance(const std::string& colour) {
    double luminance = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3 && colour.size() >= 7; ++k) {
        const double c = std::stoi(colour.substr(1 + 2 * k, 2), nullptr, 16) / 255.0;
        luminance += weights[k] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return luminance;
}

// A word drawn into a row's picture reads: as large on the screen as the
// row's own texts near enough, and at 4.5:1 on every shade of the ground it
// is printed on. A NEW mark 7 px high was a red speck, and a locked row
// without a word read as an empty plate.
TEST_F(ShopData, WordsDrawnIntoTheRowsRead) {
    const auto recipes = test_support::recipes_by_texture();
    for (const auto& [scene_name, layer] : {std::make_pair("shop_item_new", "new"),
                                            std::make_pair("shop_locked_item_back", "back")}) {
        SCOPED_TRACE(scene_name);
        const auto items = scene(scene_name);
        ASSERT_TRUE(items.count(layer));
        const auto& item = items.at(layer);
        const auto recipe = recipes.find(item.texture_name);
        ASSERT_NE(recipe, recipes.end()) << item.texture_name;
        const double scale =
                double(item.placement.y2 - item.placement.y1) / recipe->second->attribute_int("height", 1);
        std::vector<std::string> grounds;
        size_t words = 0;
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() == "rect" && grounds.empty()) {
                for (const char* fill : {"fill", "fill2"})
                    if (shape->find_attribute(fill)) grounds.push_back(shape->attribute_string(fill, ""));
            }
            if (shape->name() != "text") continue;
            ++words;
            const std::string text = shape->attribute_string("text", "");
            EXPECT_GE(shape->attribute_float("size", 0.0f) * scale, 12.0) << "\"" << text << "\" is drawn too small";
            const double ink = colour_luminance(shape->attribute_string("fill", ""));
            for (const auto& ground : grounds) {
                const double ratio = (std::max(ink, colour_luminance(ground)) + 0.05) /
                                     (std::min(ink, colour_luminance(ground)) + 0.05);
                EXPECT_GE(ratio, 4.5) << "\"" << text << "\" on " << ground;
            }
        }
        EXPECT_GE(words, 1u) << "the picture says nothing";
    }
}

// A long plank holding nothing reads as an empty plate, and the trophies
// come one chapter at a time: the shelves of the trophy page (the hero's
// portrait stands before them too) hold things of their own, so no stretch of
// a plank stays bare for long before the first trophy.
TEST_F(ShopData, TheTrophyShelvesHoldThingsBeforeAnyTrophy) {
    const auto recipes = test_support::recipes_by_texture();
    // The shapes of a scene item's picture where the screen shows them, lights left out.
    const auto drawn = [&recipes](const xml_parser::XMLNode& item) {
        std::vector<test_support::ArtArea> areas;
        const auto recipe = recipes.find(item.attribute_string("texture", ""));
        if (recipe == recipes.end()) return areas;
        const double x = item.attribute_float("x", 0.0f), y = item.attribute_float("y", 0.0f);
        const double sx = item.attribute_float("w", 0.0f) / recipe->second->attribute_int("width", 1);
        const double sy = item.attribute_float("h", 0.0f) / recipe->second->attribute_int("height", 1);
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() == "glow") continue;
            const auto area = test_support::area_of_shape(*shape);
            areas.push_back({x + area.left * sx, y + area.top * sy, x + area.right * sx, y + area.bottom * sy});
        }
        return areas;
    };
    for (const char* name : {"trophies.xml", "trophies_adv.xml"}) {
        const auto scene_source = test_support::read_source(test_support::data_sources() / "scenes" / name);
        ASSERT_TRUE(scene_source) << name;
        std::vector<test_support::ArtArea> planks, things;
        for (const auto& item : scene_source->children()) {
            const std::string layer = item->attribute_string("name", "");
            const auto areas = drawn(*item);
            if (layer.rfind("shelf", 0) == 0 && !areas.empty()) {
                // The plank is the widest thing its picture draws.
                planks.push_back(*std::max_element(areas.begin(), areas.end(), [](const auto& a, const auto& b) {
                    return a.right - a.left < b.right - b.left;
                }));
            } else if (layer.rfind("things", 0) == 0) {
                things.insert(things.end(), areas.begin(), areas.end());
            }
        }
        EXPECT_EQ(planks.size(), 2u) << name;
        for (const auto& plank : planks) {
            SCOPED_TRACE(std::string(name) + " plank at y " + std::to_string(plank.top));
            std::vector<bool> held(size_t(plank.right - plank.left), false);
            for (const auto& area : things) {
                // Standing on the plank's top, not floating above it or hanging below.
                if (area.top >= plank.top || area.bottom < plank.top - 1.0 || area.bottom > plank.top + 2.0) continue;
                for (double x = std::max(area.left, plank.left); x < std::min(area.right, plank.right); x += 1.0)
                    held[size_t(x - plank.left)] = true;
            }
            size_t bare = 0, longest = 0;
            for (const bool thing : held) {
                bare = thing ? 0 : bare + 1;
                longest = std::max(longest, bare);
            }
            EXPECT_LE(longest, 120u) << "a stretch of the shelf stands bare";
        }
    }
}

// A row bought and put away shows, where a price stands on the other rows, a
// word that it is the player's, not a hanger alone to guess at: a layer of
// its own, shown by the row's state animation, with a word of the dictionary
// that, as its 14 px font draws it, fits its box and stands 6 px clear of the
// hanger's strokes.
TEST_F(ShopData, TheOwnedRowSaysItInWords) {
    const auto row = scene("shop_item_back");
    const auto font = price_font(14);
    const auto states = animation("shop_item");
    ASSERT_TRUE(font && states);
    ASSERT_TRUE(row.count("owned_label")) << "the owned row has no place for its word";
    EXPECT_TRUE(states->find_track("owned_label")) << "the row's states never show the word";
    std::istringstream words(shop_source("../../dictionaries/wears.dictionary.txt"));
    std::string line, word;
    while (std::getline(words, line))
        if (line == "[wardrobe_owned]" && std::getline(words, word)) break;
    ASSERT_FALSE(word.empty()) << "no word for an owned wear in the dictionary";
    const auto& box = row.at("owned_label").placement;
    const float width = font->text_width(system_tools::from_utf8(word));
    EXPECT_LE(width, static_cast<float>(box.x2 - box.x1)) << word;
    const auto recipes = test_support::recipes_by_texture();
    const auto hanger = recipes.find("shop/item_owned.png");
    ASSERT_NE(hanger, recipes.end());
    for (const auto& shape : hanger->second->children()) {
        if (shape->name() == "rect") continue;  // the row's ground
        const double left = test_support::area_of_shape(*shape).left - shape->attribute_float("line", 0.0f) / 2.0;
        EXPECT_GE(left - (box.x1 + width), 6.0) << "the word runs into the hanger's " << shape->name();
    }
}

// The rules above and below the list belong to the list's panel: one lying
// across the panel's border reads as a crack in it; neither crosses the rows.
TEST_F(ShopData, TheListsRulesLieInsideItsPanel) {
    const auto recipes = test_support::recipes_by_texture();
    const auto rules = scene("base_shop_frame");
    ASSERT_FALSE(rules.empty());
    // The rows' page and its 11 rows of 41 px.
    const int32_t rows_top = 270, rows_bottom = 270 + 41 * 10 + 2 + 39;
    for (const char* back : {"shop/back.png", "shop/back_adv.png"}) {
        const auto recipe = recipes.find(back);
        ASSERT_NE(recipe, recipes.end()) << back;
        std::shared_ptr<xml_parser::XMLNode> panel;
        for (const auto& shape : recipe->second->children()) {
            const auto area = test_support::area_of_shape(*shape);
            if (shape->name() == "rect" && area.left < 523 && area.right > 1011 && area.top < 270 && area.bottom > 721)
                panel = shape;
        }
        ASSERT_TRUE(panel) << back << " draws no panel under the list";
        const auto area = test_support::area_of_shape(*panel);
        const double border = panel->attribute_float("line", 0.0f) / 2.0;
        for (const auto& [name, rule] : rules) {
            SCOPED_TRACE(std::string(back) + " " + name);
            const auto& at = rule.placement;
            EXPECT_GE(at.x1, area.left + border);
            EXPECT_LE(at.x2, area.right - border);
            EXPECT_GE(at.y1, area.top + border);
            EXPECT_LE(at.y2, area.bottom - border);
            EXPECT_TRUE(at.y2 <= rows_top || at.y1 >= rows_bottom) << "over the rows";
        }
    }
}

// The worn row's mark reads as "on" only as the tick a player knows from every
// Yes: open strokes of the same shape, not a closed outline. It stands where
// a row's coin stands, so it keeps the coin's margin inside the border.
TEST_F(ShopData, TheWornRowsMarkIsTheTickOfEveryYes) {
    const auto recipes = test_support::recipes_by_texture();
    // The strokes of a recipe other than its ground, as points relative to the first.
    const auto strokes = [&recipes](const std::string& texture) {
        std::vector<std::pair<double, double>> points;
        const auto recipe = recipes.find(texture);
        if (recipe == recipes.end()) return points;
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() == "rect" || shape->name() == "text") continue;
            if (shape->name() != "line") {
                points.emplace_back(1e9, 1e9);  // an outline: no tick's shape
                continue;
            }
            for (const char* end : {"1", "2"})
                points.emplace_back(shape->attribute_float(std::string("x") + end, 0.0f),
                                    shape->attribute_float(std::string("y") + end, 0.0f));
        }
        for (size_t i = points.size(); i-- > 0;)
            points[i] = {points[i].first - points.front().first, points[i].second - points.front().second};
        return points;
    };
    const auto tick = strokes("city_dialogs/btn_yes_120x40.png");
    ASSERT_EQ(tick.size(), 4u);
    EXPECT_EQ(strokes("shop/item_worn.png"), tick);

    const auto row = scene("shop_item_back");
    const auto worn = recipes.find("shop/item_worn.png");
    ASSERT_TRUE(row.count("silver") && worn != recipes.end());
    const auto& coin = row.at("silver").placement;
    for (const auto& shape : worn->second->children()) {
        if (shape->name() != "line") continue;
        const double half = shape->attribute_float("line", 0.0f) / 2.0;
        const auto area = test_support::area_of_shape(*shape);
        EXPECT_GE(area.left - half, coin.x1);
        EXPECT_LE(area.right + half, coin.x2);
        EXPECT_GE(area.top - half, coin.y1);
        EXPECT_LE(area.bottom + half, coin.y2);
    }
}

// A list of narrow rows left the right half of its panel bare, an unfinished
// screen: each row spans the panel, its ink a few pixels in from the border on
// both sides. So wide, a twelfth wear of a group would start a second column
// over the first one's rows.
TEST_F(ShopData, TheRowsSpanTheListsPanel) {
    const auto recipes = test_support::recipes_by_texture();
    const auto row = scene("shop_item_back");
    ASSERT_TRUE(row.count("back"));
    const auto recipe = recipes.find("shop/back.png");
    ASSERT_NE(recipe, recipes.end());
    // Slot 0 of the page at (523, 270) stands at x -10; the panel is the
    // narrowest rect under the rows.
    const auto ink = opaque_columns(row.at("back"), 2, 37);
    const double left = 513 + ink.first, right = 513 + ink.second;
    std::shared_ptr<xml_parser::XMLNode> panel;
    for (const auto& shape : recipe->second->children()) {
        const auto area = test_support::area_of_shape(*shape);
        if (shape->name() == "rect" && area.left < left && area.right > right && area.top < 270 &&
            area.bottom > 721 &&
            (!panel || area.right - area.left < test_support::area_of_shape(*panel).right -
                                                        test_support::area_of_shape(*panel).left))
            panel = shape;
    }
    ASSERT_TRUE(panel) << "no panel under the list";
    const auto area = test_support::area_of_shape(*panel);
    const double border = panel->attribute_float("line", 0.0f) / 2.0;
    EXPECT_GE(left, area.left + border);
    EXPECT_LE(right, area.right - border);
    EXPECT_LE(left - (area.left + border), 12.0) << "the rows stand off the panel's left border";
    EXPECT_LE(area.right - border - right, 12.0) << "the rows leave the panel's right side bare";

    const auto hero = xml_parser::read_xml(shop_source("hero.xml"));
    for (const char* section : {"male", "female"}) {
        std::map<std::string, size_t> groups;
        for (const auto& wear : hero->child(section)->child("wears")->children())
            EXPECT_LE(++groups[wear->attribute_string("group", "")], 11u)
                    << section << " " << wear->attribute_string("name", "") << " starts a second column over the first";
    }
}

// Each word of a dictionary file of the data sources, by its key.
std::map<std::string, std::wstring> dictionary_words(const std::string& file) {
    std::istringstream lines(shop_source("../../dictionaries/" + file));
    std::map<std::string, std::wstring> words;
    std::string line, key;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') key = line.substr(1, line.size() - 2);
        else if (!key.empty()) words[key] = system_tools::from_utf8(line), key.clear();
    }
    return words;
}

// The rows span the list's panel and stand 2 px apart, so the silver bubble
// stands inside the row it speaks of, its point on the price, at every row of
// a tab: inside the window, clear of the figure's panel, of its row's price,
// coin and name (as the font draws the longest), and of every other row's
// name, price, "Yours" and NEW mark. Its line, as the font draws it, fits its plate.
TEST_F(ShopData, TheSilverBubblePointsAtItsRowFromInsideTheScreen) {
    const auto hints = test_support::read_source(test_support::data_sources() / "xml" / "common" / "tooltip_hints.xml");
    ASSERT_TRUE(hints && hints->child("more_shop_silver"));
    const auto entry = hints->child("more_shop_silver");
    const auto page = scene("building_tooltip_hints_silver");
    const auto bubble_scene = scene("shop_tooltip_hint");
    const auto row = scene("shop_item_back");
    const auto mark = scene("shop_item_new");
    const auto figure = scene("base_shop");
    const auto line_font = price_font(18);
    const auto name_font = price_font(14);
    ASSERT_TRUE(line_font && name_font);
    ASSERT_TRUE(page.count("text") && bubble_scene.count("plate") && bubble_scene.count("point") &&
                bubble_scene.count("line") && row.count("back") && row.count("item_name") && row.count("item_price") &&
                figure.count("dummy_custom"));
    const auto& row_box = row.at("back").placement;
    const auto& price = row.at("item_price").placement;
    const auto& figure_panel = figure.at("dummy_custom").placement;
    const auto& plate = bubble_scene.at("plate").placement;
    const auto& point = bubble_scene.at("point").placement;

    const auto architect = dictionary_words("architect.dictionary.txt");
    for (const char* coin : {"silver", "gold"}) {
        const std::string key = std::string("building_tooltip_") + coin;
        ASSERT_TRUE(architect.count(key + "_0") && architect.count(key + "_1")) << key;
        const float width = line_font->text_width(architect.at(key + "_0") + L" " + architect.at(key + "_1"));
        const auto& line = bubble_scene.at("line").placement;
        EXPECT_LE(width, float(line.x2 - line.x1)) << coin << ": the line runs past its box";
        EXPECT_GE(line.x1 - plate.x1, 6) << "the line's box leaves the plate";
        EXPECT_GE(plate.x2 - line.x2, 6) << "the line's box leaves the plate";
        EXPECT_GE(float(plate.y2 - plate.y1), line_font->line_height()) << "the line is taller than its plate";
    }
    // The longest name as drawn, from the name box's left.
    const auto wears = dictionary_words("wears.dictionary.txt");
    const auto hero = xml_parser::read_xml(shop_source("hero.xml"));
    float name_end = float(row.at("item_name").placement.x1);
    for (const char* section : {"male", "female"})
        for (const auto& wear : hero->child(section)->child("wears")->children()) {
            const auto word = wears.find(std::string(section) + "_" + wear->attribute_string("name", ""));
            if (word != wears.end())
                name_end = std::max(name_end, row.at("item_name").placement.x1 + name_font->text_width(word->second));
        }

    struct Box {
        int32_t x1, y1, x2, y2;
    };
    const auto overlaps = [](const Box& a, const Box& b) {
        return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
    };
    for (int32_t slot = 0; slot < 11; ++slot) {
        SCOPED_TRACE("row " + std::to_string(slot));
        const int32_t rx = 523 - 10, ry = 270 + 41 * slot + 2;
        const Box own{rx + row_box.x1, ry + row_box.y1, rx + row_box.x2, ry + row_box.y2};
        const int32_t bx = rx + entry->attribute_int("x", 0), by = ry + entry->attribute_int("y", 0);
        const Box body{bx + plate.x1, by + plate.y1, bx + plate.x2, by + plate.y2};
        const Box tip_box{bx + point.x1, by + point.y1, bx + point.x2, by + point.y2};
        for (const Box& part : {body, tip_box}) {
            EXPECT_GE(part.x1, figure_panel.x2) << "over the figure";
            EXPECT_LE(part.x2, 1024);
            EXPECT_GE(part.y1, own.y1 + 3) << "past its row's outline";
            EXPECT_LE(part.y2, own.y2 - 3) << "past its row's outline";
            for (const char* layer : {"item_price", "owned_label", "gold", "silver"}) {
                if (!row.count(layer)) continue;
                const auto& at = row.at(layer).placement;
                EXPECT_FALSE(overlaps(part, Box{rx + at.x1, ry + at.y1, rx + at.x2, ry + at.y2}))
                        << "covers its own row's " << layer;
            }
        }
        EXPECT_GE(float(body.x1), rx + name_end + 6.0f) << "covers the end of its row's longest name";
        // The point's tip just short of the price's first digit.
        EXPECT_GE(tip_box.x2, rx + price.x1 - 6) << "the point stops short of the price";
        for (int32_t other = 0; other < 11; ++other) {
            if (other == slot) continue;
            const int32_t oy = 270 + 41 * other + 2;
            for (const auto* words : {&row, &mark})
                for (const char* layer : {"item_name", "item_price", "owned_label", "new"}) {
                    if (!words->count(layer)) continue;
                    const auto& at = words->at(layer).placement;
                    const Box box{rx + at.x1, oy + at.y1, rx + at.x2, oy + at.y2};
                    for (const Box& part : {body, tip_box})
                        EXPECT_FALSE(overlaps(part, box)) << "covers row " << other << "'s " << layer;
                }
        }
    }
}

TEST_F(ShopData, WardrobesIconsAndConflictsFollowTheCatalogue) {
    const auto hero = xml_parser::read_xml(shop_source("hero.xml"));
    const auto icons = scene("shop_bonus_icons");
    std::ifstream dictionary(test_support::data_sources() / "dictionaries" / "wears.dictionary.txt", std::ios::binary);
    const std::string names((std::istreambuf_iterator<char>(dictionary)), std::istreambuf_iterator<char>());
    const std::pair<const char*, const char*> sections[] = {{"male", "male_shop"}, {"female", "female_shop"}};
    for (const auto& [section, wardrobe_name] : sections) {
        SCOPED_TRACE(section);
        const auto wardrobe = scene(wardrobe_name);
        const auto pictures = scene(std::string(section) + "_wear_pictures");
        EXPECT_TRUE(wardrobe.count("hero -c"));
        std::map<std::string, std::vector<std::string>> groups;
        for (const auto& wear : hero->child(section)->child("wears")->children()) {
            const std::string group = wear->attribute_string("group", "");
            groups[group].push_back(wear->attribute_string("name", ""));
            // The purchase question shows every wear on sale.
            EXPECT_TRUE(pictures.count(groups[group].back())) << groups[group].back();
            std::string bonus = wear->attribute_string("bonus", "");
            if (bonus.find(' ') != std::string::npos && bonus[0] != ' ') bonus = bonus.substr(bonus.find(' ') + 1);
            if (!bonus.empty()) {
                EXPECT_TRUE(icons.count(bonus)) << bonus;
                // The purchase question names the bonus under its icon.
                EXPECT_NE(names.find("[bonus_" + bonus + "]"), std::string::npos) << bonus;
            }
        }
        EXPECT_TRUE(groups.count("body"));
        std::set<std::pair<std::string, std::string>> pairs;
        for (const auto& conflict : hero->child(section)->child("wears_conflicts")->children()) {
            const std::string a = conflict->attribute_string("name_0", ""), b = conflict->attribute_string("name_1", "");
            EXPECT_NE(a, b);
            pairs.insert({a, b});
            pairs.insert({b, a});
        }
        for (const auto& [group, wears] : groups) {
            EXPECT_LE(wears.size(), 22u) << group;
            for (const char* suffix : {" -n", " -d", " -s"}) EXPECT_TRUE(wardrobe.count(group + suffix)) << group << suffix;
            if (group == "accessories") continue; // each sits in a place of its own
            for (size_t i = 0; i < wears.size(); ++i)
                for (size_t j = i + 1; j < wears.size(); ++j)
                    EXPECT_TRUE(pairs.count({wears[i], wears[j]})) << wears[i] << " / " << wears[j];
        }
        // A long piece clashes with one of another wardrobe group, so the shop asks before dressing it.
        std::map<std::string, std::string> group_of;
        for (const auto& [group, wears] : groups)
            for (const auto& wear : wears) group_of[wear] = group;
        const bool across = std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
            return group_of.count(pair.first) && group_of.count(pair.second) &&
                   group_of[pair.first] != group_of[pair.second];
        });
        EXPECT_TRUE(across);
    }
}

TEST_F(ShopData, AnimationsHaveTheirMarkersInOrder) {
    const auto item = animation("shop_item");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->has_marker("buy") && item->has_marker("undress") && item->has_marker("dress"));
    EXPECT_LT(item->marker_time("buy"), item->marker_time("undress"));
    EXPECT_LT(item->marker_time("undress"), item->marker_time("dress"));
    for (const char* name : {"button", "artifact_particle"}) {
        const auto loaded = animation(name);
        ASSERT_TRUE(loaded) << name;
        EXPECT_TRUE(loaded->has_marker("default_end")) << name;
    }
    const auto building = animation("city_building");
    ASSERT_TRUE(building);
    EXPECT_TRUE(building->has_marker("appear"));
    for (const char* name : {"dust_dress_basic", "dust_trophy_basic", "dust_trophy_adv", "personalize_panel"})
        EXPECT_TRUE(animation(name)) << name;
}

} // namespace
} // namespace cells_game
} // namespace kx
