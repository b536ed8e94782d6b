// The demo quest records and the quest level's scenes.
#include "../player/support/art_sources.h"
#include "cells_game/rules/board_games/QuestBoard.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// Joins the path onto the data source directory and leaves the null check to the callers:
// layer_names turns a null root into an empty set, and the quest record test stops on it with an
// ASSERT.
std::shared_ptr<xml_parser::XMLNode> source_xml(const std::string& path) {
    return test_support::read_source(test_support::data_sources() / path);
}

// Collects names into a set, so a name used by two layers still counts once and count() gives 0 or
// 1. A scene that gives no root yields an empty set, which makes the callers' lookups fail name by
// name instead of crashing.
std::set<std::string> layer_names(const std::string& scene) {
    std::set<std::string> names;
    const auto root = source_xml("scenes/" + scene + ".xml");
    if (root) {
        for (const auto& item : root->children()) names.insert(item->attribute_string("name", ""));
    }
    return names;
}

// Every quest has a goal, names only items the board can draw, and every
// item it names pays something.
TEST(QuestData, QuestRecordsHaveGoalsOfDrawnItems) {
    const auto root = source_xml("xml/common/levels.xml");
    ASSERT_NE(root, nullptr);
    const std::set<std::string> pictures = layer_names("special_items");
    int32_t quests = 0;
    for (const auto& level : root->child("levels")->children()) {
        const auto quest = level->child("quest");
        // Levels without a quest child are other kinds of level; skipping them before the counter
        // rises keeps quests equal to the number of records really checked.
        if (!quest) continue;
        ++quests;
        SCOPED_TRACE(level->attribute_string("name", ""));
        EXPECT_FALSE(quest->children().empty());
        for (const auto& entry : quest->children()) {
            // All wear entries share the one picture "wear -c", whatever their own attributes say.
            // Any other entry is looked up by its name, so an item named "paint" needs a layer
            // called "paint -c".
            const std::string name = entry->name() == "wear" ? "wear" : entry->attribute_string("name", "");
            EXPECT_EQ(pictures.count(name + " -c"), 1u) << name;
            // Gold, silver and wear are listed by hand because they are not cell bonuses; every
            // other name has to be one that is_cell_level_bonus recognises.
            EXPECT_TRUE(name == "gold" || name == "silver" || name == "wear" || is_cell_level_bonus(name)) << name;
            if (entry->name() == "item") {
                // A missing count reads as 1, so only a count written as zero or less fails here.
                EXPECT_GE(entry->attribute_int("count", 1), 1) << name;
            }
        }
    }
    // Without this the loop could find no quest at all and the test would still pass, having
    // checked nothing.
    EXPECT_GE(quests, 1);
}

TEST(QuestData, TheScenesHoldTheLayersTheScreenLooksUp) {
    // Names are matched as whole strings, suffix included: a layer called "main_menu" would not
    // satisfy "main_menu -n".
    const std::set<std::string> level = layer_names("quest_level");
    for (const char* name : {"gold", "silver", "chapter", "main_menu -n", "flare_left", "flare_right"})
        EXPECT_EQ(level.count(name), 1u) << name;
    const std::set<std::string> result = layer_names("result_level_quest");
    for (const char* name : {"gold", "silver", "data_0", "data_1"}) EXPECT_EQ(result.count(name), 1u) << name;
    const std::set<std::string> items = layer_names("special_items");
    for (const char* name : {"gold", "silver", "wear", "paint", "change_two", "big_explosion", "missile_explosion",
                             "destroy_stones", "destroy_locks"})
        EXPECT_EQ(items.count(std::string(name) + " -c"), 1u) << name;
}

