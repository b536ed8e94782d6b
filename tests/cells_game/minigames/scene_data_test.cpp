#include "support/minigame_test_support.h"

#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/file_system_pc/ZipStorage.h"
#include "kx/image/Image.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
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

// The scenes as they ship: the generator makes some of them (the figures) from code.
class ShippedScenes {
public:
    std::vector<std::string> names() const {
        const std::string folder = "pc/en/scenes/";
        std::vector<std::string> found;
        for (const auto& storage : archive_.storages()) {
            for (const auto& entry : storage->entries()) {
                const std::string name(entry.name.begin(), entry.name.end());
                if (name.compare(0, folder.size(), folder) == 0) found.push_back(name.substr(folder.size()));
            }
        }
        return found;
    }
    // Empty for a missing or unreadable scene.
    std::shared_ptr<base_game::UISceneDescription> scene(const std::string& name) {
        const auto stream = archive_.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + name));
        if (!stream) return nullptr;
        auto scene = std::make_shared<base_game::UISceneDescription>();
        scene->load(*stream);
        return scene->readable() ? scene : nullptr;
    }
    const base_game::UISceneItem* item(const base_game::UISceneDescription& scene, const std::string& name) {
        for (const auto& item : scene.items())
            if (item.name == name) return &item;
        return nullptr;
    }
    // Empty for a missing picture.
    image::Image picture(const std::string& texture) {
        image::Image picture;
        if (const auto stream = archive_.open_input_stream(system_tools::from_utf8("pc/en/textures/" + texture)))
            picture.load(*stream, image::ImageType::Png);
        return picture;
    }

private:
    file_system_pc::PCZipFileSystem archive_{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};
};

// The scenes the code binds an animation to, by the layers' names (found
// where the code builds an AnimationInstance and binds a scene's layers or
// named controls to it). A set of scenes stands for the rule the code uses to
// pick them, so scenes added under the same rule are checked as well.
struct Binding {
    Binding(std::vector<std::string> scene_names, std::vector<std::string> animation_names, bool cut = false,
            std::set<std::string> own = {})
        : scenes(std::move(scene_names)), animations(std::move(animation_names)), cut_names(cut), also(std::move(own)) {}
    std::vector<std::string> scenes;
    std::vector<std::string> animations;
    bool cut_names;              // layers bound by their name up to " -"
    std::set<std::string> also;  // tracks the code binds to controls of its own
};

std::vector<std::string> scenes_holding(ShippedScenes& shipped, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& name : shipped.names())
        if (name.find(word) != std::string::npos) found.push_back(name);
    return found;
}

std::vector<Binding> code_bindings(ShippedScenes& shipped) {
    std::vector<Binding> b = {
        {{"empty_cell", "lines_cell", "removeem_cell"}, {"empty_cell"}},
        {{"frozen_cell"}, {"frozen_cell"}, true},
        {{"gate_cell"}, {"gate_cell"}, true},
        {{"stone_cell"}, {"stone_cell"}, true},
        {{"double_stone_cell"}, {"double_stone_cell"}, true},
        {{"gold_coin", "silver_coin"}, {"coin"}},
        {{"wear_icon"}, {"wear_icon"}, false, {"control"}},
        // The board makes every scene whose name holds "temple" a temple view.
        {scenes_holding(shipped, "temple"), {"temple_usage"}, true},
        {{"bonus_particles"}, {"bonus_effects"}},
        {{"goal_particles"}, {"task_complete"}},
        {{"destroy_building_particle"}, {"building_destroy"}},
        {{"level", "quest_level"}, {"statues_flares"}},
        {{"lines_level", "removeem_level"}, {"lines_flares"}},
        {{"city_back"}, {"ripples"}},
        {{"loading"}, {"loading", "loading_shadow"}},
        {{"shop_back"}, {"dust_dress_basic"}},
        {{"trophies"}, {"dust_trophy_basic"}},
        {{"trophies_adv"}, {"dust_trophy_adv"}},
        {{"shop_item_back"}, {"shop_item"}},
        {{"artifact_particle"}, {"artifact_particle"}},
        {{"main_menu"},
         {"main_menu_ball_flares", "main_menu_big_flares", "main_menu_human", "main_menu_dust", "main_menu_sparks"}},
        {{"intro"}, {"intro"}},
        {{"particles_new1"}, {"common_effect", "common_effect1", "common_effect2", "common_effect3", "level_sign_effect"}},
        {{"particles_new2"}, {"common_effect3"}},
        // Bound to one control of the code's own, not to a scene's layers.
        {{}, {"button", "personalize_panel", "build_menu", "button_panel", "building_money", "city_building", "goal",
              "simple_cell", "gamefield_bonus", "lightning", "paint_panel", "paint_panel_item", "tooltip_control",
              "differences_hint", "city_bonus", "panel", "male_scenario", "female_scenario", "dna_cell"},
         false, {"control"}},
        {{}, {"bonus"}, false, {"control", "timer"}},
        {{}, {"HOItem"}, false, {"text_control"}},
    };
    // The cells level's effects: a scene and an animation of the same name.
    for (const char* effect : {"chains_vanish", "cell_stone_destroy", "cell_double_stone_destroy", "cell_lock_destroy",
                               "map_menu_more_money", "explosion"})
        b.push_back({{effect}, {effect}});
    return b;
}

