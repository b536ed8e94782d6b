// The city's stats bar as it ships: the chapter's band, its signs and its
// medal stand apart, the purses hold their longest count, the story pages
// keep clear of the medal's caption, and a building menu's price hangs from
// the button it is the price of.
#include "../player/support/purse_amount.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kx::xml_parser::XMLFile;
using kx::xml_parser::XMLNode;

struct HudBox {
    float x = 0, y = 0, w = 0, h = 0;
    float right() const { return x + w; }
    float bottom() const { return y + h; }
};

// A source file of the data, its comments left out.
std::shared_ptr<XMLFile> hud_source(const std::string& path) {
    std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open)) {
        const size_t close = text.find("-->", open);
        if (close == std::string::npos) return nullptr;
        text.erase(open, close + 3 - open);
    }
    return std::make_shared<XMLFile>(kx::xml_parser::try_read_xml(text));
}

std::map<std::string, HudBox> hud_scene(const std::string& name) {
    std::map<std::string, HudBox> items;
    const auto document = hud_source("scenes/" + name + ".xml");
    if (!document || !document->root()) return items;
    for (const auto& item : document->root()->children())
        items[item->attribute_string("name", "")] = {item->attribute_float("x", 0), item->attribute_float("y", 0),
                                                     item->attribute_float("w", 0), item->attribute_float("h", 0)};
    return items;
}

// The drawn outline of a picture's first shape, in the picture's own pixels.
HudBox hud_drawn(const std::string& texture) {
    const auto document = hud_source("art/city_screen.xml");
    if (!document || !document->root()) return {};
    for (const auto& node : document->root()->children()) {
        if (node->attribute_string("name", "") != texture || node->children().empty()) continue;
        const XMLNode& shape = *node->children().front();
        const float line = shape.attribute_float("line", 0) * 0.5f;
        if (shape.name() == "circle") {
            const float r = shape.attribute_float("r", 0) + line;
            return {shape.attribute_float("cx", 0) - r, shape.attribute_float("cy", 0) - r, 2 * r, 2 * r};
        }
        return {shape.attribute_float("x", 0) - line, shape.attribute_float("y", 0) - line,
                shape.attribute_float("w", 0) + 2 * line, shape.attribute_float("h", 0) + 2 * line};
    }
    return {};
}

HudBox hud_placed(const HudBox& layer, const HudBox& drawn) {
    return {layer.x + drawn.x, layer.y + drawn.y, drawn.w, drawn.h};
}

constexpr float kHudGap = 4.0f;

TEST(CityHudLayout, TheChapterBandClosesAfterItsLastSignAndBeforeTheMedal) {
    auto stats = hud_scene("city_stats");
    ASSERT_TRUE(stats.count("signs_band") && stats.count("chapter_plate") && stats.count("level_9"));
    const HudBox band = hud_placed(stats["signs_band"], hud_drawn("city_screen/signs_band.png"));
    const HudBox ring = hud_placed(stats["chapter_plate"], hud_drawn("city_screen/chapter_plate.png"));
    const HudBox first = stats["level_0"], last = stats["level_9"];
    ASSERT_GT(band.w, 0.0f);
    ASSERT_GT(ring.w, 0.0f);
    // The band's rounded end is as wide as its start: the last sign has the margin the first has.
    EXPECT_GE(band.right() - last.right(), first.x - band.x - 1.0f)
        << "the last sign runs into the band's end at " << band.right();
    EXPECT_GE(ring.x, band.right() + kHudGap) << "the medal's ring covers the band's end";
    for (const char* bar : {"people_bar", "trees_bar"}) {
        SCOPED_TRACE(bar);
        ASSERT_TRUE(stats.count(bar));
        EXPECT_TRUE(stats[bar].x >= ring.right() + kHudGap || stats[bar].right() <= ring.x) << "the ring covers it";
        EXPECT_LE(stats[bar].right(), 1024.0f);
    }
}

// A recipe of an art file by the name of the picture it draws.
std::shared_ptr<XMLNode> hud_recipe(const std::string& file, const std::string& texture) {
    const auto document = hud_source("art/" + file);
    if (!document || !document->root()) return nullptr;
    for (const auto& node : document->root()->children())
        if (node->attribute_string("name", "") == texture) return node;
    return nullptr;
}

std::shared_ptr<XMLNode> hud_first_shape(const XMLNode& recipe, const std::string& kind) {
    for (const auto& shape : recipe.children())
        if (shape->name() == kind) return shape;
    return nullptr;
}

