#include "support/minigame_test_support.h"

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

std::shared_ptr<xml_parser::XMLNode> source_without_remarks(const std::string& path) {
    return xml_parser::read_xml(test_support::data_source_text_without_comments(path));
}

std::vector<std::shared_ptr<xml_parser::XMLNode>> scene_items(const std::string& scene) {
    const auto root = source_without_remarks("scenes/" + scene + ".xml");
    if (!root) return {};
    return {root->children().begin(), root->children().end()};
}

std::string cut_at_dash(const std::string& name) { return name.substr(0, name.find(" -")); }

// Tracks named "<layer>$<copy>" are served by copies of the layer (or of "<layer> -x").
std::string before_dollar(const std::string& name) { return name.substr(0, name.find('$')); }

// A track that names no layer drives nothing: the scene shows its resting look for ever.
TEST(SceneData, EveryTrackOfAnAnimationBoundToAScenesLayersNamesOneOfThem) {
    const struct {
        const char* scene;
        const char* animation;
        bool cut_names;   // layers bound by their name up to " -"
        const char* also; // a track the code binds to a control of its own
    } pairs[] = {
        {"empty_cell", "empty_cell", false, ""},
        {"lines_cell", "empty_cell", false, ""},
        {"removeem_cell", "empty_cell", false, ""},
        {"frozen_cell", "frozen_cell", true, ""},
        {"stone_cell", "stone_cell", true, ""},
        {"double_stone_cell", "double_stone_cell", true, ""},
        {"gold_coin", "coin", false, ""},
        {"silver_coin", "coin", false, ""},
        {"wear_icon", "wear_icon", false, "control"},
        {"add_red_temple", "temple_usage", false, ""},
        {"bonus_particles", "bonus_effects", false, ""},
        {"goal_particles", "task_complete", false, ""},
        {"destroy_building_particle", "building_destroy", false, ""},
        {"level", "statues_flares", false, ""},
        {"city_back", "ripples", false, ""},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.scene) + " with " + pair.animation);
        std::set<std::string> bound = {pair.also};
        const auto items = scene_items(pair.scene);
        ASSERT_FALSE(items.empty());
        for (const auto& item : items) {
            const std::string name = item->attribute_string("name", "");
            bound.insert(name);
            if (pair.cut_names) bound.insert(cut_at_dash(name));
        }
        const auto animation = source_without_remarks(std::string("animations/") + pair.animation + ".xml");
        ASSERT_NE(animation, nullptr);
        for (const auto& track : animation->children()) {
            if (track->name() != "track") continue;
            const std::string name = track->attribute_string("name", "");
            const std::string layer = before_dollar(name);
            EXPECT_TRUE(bound.count(name) || bound.count(layer) || bound.count(layer + " -x")) << "track " << name;
        }
    }
}

TEST(SceneData, TheHiddenObjectFrameShipsInTheMinigameBackHiddenForTheOtherGames) {
    std::set<std::string> hidden;
    for (const auto& item : scene_items("common_minigames_back")) {
        if (item->attribute_string("hidden", "") == "true") hidden.insert(item->attribute_string("name", ""));
    }
    for (const char* border : {"$hog_borders -0", "$hog_borders -1", "$hog_borders -2", "$hog_borders -3"})
        EXPECT_TRUE(hidden.count(border)) << border;
}

} // namespace
} // namespace cells_game
} // namespace kx