// A track that names no layer drives nothing: the scene shows its resting look for ever.
TEST(SceneData, EveryTrackOfAnAnimationTheCodeBindsToAScenesLayersNamesOneOfThem) {
    ShippedScenes shipped;
    for (const Binding& binding : code_bindings(shipped)) {
        std::set<std::string> bound = binding.also;
        for (const std::string& scene_name : binding.scenes) {
            SCOPED_TRACE("scene " + scene_name);
            const auto scene = shipped.scene(scene_name);
            ASSERT_TRUE(scene);
            ASSERT_FALSE(scene->items().empty());
        }
        for (const std::string& animation_name : binding.animations) {
            const auto animation = source_without_remarks("animations/" + animation_name + ".xml");
            ASSERT_NE(animation, nullptr) << animation_name;
            // Each scene on its own: a track served by one scene of the set may be missing from another.
            std::vector<std::string> scenes = binding.scenes;
            if (scenes.empty()) scenes.push_back("");
            for (const std::string& scene_name : scenes) {
                std::set<std::string> names = bound;
                if (const auto scene = scene_name.empty() ? nullptr : shipped.scene(scene_name)) {
                    for (const auto& item : scene->items()) {
                        names.insert(item.name);
                        if (binding.cut_names) names.insert(cut_at_dash(item.name));
                    }
                }
                for (const auto& track : animation->children()) {
                    if (track->name() != "track") continue;
                    const std::string name = track->attribute_string("name", "");
                    const std::string layer = before_dollar(name);
                    EXPECT_TRUE(names.count(name) || names.count(layer) || names.count(layer + " -x"))
                        << animation_name << " on " << (scene_name.empty() ? "its control" : scene_name) << ": track "
                        << name;
                }
            }
        }
    }
}

// The inked pixels of an item's picture, in scene pixels (centres of the
// picture's pixels, mapped onto the item's place).
std::vector<std::pair<double, double>> inked_pixels(ShippedScenes& shipped, const base_game::UISceneItem& item) {
    std::vector<std::pair<double, double>> ink;
    const image::Image picture = shipped.picture(item.texture_name);
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x)
            if (picture.pixels()[(size_t(y) * picture.width() + x) * 4 + 3] >= 128)
                ink.push_back({item.placement.x1 + (x + 0.5) * item.placement.width() / picture.width(),
                               item.placement.y1 + (y + 0.5) * item.placement.height() / picture.height()});
    return ink;
}

// A temple shows what it brings by the symbol in its niche: drawn narrower
// than half the temple (some 20 of 52 pixels), the white cell's ring, the
// black one's cross, the gate and the coins could not be told apart on the
// board. The symbol (and the all-colours temple's variants) stand on the
// temple, none of their ink off it, where the temple's animation puts them.
TEST(SceneData, EveryTemplesSymbolIsAtLeastHalfItsWidthAndStandsOnIt) {
    ShippedScenes shipped;
    const auto animation = source_without_remarks("animations/temple_usage.xml");
    ASSERT_NE(animation, nullptr);
    std::map<std::string, std::pair<double, double>> placed; // track -> its first place
    for (const auto& track : animation->children())
        if (track->name() == "track" && !track->children().empty())
            placed[track->attribute_string("name", "")] = {track->children().front()->attribute_float("x", 0.0f),
                                                          track->children().front()->attribute_float("y", 0.0f)};
    const std::vector<std::string> temples = scenes_holding(shipped, "temple");
    ASSERT_GE(temples.size(), 16u);
    for (const std::string& name : temples) {
        SCOPED_TRACE(name);
        const auto scene = shipped.scene(name);
        ASSERT_TRUE(scene);
        const base_game::UISceneItem* base = shipped.item(*scene, "base");
        ASSERT_NE(base, nullptr);
        const image::Image base_picture = shipped.picture(base->texture_name);
        ASSERT_GT(base_picture.width(), 0);
        const auto on_base = [&](double x, double y) {
            const auto px = int32_t((x - base->placement.x1) * base_picture.width() / base->placement.width());
            const auto py = int32_t((y - base->placement.y1) * base_picture.height() / base->placement.height());
            return px >= 0 && py >= 0 && px < base_picture.width() && py < base_picture.height() &&
                   base_picture.pixels()[(size_t(py) * base_picture.width() + px) * 4 + 3] >= 128;
        };
        double base_left = 1e9, base_right = -1e9;
        for (const auto& ink : inked_pixels(shipped, *base)) {
            base_left = std::min(base_left, ink.first);
            base_right = std::max(base_right, ink.first);
        }
        for (const auto& item : scene->items()) {
            // The view takes each place from the animation, over the scene's.
            if (const auto track = placed.find(item.name); track != placed.end()) {
                EXPECT_EQ(track->second.first, item.placement.x1 - scene->width() / 2.0) << item.name;
                EXPECT_EQ(track->second.second, item.placement.y1 - scene->height() / 2.0) << item.name;
            }
            if (item.name == "base") continue;
            const auto ink = inked_pixels(shipped, item);
            ASSERT_FALSE(ink.empty()) << item.name;
            double left = 1e9, right = -1e9;
            size_t off = 0;
            for (const auto& [x, y] : ink) {
                left = std::min(left, x), right = std::max(right, x);
                off += !on_base(x, y);
            }
            EXPECT_EQ(off, 0u) << item.name << " draws off its temple";
            EXPECT_GE(right - left + 1, (base_right - base_left + 1) / 2) << item.name << " is narrower than half its temple";
        }
    }
}