// The purses' counts, in the font and size they are drawn in, centred in their
// boxes: the longest the game keeps (six digits) stands clear of the coin and of
// the plate's rim by a margin a reader sees, not a few pixels.
TEST(CityHudLayout, APurseHoldsSixDigitsClearOfItsCoinAndItsRim) {
    const float longest = kx::test_support::widest_purse_amount();
    ASSERT_GT(longest, 0.0f) << "the purse's font is not shipped";

    constexpr float kMargin = 12.0f;
    auto stats = hud_scene("city_stats");
    const auto scene = hud_source("scenes/city_stats.xml");
    ASSERT_TRUE(scene && scene->root());
    for (const std::string purse : {"gold", "silver"}) {
        SCOPED_TRACE(purse);
        ASSERT_TRUE(stats.count(purse) && stats.count(purse + "_bar"));
        std::string texture;
        for (const auto& item : scene->root()->children())
            if (item->attribute_string("name", "") == purse + "_bar") texture = item->attribute_string("texture", "");
        const auto plate = hud_recipe("purse.xml", texture);
        ASSERT_TRUE(plate) << texture;
        const auto rim = hud_first_shape(*plate, "rect");
        const auto coin = hud_first_shape(*plate, "picture");
        ASSERT_TRUE(rim && coin);
        const auto coin_recipe = hud_recipe("cells_level.xml", coin->attribute_string("texture", ""));
        ASSERT_TRUE(coin_recipe);
        const auto disc = hud_first_shape(*coin_recipe, "circle");
        ASSERT_TRUE(disc);
        // The layer shows its picture at the layer's size.
        const HudBox bar = stats[purse + "_bar"];
        const float scale = bar.w / plate->attribute_float("width", bar.w);
        const float coin_scale = coin->attribute_float("w", 0) / coin_recipe->attribute_float("width", 1);
        const float coin_right =
            bar.x + scale * (coin->attribute_float("x", 0) +
                             coin_scale * (disc->attribute_float("cx", 0) + disc->attribute_float("r", 0) +
                                           disc->attribute_float("line", 0) * 0.5f));
        const float rim_inside = bar.x + scale * (rim->attribute_float("x", 0) + rim->attribute_float("w", 0) -
                                                  rim->attribute_float("line", 0) * 0.5f);
        const HudBox box = stats[purse];
        const float start = box.x + (box.w - longest) * 0.5f;
        EXPECT_GE(start - coin_right, kMargin) << "six digits (" << longest << " px) start " << start - coin_right
                                               << " px after the coin";
        EXPECT_GE(rim_inside - (start + longest), kMargin)
            << "six digits (" << longest << " px) end " << rim_inside - (start + longest) << " px before the rim";
    }
}

// The upgrade's price is read as the upgrade button's: its tag hangs centred
// under that button, not under the row of buttons, and holds the amount and
// its coin.
TEST(CityHudLayout, TheUpgradePriceHangsUnderTheUpgradeButton) {
    for (const char* name : {"building_context_menu", "building_context_menu_special"}) {
        SCOPED_TRACE(name);
        auto menu = hud_scene(name);
        ASSERT_TRUE(menu.count("upgrade -n") && menu.count("price_back") && menu.count("price") && menu.count("gold"));
        const HudBox button = menu["upgrade -n"], tag = menu["price_back"];
        EXPECT_NEAR(tag.x + tag.w / 2, button.x + button.w / 2, 2.0f) << "the tag is not centred under the button";
        EXPECT_GE(tag.y, button.bottom() - 2.0f) << "the tag covers the button";
        EXPECT_LE(tag.y, button.bottom() + 8.0f) << "the tag floats apart from the button";
        for (const char* part : {"price", "gold", "silver"}) {
            const HudBox inner = menu[part];
            EXPECT_TRUE(inner.x >= tag.x && inner.right() <= tag.right() && inner.y >= tag.y &&
                        inner.bottom() <= tag.bottom())
                << part << " lies outside the tag";
        }
    }
}

