// The shop's data in the built archive: every scene, layer, marker and icon
// the shop looks up, and a catalogue whose clashing wears are paired.
#include "kx/base_game/Animation.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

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

// The price is right-aligned in its box: a four-digit price fills the box, so
// the box itself must leave a gap before the coin and after the NEW mark.
TEST_F(ShopData, TheRowsPriceBoxStandsApartFromItsCoinAndTheNewMark) {
    const auto row = scene("shop_item_back");
    const auto mark = scene("shop_item_new");
    ASSERT_TRUE(row.count("item_price") && mark.count("new"));
    const auto& price = row.at("item_price").placement;
    for (const char* coin : {"gold", "silver"}) {
        ASSERT_TRUE(row.count(coin)) << coin;
        EXPECT_GE(row.at(coin).placement.x1 - price.x2, 3) << coin;
    }
    EXPECT_GE(price.x1, mark.at("new").placement.x2);
}

TEST_F(ShopData, WardrobesIconsAndConflictsFollowTheCatalogue) {
    const auto hero = xml_parser::read_xml(shop_source("hero.xml"));
    const auto icons = scene("shop_bonus_icons");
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