// Where the code puts one scene inside a layer of another (the layer loses
// its picture and becomes the scene's parent).
struct Host {
    std::string scene, layer, guest;
    bool scaled; // the code draws the guest at the host's size (build_face_scene)
};

std::vector<Host> code_hosts(ShippedScenes& shipped) {
    std::vector<Host> hosts = {
        {"male_shop", "hero -c", "tarvo", false},
        {"female_shop", "hero -c", "tarvina", false},
        {"male_screenshot", "hero -c", "tarvo", false},
        {"female_screenshot", "hero -c", "tarvina", false},
        {"city_hero", "male -c -p", "tarvo", false},
        {"city_hero", "female -c -p", "tarvina", false},
        {"intro", "king", "woman_for_intro", false},
        {"intro", "text12", "queen_text", false},
    };
    for (const auto& [figure, face] : {std::pair<const char*, const char*>{"tarvo", "tarvo_face"}, {"tarvina", "tarvina_face"}})
        hosts.push_back({figure, "face", face, true});
    for (const char* scene : {"main_menu", "new_profile"}) {
        hosts.push_back({scene, "male_face", "tarvo_face", true});
        hosts.push_back({scene, "female_face", "tarvina_face", true});
    }
    for (const char* scene : {"edit_face", "base_shop"}) {
        hosts.push_back({scene, "custom_male_face", "tarvo_face", true});
        hosts.push_back({scene, "custom_female_face", "tarvina_face", true});
    }
    // Every dialog and page with a "face" slot shows a speaker's picture of
    // "faces_full" in it, where that scene places it.
    for (const std::string& name : shipped.names()) {
        if (name == "tarvo" || name == "tarvina") continue;
        const auto scene = shipped.scene(name);
        if (scene && shipped.item(*scene, "face")) hosts.push_back({name, "face", "faces_full", false});
    }
    return hosts;
}

// A scene put into a smaller host spills over what lies beside it (a face's
// eyes on the shoulder); one scaled to its host keeps its shape.
TEST(SceneData, EveryScenePutIntoAHostLayerFitsTheHostOrIsScaledToItsShape) {
    ShippedScenes shipped;
    for (const Host& host : code_hosts(shipped)) {
        SCOPED_TRACE(host.guest + " in " + host.scene + " / " + host.layer);
        const auto scene = shipped.scene(host.scene);
        const auto guest = shipped.scene(host.guest);
        ASSERT_TRUE(scene && guest);
        const base_game::UISceneItem* layer = shipped.item(*scene, host.layer);
        ASSERT_NE(layer, nullptr);
        const int32_t width = layer->placement.width(), height = layer->placement.height();
        // The room the guest's items have, in the guest's own units.
        int32_t room_x = width, room_y = height;
        if (host.scaled) {
            ASSERT_GT(guest->height(), 0u);
            ASSERT_GT(height, 0);
            const double guest_shape = double(guest->width()) / guest->height(), host_shape = double(width) / height;
            EXPECT_NEAR(guest_shape, host_shape, 0.02 * host_shape) << "drawn squashed";
            room_x = int32_t(guest->width());
            room_y = int32_t(guest->height());
        }
        for (const auto& item : guest->items()) {
            EXPECT_GE(item.placement.x1, 0) << item.name;
            EXPECT_GE(item.placement.y1, 0) << item.name;
            EXPECT_LE(item.placement.x1 + item.placement.width(), room_x) << item.name;
            EXPECT_LE(item.placement.y1 + item.placement.height(), room_y) << item.name;
        }
    }
}

// The story's words come one caption at a time: two read at once run into
// each other. Every layer of the intro but its scenery and its figure is a
// caption; a track's visibility holds from its key to the next one.
TEST(SceneData, TheIntroShowsOneCaptionAtATime) {
    ShippedScenes shipped;
    const auto scene = shipped.scene("intro");
    const auto animation = source_without_remarks("animations/intro.xml");
    ASSERT_TRUE(scene && animation);
    std::set<std::string> captions;
    for (const auto& item : scene->items())
        if (item.name != "background" && item.name != "king") captions.insert(item.name);
    std::vector<std::vector<std::pair<float, bool>>> shows;  // per caption track: (time, visible) keys
    std::set<float> times;
    for (const auto& track : animation->children()) {
        if (track->name() != "track" || !captions.count(track->attribute_string("name", ""))) continue;
        shows.emplace_back();
        for (const auto& key : track->children()) {
            if (key->attribute_string("visible", "").empty()) continue;
            shows.back().emplace_back(key->attribute_float("t", 0.0f), key->attribute_bool("visible", false));
            times.insert(shows.back().back().first);
        }
    }
    ASSERT_GE(shows.size(), 2u);
    for (const float t : times) {
        int shown = 0;
        for (const auto& keys : shows) {
            bool visible = false;
            for (const auto& [at, value] : keys)
                if (at <= t) visible = value;
            shown += visible ? 1 : 0;
        }
        EXPECT_LE(shown, 1) << "captions shown together at " << t << " s";
    }
}