// The quest's statues and purses stand where the hexagon board's do, so the
// two kinds of level read as one game and a coin flies to the same spot.
TEST(QuestData, TheStatuesAndPursesStandWhereTheBoardsDo) {
    const auto quest = test_support::read_source(test_support::data_sources() / "scenes" / "quest_level.xml");
    const auto board = test_support::read_source(test_support::data_sources() / "scenes" / "level.xml");
    ASSERT_TRUE(quest && board);
    // Returns the position of the first item with that name in document order. The pair (-1, -1)
    // stands both for an item that is not there and for one without coordinates.
    const auto place = [](const xml_parser::XMLNode& scene, const std::string& name) {
        for (const auto& item : scene.children())
            if (item->attribute_string("name", "") == name)
                return std::make_pair(item->attribute_float("x", -1.0f), item->attribute_float("y", -1.0f));
        return std::make_pair(-1.0f, -1.0f);
    };
    for (const char* name : {"statue_left", "statue_right", "gold_plate", "silver_plate", "gold", "silver"}) {
        // This has to go with the comparison below: a name absent from both scenes would compare
        // (-1, -1) with (-1, -1) and pass as equal.
        EXPECT_NE(place(*quest, name).first, -1.0f) << name;
        EXPECT_EQ(place(*quest, name), place(*board, name)) << name;
    }
    // The box a treasure lands in is the coin drawn on the plate.
    const auto recipes = test_support::recipes_by_texture();
    for (const std::string metal : {"gold", "silver"}) {
        const auto plate = place(*quest, metal + "_plate");
        const auto coin = place(*quest, metal + "_coin");
        const auto recipe = recipes.find("purse/" + metal + ".png");
        ASSERT_NE(recipe, recipes.end());
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() != "picture") continue;
            const test_support::ArtArea drawn = test_support::area_of_shape(*shape);
            // The picture's area is in the plate recipe's own coordinates, so its middle is added
            // to the plate's place in the scene. The coin's middle is taken 12 units in from its
            // corner. With the plate at x 100 and a picture drawn from 10 to 34, the middle is
            // 122, so the coin's corner must be within 1 of 110.
            EXPECT_NEAR(coin.first + 12.0f, plate.first + (drawn.left + drawn.right) / 2.0, 1.0) << metal;
            EXPECT_NEAR(coin.second + 12.0f, plate.second + (drawn.top + drawn.bottom) / 2.0, 1.0) << metal;
        }
    }
}

// A board's title and its way out stand in one box, in one look, on every
// board of a kind: leaving the quest, a player looks for the way back where
// the hexagon board has it, and reads its title in the same strip.
TEST(QuestData, TheTitleAndTheWayOutStandAsOnTheBoardsOfItsKind) {
    // Each row names a board, the board it must resemble and the items compared between the two,
    // since the kinds share different items.
    const struct {
        const char* board;
        const char* like;
        std::vector<const char*> items;
    } kinds[] = {{"quest_level", "level", {"chapter_plate", "chapter", "main_menu -n"}},
                 {"removeem_level", "lines_level", {"chapter -p", "main_menu -n"}}};
    const auto recipes = test_support::recipes_by_texture();
    // Box, picture (or its look, for a button whose words differ) of a scene's item.
    const auto look = [&recipes](const std::string& scene, const std::string& name) {
        const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (scene + ".xml"));
        if (!root) return std::string("no scene");
        for (const auto& item : root->children()) {
            if (item->attribute_string("name", "") != name) continue;
            std::string seen;
            // Attributes are compared as written, not as numbers, so "10" and "10.0" count as
            // different boxes. Building one string also makes a failed comparison print both looks
            // in full.
            for (const char* key : {"x", "y", "w", "h"}) seen += std::string(" ") + key + "=" + item->attribute_string(key, "");
            const std::string texture = item->attribute_string("texture", "");
            const auto recipe = recipes.find(texture);
            // Only an item with " -n" in its name and a known recipe goes on to the shape by shape
            // description. For the others the texture name is enough, because they must use the
            // very same picture.
            if (name.find(" -n") == std::string::npos || recipe == recipes.end()) return seen + " " + texture;
            seen += " " + recipe->second->attribute_string("width", "") + "x" + recipe->second->attribute_string("height", "");
            // Every shape but the words themselves, which may differ.
            for (const auto& shape : recipe->second->children()) {
                seen += " " + shape->name();
                for (const char* key : {"x", "y", "w", "h", "radius", "fill", "fill2", "stroke", "line", "size", "bold"}) {
                    const std::string value = shape->attribute_string(key, "");
                    // Empty or absent attributes are left out, so a shape with only x 2 and radius
                    // 6 adds " x=2 radius=6" after its name. Shapes are appended in recipe order,
                    // so the same shapes in another order make a different look.
                    if (!value.empty()) seen += std::string(" ") + key + "=" + value;
                }
            }
            return seen;
        }
        return std::string("missing");
    };
    for (const auto& kind : kinds)
        for (const char* item : kind.items)
            EXPECT_EQ(look(kind.board, item), look(kind.like, item)) << kind.board << " " << item << " against " << kind.like;
}

// A missing attribute reads as 0, so a shape without a stroke width counts as having none.
double quest_number(const xml_parser::XMLNode& node, const char* name) {
    return static_cast<double>(node.attribute_float(name, 0.0f));
}

// How near the segment from a to b comes to the point p.
double quest_segment_distance(std::pair<double, double> p, std::pair<double, double> a, std::pair<double, double> b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    // This is the squared length, which is what the projection below divides by; no square root is
    // needed.
    const double length = dx * dx + dy * dy;
    // The fraction along the segment of the point nearest to p, clamped so that it never leaves
    // the ends. For p (5, 3) and a segment from (0, 0) to (4, 0) it is 20 / 16, cut to 1, and the
    // distance is measured from (4, 0). When a and b coincide, 0 avoids a division by zero.
    const double t = length > 0.0
                         ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / length, 0.0, 1.0)
                         : 0.0;
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