// A building's menu is a plate round its row of buttons: no empty band under
// the row (the price tag hangs below the plate), beyond it, or where a
// button of another menu would stand.
TEST(CityHudLayout, TheMenuPlateFitsItsRowOfButtons) {
    constexpr float kRim = 16.0f, kGap = 20.0f;
    for (const char* name : {"building_context_menu", "building_context_menu_special"}) {
        SCOPED_TRACE(name);
        auto menu = hud_scene(name);
        ASSERT_TRUE(menu.count("back") && menu.count("close -n"));
        const HudBox back = menu["back"];
        std::vector<HudBox> row;
        for (const char* button : {"upgrade -n", "move -n", "destroy -n", "close -n"})
            if (menu.count(button)) row.push_back(menu[button]);
        std::sort(row.begin(), row.end(), [](const HudBox& a, const HudBox& b) { return a.x < b.x; });
        float lowest = 0.0f;
        for (size_t i = 0; i < row.size(); ++i) {
            lowest = std::max(lowest, row[i].bottom());
            if (i > 0) {
                EXPECT_LE(row[i].x - row[i - 1].right(), kGap) << "an empty band in the row at " << row[i - 1].right();
            }
        }
        EXPECT_LE(back.bottom() - lowest, kRim) << "an empty band of " << back.bottom() - lowest << " px under the buttons";
        EXPECT_LE(row.front().x - back.x, kRim) << "an empty band before the buttons";
        EXPECT_LE(back.right() - row.back().right(), kRim) << "an empty band after the buttons";
    }
}

// The hero's figure, slid in beside a story page, stands on its own: its feet
// end above the buttons at the bottom left instead of behind them.
TEST(CityHudLayout, TheSlidInHeroStandsClearOfTheButtons) {
    auto buttons = hud_scene("city_buttons");
    auto holders = hud_scene("city_hero");
    for (const auto& [animation, holder] : {std::pair<const char*, const char*>{"male_scenario", "male -c -p"},
                                            {"female_scenario", "female -c -p"}}) {
        SCOPED_TRACE(animation);
        const auto document = hud_source(std::string("animations/") + animation + ".xml");
        ASSERT_TRUE(document && document->root() && document->root()->child("track"));
        ASSERT_TRUE(holders.count(holder));
        const auto keys = document->root()->child("track")->children();
        ASSERT_FALSE(keys.empty());
        HudBox figure = holders[holder];
        figure.x = keys.back()->attribute_float("x", figure.x);
        figure.y = keys.back()->attribute_float("y", figure.y);
        for (const char* name : {"build -n", "shop -n", "trophies -n"}) {
            ASSERT_TRUE(buttons.count(name)) << name;
            const HudBox button = buttons[name];
            const bool apart = figure.right() <= button.x || figure.x >= button.right() ||
                               figure.bottom() <= button.y || figure.y >= button.bottom();
            EXPECT_TRUE(apart) << "the figure, down to " << figure.bottom() << ", stands behind " << name << " at "
                               << button.y;
        }
    }
}

// The city's pages (before a level, after a win, after a loss) that stand at
// the top keep a gap under the medal's "Chapter" caption.
TEST(CityHudLayout, StoryPagesAtTheTopKeepClearOfTheChapterCaption) {
    auto stats = hud_scene("city_stats");
    ASSERT_TRUE(stats.count("chapter_caption"));
    const HudBox caption = hud_placed(stats["chapter_caption"], hud_drawn("city_screen/chapter_caption.png"));
    const auto scenario = hud_source("xml/common/scenario.xml");
    ASSERT_TRUE(scenario && scenario->root());
    const auto scenarios = scenario->root()->child("scenarios");
    ASSERT_TRUE(scenarios);
    std::map<std::string, HudBox> frames;
    int pages = 0;
    for (const auto& screen : scenarios->children()) {
        const std::string& name = screen->name();
        if (name.rfind("level_in_", 0) != 0 && name.rfind("level_out_", 0) != 0 && name.rfind("level_retry_", 0) != 0)
            continue;
        std::vector<std::shared_ptr<XMLNode>> open(screen->children().begin(), screen->children().end());
        while (!open.empty()) {
            const auto node = open.back();
            open.pop_back();
            open.insert(open.end(), node->children().begin(), node->children().end());
            if (node->name() != "show_dialog") continue;
            const std::string panel = node->attribute_string(
                "panel", node->attribute_bool("tutorial", false) ? "tutorial_panel" : "scenario_panel");
            if (!frames.count(panel)) frames[panel] = hud_scene(panel)["frame"];
            HudBox frame = frames[panel];
            frame.x += node->attribute_float("x", 0);
            frame.y += node->attribute_float("y", 0);
            if (frame.right() <= caption.x || frame.x >= caption.right() || frame.y >= 200.0f) continue;
            ++pages;
            EXPECT_GE(frame.y, caption.bottom() + kHudGap)
                << name << ": a page's top at " << frame.y << " meets the caption ending at " << caption.bottom();
        }
    }
    EXPECT_GT(pages, 0) << "no page of the city stands near the top";
}

} // namespace