// The three face editors (new player, cabinet, wardrobe) are one editor: the
// same board, and on it the bust, the face, the arrows and the buttons in the
// same places and sizes, whatever place the board takes on its screen, and no
// empty band between the bust and the buttons. Every
// control lies on the board and is drawn after it. Where the screen takes the
// picture of the editor's panel away ("dummy_custom"), the board is a layer of
// its own named "custom..." so that it moves with them.
TEST(SceneData, TheThreeFaceEditorsAreOneBoardLaidOutAlike) {
    ShippedScenes shipped;
    const struct {
        const char* scene;
        const char* board;
        const char* bust_prefix; // the busts and face hosts: <prefix>male, <prefix>male_face, ...
    } editors[] = {{"new_profile", "custom_panel", ""}, {"edit_face", "board", "custom_"}, {"base_shop", "custom_panel", "custom_"}};
    std::map<std::string, std::string> first; // a part -> its picture and box on the board
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.scene);
        const auto scene = shipped.scene(editor.scene);
        ASSERT_TRUE(scene);
        const base_game::UISceneItem* board = shipped.item(*scene, editor.board);
        ASSERT_NE(board, nullptr);
        ASSERT_FALSE(board->texture_name.empty());
        const int32_t left = board->placement.x1, top = board->placement.y1;
        const auto box = [&](const base_game::UISceneItem& item) {
            return std::to_string(item.placement.x1 - left) + "," + std::to_string(item.placement.y1 - top) + " " +
                   std::to_string(item.placement.width()) + "x" + std::to_string(item.placement.height());
        };
        std::map<std::string, std::string> layout{{"board", board->texture_name + " " + box(*board)}};
        bool board_drawn = false;
        for (const auto& item : scene->items()) {
            if (&item == board) board_drawn = true;
            if (item.name.compare(0, 7, "custom_") != 0 || &item == board) continue;
            EXPECT_TRUE(board_drawn) << item.name << " is drawn under the board";
            EXPECT_GE(item.placement.x1, left) << item.name;
            EXPECT_GE(item.placement.y1, top) << item.name;
            EXPECT_LE(item.placement.x1 + item.placement.width(), left + board->placement.width()) << item.name;
            EXPECT_LE(item.placement.y1 + item.placement.height(), top + board->placement.height()) << item.name;
            if (item.name.find(" -n") != std::string::npos) layout[item.name] = item.texture_name + " " + box(item);
        }
        for (const char* part : {"male", "female", "male_face", "female_face"}) {
            const base_game::UISceneItem* item = shipped.item(*scene, std::string(editor.bust_prefix) + part);
            ASSERT_NE(item, nullptr) << part;
            // A face host's picture is taken away; only its box shows.
            const bool host = std::string(part).find("_face") != std::string::npos;
            layout[part] = (host ? std::string() : item->texture_name + " ") + box(*item);
        }
        // The bust reaches down to the buttons: a band left empty on the board reads as something missing.
        const base_game::UISceneItem* bust = shipped.item(*scene, std::string(editor.bust_prefix) + "male");
        const base_game::UISceneItem* buttons = shipped.item(*scene, "custom_random -n");
        ASSERT_NE(buttons, nullptr);
        EXPECT_LE(buttons->placement.y1 - (bust->placement.y1 + bust->placement.height()), 32)
            << "an empty band between the bust and the buttons";
        if (first.empty()) first = layout;
        for (const auto& [part, look] : first) EXPECT_EQ(layout[part], look) << part << " differs from new_profile's";
        EXPECT_EQ(layout.size(), first.size()) << "parts one editor has and another lacks";
    }
}

// Each game shows its own frame; a second one peeking out behind it reads as a fault.
TEST(SceneData, TheFramesShipInTheMinigameBackHiddenForTheGamesThatShowThem) {
    std::set<std::string> hidden;
    for (const auto& item : scene_items("common_minigames_back")) {
        if (item->attribute_string("hidden", "") == "true") hidden.insert(item->attribute_string("name", ""));
    }
    for (const char* frame : {"$hog_borders -0", "$hog_borders -1", "$hog_borders -2", "$hog_borders -3", "$board"})
        EXPECT_TRUE(hidden.count(frame)) << frame;
}

// A button, clock or count that hangs over the panel's border looks dropped
// there rather than part of the bar.
TEST(SceneData, TheHintPanelsHoldTheirPiecesInside) {
    for (const char* scene : {"hog_back", "differences_back"}) {
        const auto items = scene_items(scene);
        ASSERT_FALSE(items.empty()) << scene;
        const auto box = [](const xml_parser::XMLNode& item) {
            const int x = item.attribute_int("x", 0), y = item.attribute_int("y", 0);
            return std::array<int, 4>{x, y, x + item.attribute_int("w", 0), y + item.attribute_int("h", 0)};
        };
        std::array<int, 4> panel{};
        for (const auto& item : items)
            if (item->attribute_string("name", "") == "panel") panel = box(*item);
        ASSERT_LT(panel[0], panel[2]) << scene;
        for (const auto& item : items) {
            const std::array<int, 4> b = box(*item);
            const int border = item->attribute_string("name", "") == "panel" ? 0 : 4;
            EXPECT_TRUE(b[0] >= panel[0] + border && b[1] >= panel[1] + border && b[2] <= panel[2] - border &&
                        b[3] <= panel[3] - border)
                << scene << ": " << item->attribute_string("name", "");
        }
    }
}