// Each statue's arms (its thick stroked lines) reach from the shoulders, none
// across the head (its largest circle); its flickering flare sits on its lamp
// (its smallest circle); and the two raise their lamps on the board's side.
TEST(QuestData, TheStatuesArmsKeepClearOfTheHeadAndTheFlaresBurnOnTheTorches) {
    const auto recipes = test_support::recipes_by_texture();
    const auto scene = test_support::read_source(test_support::data_sources() / "scenes" / "quest_level.xml");
    ASSERT_NE(scene, nullptr);
    // Hands out a plain pointer into the scene's tree, valid only while scene is held, or null
    // when no item has the name.
    const auto layer = [&scene](const std::string& name) -> const xml_parser::XMLNode* {
        for (const auto& item : scene->children())
            if (item->attribute_string("name", "") == name) return item.get();
        return nullptr;
    };
    const xml_parser::XMLNode* board = layer("frame");
    ASSERT_TRUE(board);
    for (const char* side : {"left", "right"}) {
        SCOPED_TRACE(side);
        const xml_parser::XMLNode* figure = layer(std::string("statue_") + side);
        const xml_parser::XMLNode* flare = layer(std::string("flare_") + side);
        ASSERT_TRUE(figure && flare);
        const auto statue = recipes.find(figure->attribute_string("texture", ""));
        ASSERT_NE(statue, recipes.end());
        const xml_parser::XMLNode* head = nullptr;
        const xml_parser::XMLNode* torch = nullptr;
        for (const auto& shape : statue->second->children()) {
            if (shape->name() != "circle") continue;
            // The first circle starts as both head and torch, then strictly larger or smaller ones
            // replace it, so among equal radii the earliest stays.
            if (!head || quest_number(*shape, "r") > quest_number(*head, "r")) head = shape.get();
            if (!torch || quest_number(*shape, "r") < quest_number(*torch, "r")) torch = shape.get();
        }
        // A figure with a single circle would have head and torch on the same shape, and the
        // measurements below would mean nothing.
        ASSERT_TRUE(head && torch && head != torch);
        const std::pair<double, double> centre{quest_number(*head, "cx"), quest_number(*head, "cy")};
        int arms = 0;
        for (const auto& shape : statue->second->children()) {
            // Thin lines are the robe's folds.
            if (shape->name() != "line" || quest_number(*shape, "line") < 4.0) continue;
            ++arms;
            const std::pair<double, double> a{quest_number(*shape, "x1"), quest_number(*shape, "y1")};
            const std::pair<double, double> b{quest_number(*shape, "x2"), quest_number(*shape, "y2")};
            // The distance is taken to the arm's centre line, so half the arm's thickness is added
            // to the head's radius and outline. A head of radius 10 with a line of 2 and an arm 6
            // thick needs more than 15.
            const double reach =
                quest_number(*head, "r") + quest_number(*head, "line") + quest_number(*shape, "line") / 2.0;
            EXPECT_GT(quest_segment_distance(centre, a, b), reach)
                << "the arm (" << a.first << ", " << a.second << ") - (" << b.first << ", " << b.second
                << ") crosses the head";
        }
        EXPECT_GE(arms, 2) << "the statue has no arms";
        // Recipe coordinates are turned into scene units by the ratio of the drawn size to the
        // recipe's size. A recipe 100 wide shown at w 50 gives 0.5, so a torch at cx 20 lies 10
        // right of the figure's x.
        const double scale_x = quest_number(*figure, "w") / statue->second->attribute_int("width", 1);
        const double scale_y = quest_number(*figure, "h") / statue->second->attribute_int("height", 1);
        const double torch_x = quest_number(*figure, "x") + quest_number(*torch, "cx") * scale_x;
        const double torch_y = quest_number(*figure, "y") + quest_number(*torch, "cy") * scale_y;
        const double head_x = quest_number(*figure, "x") + quest_number(*head, "cx") * scale_x;
        EXPECT_NEAR(quest_number(*flare, "x") + quest_number(*flare, "w") / 2, torch_x, 4.0);
        EXPECT_NEAR(quest_number(*flare, "y") + quest_number(*flare, "h") / 2, torch_y, 4.0);
        const double board_x = quest_number(*board, "x") + quest_number(*board, "w") / 2;
        // Absolute distances let one check serve both sides. With the board's middle at 500 and
        // the head at 200, a lamp at 230 passes, being 270 away against 300.
        EXPECT_LT(std::abs(torch_x - board_x), std::abs(head_x - board_x)) << "the lamp is raised away from the board";
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
