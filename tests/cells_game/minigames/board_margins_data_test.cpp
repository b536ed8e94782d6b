// What the boards draw round their cells, judged from the data sources: the
// idle glints on the frame, the honeycomb patches of the backgrounds (none are
// left) and the light that flickers on the statues beside the board.
#include "../player/support/art_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using test_support::ArtArea;

bool board_margin_overlap(const ArtArea& a, const ArtArea& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The part of a recipe's picture that is drawn, the full-size ground left out.
ArtArea board_margin_drawn_part(const xml_parser::XMLNode& recipe) {
    ArtArea drawn{1e9, 1e9, -1e9, -1e9};
    for (const auto& shape : recipe.children()) {
        const ArtArea area = test_support::area_of_shape(*shape);
        drawn = {std::min(drawn.left, area.left), std::min(drawn.top, area.top), std::max(drawn.right, area.right),
                 std::max(drawn.bottom, area.bottom)};
    }
    return drawn;
}

std::shared_ptr<xml_parser::XMLNode> board_margin_item(const std::string& scene, const std::string& name) {
    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (scene + ".xml"));
    if (!root) return nullptr;
    for (const auto& item : root->children())
        if (item->attribute_string("name", "") == name) return item;
    return nullptr;
}

// The cells of Lines and RemoveEm: 12 x 12 squares of 42 px from (261, 136),
// drawn over the board frame.
const ArtArea kBoardMarginCells{261.0, 136.0, 261.0 + 12 * 42.0, 136.0 + 12 * 42.0};