// The two games that count what is left to find show the count one way: its
// words on a line of their own, the number under their middle.
TEST(SceneData, TheCountLeftToFindLooksTheSameInBothGames) {
    std::vector<std::array<int, 6>> looks;
    for (const char* scene : {"hog_back", "differences_back"}) {
        std::map<std::string, std::array<int, 4>> boxes;
        for (const auto& item : scene_items(scene)) {
            const int x = item->attribute_int("x", 0), y = item->attribute_int("y", 0);
            boxes[item->attribute_string("name", "")] = {x, y, item->attribute_int("w", 0), item->attribute_int("h", 0)};
        }
        ASSERT_TRUE(boxes.count("items_caption") && boxes.count("items_count")) << scene;
        const auto& words = boxes["items_caption"];
        const auto& count = boxes["items_count"];
        EXPECT_LE(words[1] + words[3], count[1]) << scene << ": the number beside its words";
        const int middle = words[0] + words[2] / 2;
        // The number is left-aligned in its box: a digit starts a little left of the middle.
        EXPECT_TRUE(count[0] >= middle - 20 && count[0] <= middle) << scene << ": the number off the words' middle";
        looks.push_back({words[2], words[3], count[2], count[3], count[0] - words[0], count[1] - words[1]});
    }
    EXPECT_EQ(looks[0], looks[1]) << "the words and the number stand apart differently in the two games";
}

// Mahjong and Memory show the score on one plate: its digits stand where they
// stand in the other game, with room between them and the plate's edges.
TEST(SceneData, TheScoreStandsOnItsPlateAlikeInMahjongAndMemory) {
    std::vector<std::array<int, 4>> looks;
    for (const char* scene : {"mahjong_minigame_back", "memory_minigame_back"}) {
        std::map<std::string, std::array<int, 4>> boxes;
        for (const auto& item : scene_items(scene)) {
            boxes[item->attribute_string("name", "")] = {item->attribute_int("x", 0), item->attribute_int("y", 0),
                                                         item->attribute_int("w", 0), item->attribute_int("h", 0)};
        }
        ASSERT_TRUE(boxes.count("score_plate") && boxes.count("scores")) << scene;
        const auto& plate = boxes["score_plate"];
        const auto& digits = boxes["scores"];
        EXPECT_GE(digits[0] - plate[0], 12) << scene << ": the score starts " << digits[0] - plate[0]
                                            << " px from its plate's left edge";
        EXPECT_GE(plate[0] + plate[2] - (digits[0] + digits[2]), 8) << scene << ": the score runs to its plate's right edge";
        looks.push_back({digits[0] - plate[0], digits[1] - plate[1], digits[2], digits[3]});
    }
    EXPECT_EQ(looks[0], looks[1]) << "the score stands on its plate differently in the two games";
}

// A player who has learnt where the hint's clock is in one game finds it there in the other.
TEST(SceneData, TheHintClockStandsRightOfTheHintInBothPanels) {
    std::vector<std::array<int, 2>> offsets;
    for (const char* scene : {"hog_back", "differences_back"}) {
        std::map<std::string, std::array<int, 4>> boxes;
        for (const auto& item : scene_items(scene)) {
            const int x = item->attribute_int("x", 0), y = item->attribute_int("y", 0);
            boxes[item->attribute_string("name", "")] = {x, y, x + item->attribute_int("w", 0),
                                                         y + item->attribute_int("h", 0)};
        }
        ASSERT_TRUE(boxes.count("hint -n") && boxes.count("timer")) << scene;
        const auto& hint = boxes["hint -n"];
        const auto& timer = boxes["timer"];
        offsets.push_back({timer[0] - hint[2], (timer[1] + timer[3]) - (hint[1] + hint[3])});
        for (const auto& entry : boxes) {
            if (entry.first == "panel" || entry.first == "timer" || entry.first == "time" || entry.first == "time_unit")
                continue;
            const auto& b = entry.second;
            EXPECT_TRUE(b[0] >= timer[2] || b[2] <= timer[0] || b[1] >= timer[3] || b[3] <= timer[1])
                << scene << ": the clock overlaps " << entry.first;
        }
    }
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], offsets[1]) << "the gap after the hint and the shift of the clock's middle";
    EXPECT_GE(offsets[0][0], 0) << "right of the hint, not under it";
    EXPECT_LE(std::abs(offsets[0][1]), 2) << "beside the hint's middle";
}

// The textures of the search games' panels, by name.
std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> search_panel_art() {
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> textures;
    for (const char* file : {"art/hidden_objects.xml", "art/picture_games.xml"})
        if (const auto art = source_without_remarks(file))
            for (const auto& texture : art->children()) textures[texture->attribute_string("name", "")] = texture;
    return textures;
}

