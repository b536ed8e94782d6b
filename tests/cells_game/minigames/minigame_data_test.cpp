#include "support/data_source.h"

#include "cells_game/rules/picture_games/MahjongBoard.h"
#include "cells_game/rules/picture_games/MemoriesGame.h"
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

namespace kx {
namespace cells_game {
namespace {

// The picture names of the shipped "symbols" scene, in scene order.
std::vector<std::string> shipped_symbols() {
    std::vector<std::string> names;
    const auto scene = test_support::data_source_xml("scenes/symbols.xml");
    for (const auto& item : scene->children()) names.push_back(item->attribute_string("name", ""));
    return names;
}

// The tiles and cards stand at a fixed pitch; a board of the shipped data should
// cover at least half of the green table (976 x 600) each way.
bool fills_the_table(int width, int height) {
    return 2 * width >= 976 && 2 * height >= 600;
}

TEST(MinigameData, EveryShippedMahjongLayoutDealsAndItsRemovalOrderClearsTheBoard) {
    const auto root = test_support::data_source_xml("xml/common/mahjong.xml");
    const auto names = shipped_symbols();
    const struct {
        int slots;
        int layers;
        int never_locked;
    } expected[] = {{100, 3, 0}, {128, 3, 2}, {132, 4, 4}};
    for (uint32_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        MahjongBoard probe;
        ASSERT_EQ(probe.read_layout(*root, level), "");
        EXPECT_EQ(probe.slot_count(), expected[level].slots);
        EXPECT_EQ(probe.lz(), expected[level].layers);
        EXPECT_EQ(probe.never_locked(), expected[level].never_locked);
        EXPECT_TRUE(fills_the_table(41 * probe.lx(), 61 * probe.ly())) << "a small heap in the middle of the table";
        ASSERT_EQ(probe.check_deal(names), "");
        for (uint32_t seed = 1; seed <= KX_MINIGAME_SEEDS; ++seed) {
            MahjongBoard board;
            board.read_layout(*root, level);
            SeededRandomSource random(seed);
            ASSERT_TRUE(board.deal_level(names, random)) << seed;
            std::map<int32_t, int> per_value;
            for (const auto& p : board.slots()) ++per_value[board.cell_value(p)];
            for (const auto& entry : per_value) EXPECT_EQ(entry.second, 4) << "value " << entry.first;
            const auto order = board.removal_order();
            ASSERT_EQ(static_cast<int>(order.size()), board.slot_count());
            for (size_t i = 0; i < order.size(); i += 2) ASSERT_TRUE(board.take_pair(order[i], order[i + 1])) << seed;
            EXPECT_EQ(board.refresh().tiles, 0);
        }
    }
}

// Any two tiles of one group match, so a player must tell the groups apart at a
// glance: each group has a face of its own, unlike every other face.
TEST(MinigameData, EachMahjongGroupHasAFaceOfItsOwn) {
    const auto root = test_support::data_source_xml("xml/common/mahjong.xml");
    MahjongBoard probe;
    ASSERT_EQ(probe.read_layout(*root, 0), "");
    ASSERT_EQ(probe.group_names().size(), 2u);
    std::map<std::string, std::string> faces;
    const auto bricks = test_support::data_source_xml("scenes/bricks.xml");
    ASSERT_TRUE(bricks);
    for (const auto& item : bricks->children())
        faces[item->attribute_string("name", "")] = item->attribute_string("texture", "");
    std::map<std::string, std::string> owner;
    for (const char* plain : {"-0", "-1", "-2"}) owner[faces[plain]] = plain;
    for (const auto& group : probe.group_names()) {
        const std::string texture = faces["-" + group];
        EXPECT_FALSE(texture.empty()) << "group " << group << " has no face";
        if (texture.empty()) continue;
        EXPECT_TRUE(owner.emplace(texture, group).second)
            << "group " << group << " shares its face with " << owner[texture];
    }
}

// The hue in degrees of a "#rrggbb" colour, or -1 for a grey or a malformed one.
double hue_of_symbol_colour(const std::string& colour) {
    if (colour.size() < 7 || colour[0] != '#') return -1.0;
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = std::stoi(colour.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    const double high = std::max({c[0], c[1], c[2]}), low = std::min({c[0], c[1], c[2]});
    if (high - low < 0.15) return -1.0;
    double hue = high == c[0] ? (c[1] - c[2]) / (high - low) : high == c[1] ? 2.0 + (c[2] - c[0]) / (high - low)
                                                                              : 4.0 + (c[0] - c[1]) / (high - low);
    hue *= 60.0;
    return hue < 0.0 ? hue + 360.0 : hue;
}

// The tile faces' drawing recipes, comments left out.
std::shared_ptr<xml_parser::XMLNode> symbol_art() {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/art/minigame_symbols.xml", std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    std::string text = source.str();
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
        text.erase(open, text.find("-->", open) + 3 - open);
    return xml_parser::read_xml(text);
}

// A flower is told from the bamboo suit's green bars by its blossom: each
// picture of the flower group fills some shape in a colour that is not a leaf's green.
TEST(MinigameData, EveryFlowerTileShowsABlossom) {
    const auto art = symbol_art();
    ASSERT_TRUE(art);
    size_t flowers = 0;
    for (const auto& texture : art->children()) {
        const std::string name = texture->attribute_string("name", "");
        if (name.rfind("minigames/symbols/s02-", 0) != 0) continue;
        ++flowers;
        bool blossom = false;
        for (const auto& shape : texture->children()) {
            for (const char* fill : {"fill", "fill2"}) {
                const double hue = hue_of_symbol_colour(shape->attribute_string(fill, ""));
                blossom = blossom || (hue >= 0.0 && (hue < 60.0 || hue > 180.0));
            }
        }
        EXPECT_TRUE(blossom) << name << " is drawn in leaf greens only";
    }
    EXPECT_EQ(flowers, 4u);
}

// On a bamboo tile the white number label stands below the sticks with a
// clear gap: touching ink reads as the number printed over the sticks.
TEST(MinigameData, EveryBambooLabelStandsClearOfItsSticks) {
    const auto art = symbol_art();
    ASSERT_TRUE(art);
    struct Box {
        double left, top, right, bottom;
    };
    // The rect as inked: its outline reaches half the line past the edge.
    auto inked = [](const xml_parser::XMLNode& rect) {
        const double half = rect.attribute_float("line", 0.0f) / 2.0;
        const double x = rect.attribute_float("x", 0.0f), y = rect.attribute_float("y", 0.0f);
        return Box{x - half, y - half, x + rect.attribute_float("w", 0.0f) + half,
                   y + rect.attribute_float("h", 0.0f) + half};
    };
    size_t tiles = 0;
    for (const auto& texture : art->children()) {
        const std::string name = texture->attribute_string("name", "");
        if (name.find("-bars") == std::string::npos) continue;
        ++tiles;
        std::vector<Box> sticks, labels;
        for (const auto& shape : texture->children()) {
            if (shape->name() != "rect") continue;
            (shape->attribute_string("fill", "") == "#ffffff" ? labels : sticks).push_back(inked(*shape));
        }
        ASSERT_EQ(labels.size(), 1u) << name;
        const Box label = labels.front();
        EXPECT_FALSE(sticks.empty()) << name;
        for (const Box& stick : sticks) {
            const double gap = std::max({label.left - stick.right, stick.left - label.right, label.top - stick.bottom,
                                         stick.top - label.bottom});
            EXPECT_GE(gap, 1.0) << name << ": a stick at (" << stick.left << ", " << stick.top
                                << ") touches the label at (" << label.left << ", " << label.top << ")";
        }
    }
    EXPECT_EQ(tiles, 9u);
}

TEST(MinigameData, SymbolsHoldTwoGroupsOfFourAndEnoughSingleSymbols) {
    const auto names = shipped_symbols();
    EXPECT_GE(names.size(), 38u);
    const auto groups = MemoriesGame::symbol_groups(names);
    ASSERT_GE(groups.size(), 12u);
    EXPECT_EQ(groups.at(1).size(), 4u);
    EXPECT_EQ(groups.at(2).size(), 4u);
    EXPECT_EQ(groups.count(0), 0u) << "a picture without a group number";
}

TEST(MinigameData, EveryShippedMemoriesBoardDeals) {
    const auto root = test_support::data_source_xml("xml/common/memories.xml");
    const auto names = shipped_symbols();
    const int sizes[][2] = {{9, 4}, {10, 5}, {10, 6}};
    for (uint32_t level = 0; level < 3; ++level) {
        MemoriesGame game;
        ASSERT_EQ(game.read_level(*root, level), "") << level;
        EXPECT_EQ(game.lx(), sizes[level][0]);
        EXPECT_EQ(game.ly(), sizes[level][1]);
        EXPECT_TRUE(fills_the_table(60 * game.lx() - 20, 80 * game.ly() - 20)) << "a few cards lost on the table";
        SeededRandomSource random(level + 7);
        ASSERT_EQ(game.deal(names, random), "") << level;
        std::map<int32_t, int> per_symbol;
        for (int c = 0; c < game.lx(); ++c) {
            for (int r = 0; r < game.ly(); ++r) ++per_symbol[game.card(c, r)->symbol];
        }
        for (const auto& entry : per_symbol) EXPECT_EQ(entry.second, 2) << "symbol " << entry.first;
    }
}

// A missed pair plays back from "appear" as soon as the second card reaches it:
// the face must already stand there for a while, or the player never sees what
// the second card was.
TEST(MinigameData, ATurnedCardHoldsItsFaceBeforeAppear) {
    const auto root = xml_parser::read_xml(test_support::data_source_text_without_comments("animations/memories_slot.xml"));
    float appear = -1.0f;
    float face_from = -1.0f;
    for (const auto& node : root->children()) {
        if (node->name() == "marker" && node->attribute_string("name", "") == "appear") {
            appear = node->attribute_float("t", -1.0f);
        }
        if (node->name() != "track" || node->attribute_string("name", "") != "symbol") continue;
        for (const auto& key : node->children()) {
            if (key->attribute_string("visible", "") == "true") face_from = key->attribute_float("t", -1.0f);
        }
    }
    ASSERT_GE(appear, 0.0f);
    ASSERT_GE(face_from, 0.0f);
    EXPECT_GE(appear - face_from, 0.3f) << "the face shows at " << face_from << ", appear is at " << appear;
}

} // namespace
} // namespace cells_game
} // namespace kx
