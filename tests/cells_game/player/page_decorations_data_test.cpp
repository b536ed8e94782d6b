// What a page lays over or around its content: dust motes drift through the
// bare room, not across a title, a panel or a button, and a dialog dims what
// lies behind it only with the one shade every dialog uses.
#include "support/art_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using test_support::ArtArea;

struct MoteItem {
    std::string name, texture;
    ArtArea box;
};

std::vector<MoteItem> mote_scene_items(const std::string& scene) {
    std::vector<MoteItem> items;
    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (scene + ".xml"));
    if (!root) return items;
    for (const auto& item : root->children()) {
        const double x = item->attribute_float("x", 0.0f), y = item->attribute_float("y", 0.0f);
        items.push_back({item->attribute_string("name", ""), item->attribute_string("texture", ""),
                         {x, y, x + item->attribute_float("w", 0.0f), y + item->attribute_float("h", 0.0f)}});
    }
    return items;
}

bool mote_overlaps(const ArtArea& a, const ArtArea& b, double margin) {
    return a.left < b.right + margin && b.left < a.right + margin && a.top < b.bottom + margin &&
           b.top < a.bottom + margin;
}

// What a layer shows that a mote must keep clear of: a picture covering the
// whole page shows its shapes but not its ground or its light; any other
// layer its box.
std::vector<ArtArea> mote_keep_out(const MoteItem& item,
                                   const std::map<std::string, std::shared_ptr<xml_parser::XMLNode>>& recipes) {
    const bool whole_page = item.box.left <= 0 && item.box.top <= 0 && item.box.right >= 1024 && item.box.bottom >= 768;
    if (!whole_page) return {item.box};
    std::vector<ArtArea> areas;
    const auto recipe = recipes.find(item.texture);
    if (recipe == recipes.end()) return areas;
    const double width = recipe->second->attribute_int("width", 1), height = recipe->second->attribute_int("height", 1);
    for (const auto& shape : recipe->second->children()) {
        const ArtArea area = test_support::area_of_shape(*shape);
        if (area.bottom - area.top >= 0.9 * height) continue;
        // A faint wash (a beam of light) is room the motes drift in, not a thing they cross.
        const std::string fill = shape->attribute_string("fill", "");
        if (fill.size() == 9 && shape->attribute_string("stroke", "").empty() && std::stoi(fill.substr(7), nullptr, 16) < 0x40)
            continue;
        const double sx = (item.box.right - item.box.left) / width, sy = (item.box.bottom - item.box.top) / height;
        areas.push_back({item.box.left + area.left * sx, item.box.top + area.top * sy, item.box.left + area.right * sx,
                         item.box.top + area.bottom * sy});
    }
    return areas;
}

TEST(PageDecorations, DustMotesDriftThroughTheBareRoom) {
    const struct {
        const char* background;
        const char* animation;
        std::vector<std::string> above; // scenes the page lays over its background
    } pages[] = {{"shop_back", "dust_dress_basic", {"base_shop", "male_shop", "female_shop", "base_shop_frame"}},
                 {"trophies", "dust_trophy_basic", {"trophies_base"}},
                 {"trophies_adv", "dust_trophy_adv", {"trophies_base"}}};
    // Closer than this a mote crowds what it passes.
    constexpr double kMargin = 20.0;
    const auto recipes = test_support::recipes_by_texture();
    for (const auto& page : pages) {
        SCOPED_TRACE(page.background);
        const auto background = mote_scene_items(page.background);
        ASSERT_FALSE(background.empty());
        std::vector<ArtArea> keep_out;
        const auto add = [&](const std::vector<MoteItem>& items) {
            for (const auto& item : items) {
                // The face editor's controls stand inside its panel, which counts whole.
                if (item.name.rfind("dust", 0) == 0 || item.name.rfind("custom", 0) == 0) continue;
                for (const ArtArea& area : mote_keep_out(item, recipes)) keep_out.push_back(area);
            }
        };
        add(background);
        for (const auto& scene : page.above) add(mote_scene_items(scene));

        const auto animation =
            test_support::read_source(test_support::data_sources() / "animations" / (std::string(page.animation) + ".xml"));
        ASSERT_TRUE(animation);
        for (const auto& track : animation->children()) {
            const std::string name = track->attribute_string("name", "");
            const std::string layer = name.substr(0, name.find('$'));
            const auto mote = std::find_if(background.begin(), background.end(),
                                           [&layer](const MoteItem& item) { return item.name == layer; });
            ASSERT_NE(mote, background.end()) << name;
            const auto recipe = recipes.find(mote->texture);
            ASSERT_NE(recipe, recipes.end()) << mote->texture;
            // Where the picture draws, not its transparent rectangle.
            ArtArea drawn{1e9, 1e9, -1e9, -1e9};
            for (const auto& shape : recipe->second->children()) {
                const ArtArea area = test_support::area_of_shape(*shape);
                drawn = {std::min(drawn.left, area.left), std::min(drawn.top, area.top),
                         std::max(drawn.right, area.right), std::max(drawn.bottom, area.bottom)};
            }
            // The mote moves in straight lines between its placed keys.
            std::vector<ArtArea> places;
            for (const auto& key : track->children()) {
                if (!key->find_attribute("x") && !key->find_attribute("y")) continue;
                const double x = key->attribute_float("x", 0.0f), y = key->attribute_float("y", 0.0f);
                places.push_back({x + drawn.left, y + drawn.top, x + drawn.right, y + drawn.bottom});
            }
            ASSERT_FALSE(places.empty()) << name;
            for (size_t i = 0; i < places.size(); ++i) {
                const ArtArea& from = places[i];
                const ArtArea& to = places[std::min(i + 1, places.size() - 1)];
                const ArtArea path{std::min(from.left, to.left), std::min(from.top, to.top),
                                   std::max(from.right, to.right), std::max(from.bottom, to.bottom)};
                for (const ArtArea& area : keep_out)
                    EXPECT_FALSE(mote_overlaps(path, area, kMargin))
                        << name << " drifts over (" << area.left << ", " << area.top << ") - (" << area.right << ", "
                        << area.bottom << ")";
            }
        }
    }
}

// Every dialog lies on the engine's dimming backdrop; a scene that adds a
// veil of its own over the whole screen dims its page another way.
TEST(PageDecorations, NoDialogLaysAVeilOfItsOwn) {
    size_t dialogs = 0;
    for (const auto& file : std::filesystem::directory_iterator(test_support::data_sources() / "scenes")) {
        const std::string scene = file.path().stem().string();
        const auto items = mote_scene_items(scene);
        const bool dialog = std::any_of(items.begin(), items.end(), [](const MoteItem& item) {
            return item.name == "panel" || item.name == "board";
        });
        if (!dialog) continue;
        ++dialogs;
        for (const auto& item : items) {
            EXPECT_FALSE(item.box.left <= 0 && item.box.top <= 0 && item.box.right >= 1024 && item.box.bottom >= 768)
                << scene << ": " << item.name << " covers the whole screen";
        }
    }
    EXPECT_GT(dialogs, 10u);
}

} // namespace
} // namespace cells_game
} // namespace kx