// A search game's countdown: its plate's layer, its number's layer, its
// unit's layer, and the art of the plate and of the unit.
struct CountdownParts {
    std::shared_ptr<xml_parser::XMLNode> timer, time, unit, art, unit_art;
};

CountdownParts countdown_parts(const std::string& scene,
                               const std::map<std::string, std::shared_ptr<xml_parser::XMLNode>>& art) {
    CountdownParts parts;
    for (const auto& item : scene_items(scene)) {
        const std::string name = item->attribute_string("name", "");
        if (name == "timer") parts.timer = item;
        if (name == "time") parts.time = item;
        if (name == "time_unit") parts.unit = item;
    }
    if (parts.timer)
        if (const auto found = art.find(parts.timer->attribute_string("texture", "")); found != art.end())
            parts.art = found->second;
    if (parts.unit)
        if (const auto found = art.find(parts.unit->attribute_string("texture", "")); found != art.end())
            parts.unit_art = found->second;
    return parts;
}

// The hint's wait is seconds, not a count: a bare number on the clock's badge
// reads like the count of things left beside it. The unit is a layer of its
// own that writes "s" (the screen sets it after the digits); where the scene
// puts it, after a number of two digits, it stands on the badge.
TEST(SceneData, TheHintCountdownShowsItsUnit) {
    const auto art = search_panel_art();
    for (const char* scene : {"hog_back", "differences_back"}) {
        const CountdownParts parts = countdown_parts(scene, art);
        ASSERT_TRUE(parts.timer && parts.time && parts.art) << scene;
        ASSERT_TRUE(parts.unit && parts.unit_art) << scene << ": the hint's countdown shows a number with no unit";
        bool writes_unit = false;
        for (const auto& shape : parts.unit_art->children())
            writes_unit = writes_unit || (shape->name() == "text" && shape->attribute_string("text", "") == "s");
        EXPECT_TRUE(writes_unit) << scene;
        for (const auto& shape : parts.art->children())
            EXPECT_FALSE(shape->name() == "text") << scene << ": the badge writes its own text beside the number";
        const auto& timer = *parts.timer;
        const auto& unit = *parts.unit;
        const float unit_left = unit.attribute_float("x", 0.0f), unit_top = unit.attribute_float("y", 0.0f);
        EXPECT_GE(unit_left, parts.time->attribute_float("x", 0.0f) + parts.time->attribute_float("w", 0.0f) / 2.0f)
            << scene;
        EXPECT_LE(unit_left + unit.attribute_float("w", 0.0f), timer.attribute_float("x", 0.0f) + timer.attribute_float("w", 0.0f))
            << scene;
        EXPECT_GE(unit_top, timer.attribute_float("y", 0.0f)) << scene;
        EXPECT_LE(unit_top + unit.attribute_float("h", 0.0f), timer.attribute_float("y", 0.0f) + timer.attribute_float("h", 0.0f))
            << scene;
    }
}

// The two search games count down to their hint on one plate: the same art,
// the number in the same place on it, the clock inside the pill's round end
// with a margin, not over its border.
TEST(SceneData, TheHintCountdownIsOnePlateInBothGames) {
    const auto art = search_panel_art();
    std::vector<std::pair<std::string, std::array<float, 6>>> looks;
    for (const char* scene : {"hog_back", "differences_back"}) {
        const CountdownParts parts = countdown_parts(scene, art);
        ASSERT_TRUE(parts.timer && parts.time && parts.art) << scene;
        const auto& timer = *parts.timer;
        const auto& time = *parts.time;
        const auto& plate = parts.art;
        EXPECT_EQ(timer.attribute_float("w", 0.0f), plate->attribute_float("width", 0.0f)) << scene << ": the plate is stretched";
        EXPECT_EQ(timer.attribute_float("h", 0.0f), plate->attribute_float("height", 0.0f)) << scene << ": the plate is stretched";
        std::shared_ptr<xml_parser::XMLNode> pill, clock;
        for (const auto& shape : plate->children()) {
            if (!pill && shape->name() == "rect") pill = shape;
            if (!clock && shape->name() == "circle") clock = shape;
        }
        ASSERT_TRUE(pill && clock) << scene;
        // The clock's outer edge against the pill's inner edge: its round end left of the end's middle,
        // its straight top and bottom beyond.
        const float radius = pill->attribute_float("radius", 0.0f), line = pill->attribute_float("line", 0.0f);
        const float end_x = pill->attribute_float("x", 0.0f) + radius, end_y = pill->attribute_float("y", 0.0f) + radius;
        const float inner = radius - line / 2.0f;
        const float clock_outer = clock->attribute_float("r", 0.0f) + clock->attribute_float("line", 0.0f) / 2.0f;
        float room = 1e9f;
        for (int step = 0; step < 360; step += 5) {
            const float angle = static_cast<float>(step) * 3.14159265f / 180.0f;
            const float x = clock->attribute_float("cx", 0.0f) + clock_outer * std::cos(angle);
            const float y = clock->attribute_float("cy", 0.0f) + clock_outer * std::sin(angle);
            room = std::min(room, x < end_x ? inner - std::hypot(x - end_x, y - end_y) : inner - std::abs(y - end_y));
        }
        EXPECT_GE(room, 4.0f) << scene << ": the clock touches the plate's border (" << room << " px of room)";
        looks.push_back({timer.attribute_string("texture", ""),
                         {time.attribute_float("x", 0.0f) - timer.attribute_float("x", 0.0f),
                          time.attribute_float("y", 0.0f) - timer.attribute_float("y", 0.0f), time.attribute_float("w", 0.0f),
                          time.attribute_float("h", 0.0f), timer.attribute_float("w", 0.0f), timer.attribute_float("h", 0.0f)}});
    }
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0], looks[1]) << "the countdown's plate or its number differ between the games";
}