// A glint under the cells that reaches them is cut flat at their edge.
TEST(BoardMargins, TheFramesGlintsEndShortOfTheCells) {
    const auto recipes = test_support::recipes_by_texture();
    const auto flares =
        test_support::read_source(test_support::data_sources() / "animations" / "lines_flares.xml");
    ASSERT_TRUE(flares);
    for (const char* scene : {"lines_level", "removeem_level"}) {
        const auto flare = board_margin_item(scene, "flare");
        ASSERT_TRUE(flare) << scene;
        const auto recipe = recipes.find(flare->attribute_string("texture", ""));
        ASSERT_NE(recipe, recipes.end()) << scene;
        const double scale = flare->attribute_float("w", 0.0f) / recipe->second->attribute_int("width", 1);
        const ArtArea rays = board_margin_drawn_part(*recipe->second);
        for (const auto& track : flares->children()) {
            const auto& keys = track->children();
            for (size_t k = 0; k + 1 < keys.size(); ++k) {
                const auto lit = [](const xml_parser::XMLNode& key) {
                    const std::string colour = key.attribute_string("colour", "#ffffffff");
                    return colour.size() < 9 || colour.substr(7) != "00";
                };
                if (!lit(*keys[k]) && !lit(*keys[k + 1])) continue;
                for (int step = 0; step <= 20; ++step) {
                    const double f = step / 20.0;
                    const double x = keys[k]->attribute_float("x", 0.0f) * (1 - f) + keys[k + 1]->attribute_float("x", 0.0f) * f;
                    const double y = keys[k]->attribute_float("y", 0.0f) * (1 - f) + keys[k + 1]->attribute_float("y", 0.0f) * f;
                    const ArtArea drawn{x + rays.left * scale, y + rays.top * scale, x + rays.right * scale,
                                        y + rays.bottom * scale};
                    EXPECT_FALSE(board_margin_overlap(drawn, kBoardMarginCells))
                        << scene << " " << track->attribute_string("name", "") << " at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A patch of empty hexagons behind a button or a plate reads as slots left
// unfilled; every screen that draws one of these backgrounds keeps its
// things clear of all six.
TEST(BoardMargins, TheBackgroundsHoneycombStaysClearOfWhatTheScreensPlaceOverIt) {
    const auto recipes = test_support::recipes_by_texture();
    for (int back = 0; back < 6; ++back) {
        const auto recipe = recipes.find("cells/back_" + std::to_string(back) + ".png");
        ASSERT_NE(recipe, recipes.end()) << back;
        for (const char* scene : {"lines_level", "removeem_level", "quest_level", "level"}) {
            const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (std::string(scene) + ".xml"));
            ASSERT_TRUE(root) << scene;
            for (const auto& item : root->children()) {
                const double x = item->attribute_float("x", 0.0f), y = item->attribute_float("y", 0.0f);
                const ArtArea box{x, y, x + item->attribute_float("w", 0.0f), y + item->attribute_float("h", 0.0f)};
                for (const auto& shape : recipe->second->children()) {
                    if (shape->name() != "hexagon") continue;
                    EXPECT_FALSE(board_margin_overlap(test_support::area_of_shape(*shape), box))
                        << "back_" << back << ": the hexagon at (" << shape->attribute_string("cx", "") << ", "
                        << shape->attribute_string("cy", "") << ") lies behind " << scene << " "
                        << item->attribute_string("name", "");
                }
            }
        }
    }
}

// "#rrggbb" or "#rrggbbaa": a bright warm colour, as fire is drawn.
bool board_margin_fire_colour(const std::string& colour) {
    if (colour.size() < 7 || colour[0] != '#') return false;
    const auto channel = [&colour](size_t at) { return std::stoi(colour.substr(at, 2), nullptr, 16); };
    return channel(1) >= 0xc0 && channel(5) <= 0x90;
}

// The statues' flare is a flickering light: its middle lies on fire the
// statue holds, not on a plain stone head that then seems to glow.
TEST(BoardMargins, TheStatuesFlareLightsTheFireTheyHold) {
    const auto recipes = test_support::recipes_by_texture();
    for (const char* scene : {"level", "quest_level"}) {
        for (const char* side : {"left", "right"}) {
            const auto statue = board_margin_item(scene, std::string("statue_") + side);
            const auto flare = board_margin_item(scene, std::string("flare_") + side);
            ASSERT_TRUE(statue && flare) << scene << " " << side;
            const auto recipe = recipes.find(statue->attribute_string("texture", ""));
            ASSERT_NE(recipe, recipes.end()) << scene;
            const double scale = statue->attribute_float("w", 0.0f) / recipe->second->attribute_int("width", 1);
            const double x = (flare->attribute_float("x", 0.0f) + flare->attribute_float("w", 0.0f) / 2.0 -
                              statue->attribute_float("x", 0.0f)) / scale;
            const double y = (flare->attribute_float("y", 0.0f) + flare->attribute_float("h", 0.0f) / 2.0 -
                              statue->attribute_float("y", 0.0f)) / scale;
            bool on_fire = false;
            for (const auto& shape : recipe->second->children()) {
                const ArtArea area = test_support::area_of_shape(*shape);
                if (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom)
                    on_fire = on_fire || board_margin_fire_colour(shape->attribute_string("fill", ""));
            }
            EXPECT_TRUE(on_fire) << scene << " " << side << ": the flare at (" << x << ", " << y
                                 << ") of the statue lights no fire of it";
        }
    }
}

// The one-page tutorials of the games played on the green board stand inside
// its frame, clear of its outline by a margin: a page over the outline reads
// as pasted on rather than set beside the tiles.
TEST(BoardMargins, ThePictureGamesTutorialPagesStandInsideTheBoardsFrame) {
    constexpr double kFrameMargin = 6.0;
    const auto recipes = test_support::recipes_by_texture();
    const auto board = recipes.find("minigames/board.png");
    ASSERT_NE(board, recipes.end());
    const auto& outline = *board->second->children().front();
    const double half_line = outline.attribute_float("line", 0.0f) / 2.0;
    const ArtArea drawn = test_support::area_of_shape(outline);
    const ArtArea inside{drawn.left + half_line + kFrameMargin, drawn.top + half_line + kFrameMargin,
                         drawn.right - half_line - kFrameMargin, drawn.bottom - half_line - kFrameMargin};
    const auto scenarios = test_support::read_source(test_support::data_sources() / "xml" / "common" / "scenario.xml");
    ASSERT_TRUE(scenarios);
    for (const char* name : {"mahjong_tutorial", "memories_tutorial", "puzzles_tutorial"}) {
        std::shared_ptr<xml_parser::XMLNode> dialog;
        const std::function<void(const xml_parser::XMLNode&)> find = [&](const xml_parser::XMLNode& node) {
            for (const auto& child : node.children()) {
                if (child->name() == "show_dialog" && !dialog) dialog = child;
                find(*child);
            }
        };
        for (const auto& scenario : scenarios->child("scenarios")->children())
            if (scenario->name() == name) find(*scenario);
        ASSERT_TRUE(dialog) << name;
        const std::string panel = dialog->attribute_string("panel", "tutorial_panel");
        const auto frame = board_margin_item(panel, "frame");
        ASSERT_TRUE(frame) << name << ": " << panel;
        const double left = frame->attribute_float("x", 0.0f) + dialog->attribute_float("x", 0.0f);
        const double top = frame->attribute_float("y", 0.0f) + dialog->attribute_float("y", 0.0f);
        const double right = left + frame->attribute_float("w", 0.0f), bottom = top + frame->attribute_float("h", 0.0f);
        EXPECT_TRUE(left >= inside.left && top >= inside.top && right <= inside.right && bottom <= inside.bottom)
            << name << ": the page (" << left << ", " << top << ") - (" << right << ", " << bottom
            << ") is not inside the board's frame (" << inside.left << ", " << inside.top << ") - (" << inside.right
            << ", " << inside.bottom << ")";
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