// "Will you play level 2 of my ... game?": the offer's picture is that level
// as it opens, drawn from the level's own data: a picture of its own, named
// as its step ("mahjong_1"), or else the game's. Memory: as many card backs
// as the level deals; mahjong: a tile for every place of the level's layout;
// differences: every colour of the level's picture; hidden objects: the
// level's room, its walls' colour and the objects it hides, and none it lacks.
TEST(SceneData, MinigameOffersShowTheLevelTheyOffer) {
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> art;
    for (const char* path : {"art/city_dialogs.xml", "art/hidden_objects.xml"})
        if (const auto file = source_without_remarks(path))
            for (const auto& texture : file->children()) art[texture->attribute_string("name", "")] = texture;
    std::map<std::string, std::string> offer;
    for (const auto& item : scene_items("minigame_dialog"))
        offer[item->attribute_string("name", "")] = item->attribute_string("texture", "");
    // An offer drawn as another texture scaled stands for that one.
    const auto picture_of = [&art, &offer](const std::string& game, size_t level) -> std::shared_ptr<xml_parser::XMLNode> {
        const std::string own = game + "_" + std::to_string(level);
        auto found = art.find(offer.count(own) ? offer[own] : offer[game]);
        if (found == art.end()) return nullptr;
        const auto& shapes = found->second->children();
        if (shapes.size() == 1 && shapes.front()->name() == "picture") found = art.find(shapes.front()->attribute_string("texture", ""));
        return found == art.end() ? nullptr : found->second;
    };
    const auto count = [](const xml_parser::XMLNode& picture, const std::string& prefix) {
        int n = 0;
        for (const auto& shape : picture.children())
            n += shape->name() == "picture" && shape->attribute_string("texture", "").compare(0, prefix.size(), prefix) == 0;
        return n;
    };
    const auto levels = [](const std::string& file, const char* element) {
        std::vector<std::shared_ptr<xml_parser::XMLNode>> found;
        if (const auto root = source_without_remarks(file))
            for (const auto& child : root->children())
                if (child->name() == element) found.push_back(child);
        return found;
    };

    const auto memories = levels("xml/common/memories.xml", "level");
    ASSERT_FALSE(memories.empty());
    for (size_t k = 0; k < memories.size(); ++k) {
        const auto memory = picture_of("memory", k);
        ASSERT_TRUE(memory) << "memory level " << k + 1;
        EXPECT_EQ(count(*memory, "minigames/card_back"), memories[k]->attribute_int("lx", 0) * memories[k]->attribute_int("ly", 0))
            << "the memory offer of level " << k + 1 << " does not deal its cards";
    }

    const auto layouts = levels("xml/common/mahjong.xml", "layout");
    ASSERT_FALSE(layouts.empty());
    for (size_t k = 0; k < layouts.size(); ++k) {
        const auto mahjong = picture_of("mahjong", k);
        ASSERT_TRUE(mahjong) << "mahjong level " << k + 1;
        int places = 0;
        for (const auto& layer : layouts[k]->children())
            for (const auto& column : layer->children())
                for (char c : column->attribute_string("data", "")) places += c == '1';
        EXPECT_EQ(count(*mahjong, "minigames/brick"), places) << "the mahjong offer does not lay out level " << k + 1;
    }

    const auto differences = levels("xml/common/differences.xml", "level");
    const auto pictures = source_without_remarks("picture_games/differences.xml");
    ASSERT_TRUE(pictures && !differences.empty());
    for (size_t k = 0; k < differences.size(); ++k) {
        const auto offered = picture_of("differences", k);
        ASSERT_TRUE(offered) << "differences level " << k + 1;
        const std::string resource = differences[k]->attribute_string("resource", "");
        std::set<std::string> drawn, wanted;
        for (const auto& shape : offered->children()) drawn.insert(shape->attribute_string("fill", ""));
        for (const auto& picture : pictures->children()) {
            if (picture->attribute_string("name", "") != resource) continue;
            std::function<void(const xml_parser::XMLNode&)> colours = [&](const xml_parser::XMLNode& node) {
                for (const auto& child : node.children()) {
                    if (!child->attribute_string("fill", "").empty()) wanted.insert(child->attribute_string("fill", ""));
                    colours(*child);
                }
            };
            colours(*picture);
        }
        ASSERT_FALSE(wanted.empty()) << "no picture " << resource;
        for (const std::string& colour : wanted)
            EXPECT_TRUE(drawn.count(colour)) << "the differences offer lacks level " << k + 1 << "'s colour " << colour;
    }

    const auto rooms = levels("xml/common/hogs.xml", "level");
    ASSERT_FALSE(rooms.empty());
    for (size_t k = 0; k < rooms.size(); ++k) {
        SCOPED_TRACE("hidden objects level " + std::to_string(k + 1));
        const auto hog = picture_of("hog", k);
        ASSERT_TRUE(hog);
        std::vector<std::string> excluded;
        for (const auto& exclude : rooms[k]->children()) excluded.push_back(exclude->attribute_string("value", ""));
        std::set<std::string> in_room, hidden, shown;
        std::string wall;
        for (const auto& item : scene_items(rooms[k]->attribute_string("resource", ""))) {
            const std::string name = item->attribute_string("name", ""), texture = item->attribute_string("texture", "");
            const auto is_excluded = [&name](const std::string& prefix) { return name.compare(0, prefix.size(), prefix) == 0; };
            in_room.insert(texture);
            if (std::none_of(excluded.begin(), excluded.end(), is_excluded)) hidden.insert(texture);
            const auto back = art.find(texture);
            if (name == "back" && back != art.end() && !back->second->children().empty())
                wall = back->second->children().front()->attribute_string("fill", "");
        }
        ASSERT_FALSE(wall.empty());
        bool walls = false;
        for (const auto& shape : hog->children()) {
            const std::string texture = shape->attribute_string("texture", "");
            walls = walls || (shape->name() == "rect" && shape->attribute_string("fill", "") == wall);
            if (shape->name() != "picture") continue;
            EXPECT_TRUE(in_room.count(texture)) << "the offer shows " << texture << ", which the room has not";
            if (hidden.count(texture)) shown.insert(texture);
        }
        EXPECT_TRUE(walls) << "the offer's room is not walled in the room's " << wall;
        EXPECT_GE(shown.size(), 6u) << "the offer shows " << shown.size() << " of the room's objects";
    }

    // Every jigsaw level its own pictures, all their colours, cut into all their pieces.
    const auto puzzles = levels("xml/common/puzzles.xml", "level");
    const auto jigsaws = source_without_remarks("picture_games/puzzles.xml");
    ASSERT_TRUE(jigsaws && !puzzles.empty());
    for (size_t k = 0; k < puzzles.size(); ++k) {
        const std::string own = "puzzle_" + std::to_string(k);
        ASSERT_TRUE(k == 0 || offer.count(own)) << "the jigsaw offer of level " << k + 1 << " shows the first level's picture";
        const auto offered = picture_of("puzzle", k);
        ASSERT_TRUE(offered) << own;
        std::set<std::string> drawn;
        int outlined = 0, pieces = 0;
        for (const auto& shape : offered->children()) {
            drawn.insert(shape->attribute_string("fill", ""));
            outlined += shape->name() == "polygon" && shape->attribute_string("stroke", "").compare(0, 7, "#3a2008") == 0;
        }
        for (const auto& picture : puzzles[k]->children())
            for (const auto& jigsaw : jigsaws->children()) {
                if (jigsaw->attribute_string("name", "") != picture->name()) continue;
                pieces += jigsaw->attribute_int("cols", 0) * jigsaw->attribute_int("rows", 0);
                for (const auto& shape : jigsaw->children()) {
                    const std::string colour = shape->attribute_string("fill", "");
                    EXPECT_TRUE(colour.empty() || drawn.count(colour))
                        << "the jigsaw offer of level " << k + 1 << " lacks " << picture->name() << "'s colour " << colour;
                }
            }
        EXPECT_GT(pieces, 0) << own;
        EXPECT_EQ(outlined, pieces) << "the jigsaw offer of level " << k + 1 << " is not cut into its pieces";
    }
}

// A note across the board's rim reads as neither on the board nor beside it.
TEST(SceneData, TheShuffleNoteLiesInsideTheBoardOrClearOfItsFrame) {
    const auto art = source_without_remarks("art/minigames.xml");
    ASSERT_TRUE(art);
    std::shared_ptr<xml_parser::XMLNode> rim;
    for (const auto& texture : art->children())
        if (texture->attribute_string("name", "") == "minigames/board.png" && !texture->children().empty())
            rim = texture->children().front();
    ASSERT_TRUE(rim);
    const int half = (rim->attribute_int("line", 0) + 1) / 2;
    const int left = rim->attribute_int("x", 0), top = rim->attribute_int("y", 0);
    const int right = left + rim->attribute_int("w", 0), bottom = top + rim->attribute_int("h", 0);
    for (const auto& item : scene_items("msg_restart_level")) {
        if (item->attribute_string("name", "") != "shuffle") continue;
        const int x = item->attribute_int("x", 0), y = item->attribute_int("y", 0);
        const int x2 = x + item->attribute_int("w", 0), y2 = y + item->attribute_int("h", 0);
        const bool inside = x >= left + half && y >= top + half && x2 <= right - half && y2 <= bottom - half;
        const bool clear = x2 <= left - half || y2 <= top - half || x >= right + half || y >= bottom + half;
        EXPECT_TRUE(inside || clear) << x << "," << y << " to " << x2 << "," << y2;
        return;
    }
    ADD_FAILURE() << "no shuffle note";
}

} // namespace
} // namespace cells_game
} // namespace kx
