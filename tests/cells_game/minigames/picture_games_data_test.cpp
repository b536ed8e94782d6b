#include "support/data_source.h"

#include "cells_game/minigames/rules/DifferencesBoard.h"
#include "cells_game/minigames/rules/PuzzleBoard.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// The scenes are cut by the generator: read from the built archive.
class PictureGamesData : public ::testing::Test {
protected:
    auto open(const std::string& path) {
        return archive_.open_input_stream(system_tools::from_utf8(path));
    }
    bool scene(const std::string& name, base_game::UISceneDescription* scene) {
        const auto stream = open("pc/en/scenes/" + name);
        if (!stream) return false;
        scene->load(*stream);
        return scene->readable();
    }

    file_system_pc::PCZipFileSystem archive_{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};
};

TEST_F(PictureGamesData, EveryPuzzlePictureIsCutIntoMaskedConnectedPiecesThatJoinWhole) {
    const auto root = test_support::data_source_xml("xml/common/puzzles.xml");
    ASSERT_NE(root, nullptr);
    const std::vector<std::vector<size_t>> pieces = {{12}, {20}, {9, 9}};
    ASSERT_EQ(root->children().size(), pieces.size());
    for (uint32_t level = 0; level < pieces.size(); ++level) {
        SCOPED_TRACE(level);
        PuzzleBoard board;
        std::vector<std::string> pictures;
        ASSERT_EQ(board.read_level(*root, level, &pictures), "");
        ASSERT_EQ(pictures.size(), pieces[level].size());
        for (size_t p = 0; p < pictures.size(); ++p) {
            base_game::UISceneDescription description;
            ASSERT_TRUE(scene(pictures[p], &description)) << pictures[p];
            std::vector<PuzzleLayer> layers;
            for (const auto& item : description.items()) {
                layers.push_back({item.name, float(item.placement.x1), float(item.placement.y1),
                                  float(item.placement.x2 - item.placement.x1),
                                  float(item.placement.y2 - item.placement.y1)});
                const auto mask_stream = open("pc/en/textures/" + item.mask_name);
                ASSERT_TRUE(mask_stream && open("pc/en/textures/" + item.texture_name)) << item.name;
                base_game::SelectionMask mask;
                mask.load(*mask_stream);
                EXPECT_EQ(int32_t(mask.width()), item.placement.x2 - item.placement.x1);
                EXPECT_FALSE(mask.full()) << item.name << ": a tabbed shape, not a box";
            }
            const auto groups = board.add_picture(pictures[p], float(description.width()),
                                                  float(description.height()), layers);
            ASSERT_EQ(groups.size(), pieces[level][p]);
            // Neighbours are mutual and reach every piece.
            std::map<std::string, std::vector<std::string>> links;
            for (const auto& group : groups) links[group->pieces[0]->key] = group->pieces[0]->neighbour_keys;
            for (const auto& entry : links) {
                for (const auto& other : entry.second) {
                    ASSERT_TRUE(links.count(other)) << other;
                    const auto& back = links[other];
                    EXPECT_NE(std::find(back.begin(), back.end(), entry.first), back.end()) << entry.first << other;
                }
            }
            std::set<std::string> reached = {links.begin()->first};
            std::vector<std::string> open_keys = {links.begin()->first};
            while (!open_keys.empty()) {
                const std::string key = open_keys.back();
                open_keys.pop_back();
                for (const auto& other : links[key]) {
                    if (reached.insert(other).second) open_keys.push_back(other);
                }
            }
            EXPECT_EQ(reached.size(), links.size());
        }
        // Every group dropped in place joins the picture whole.
        SeededRandomSource random(level + 1);
        board.scatter(1024.0f, 768.0f, random);
        for (const auto& picture : board.pictures()) {
            const auto groups = picture.second;
            for (const auto& group : groups) {
                group->x = groups.front()->x;
                group->y = groups.front()->y;
                board.drop(group);
            }
        }
        EXPECT_TRUE(board.solved());
    }
}

TEST_F(PictureGamesData, EveryDifferencesObjectHasATargetInsideTheCopyOnTheLevelsSide) {
    const auto root = test_support::data_source_xml("xml/common/differences.xml");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 3u);
    bool offset_level = false;
    std::set<std::string> directions;
    for (uint32_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        DifferencesBoard board;
        DifferencesBoard::Level read;
        ASSERT_EQ(board.read_level(*root, level, &read), "");
        directions.insert(read.direction);
        offset_level |= read.offset.x != 0.0f;
        base_game::UISceneDescription description;
        ASSERT_TRUE(scene(read.resource, &description)) << read.resource;
        EXPECT_LE(description.width(), 900u);
        EXPECT_LE(description.height(), 700u);
        std::vector<DifferencesLayer> layers;
        std::map<std::string, base_game::UISceneItem> by_name;
        size_t marked = 0;
        for (const auto& item : description.items()) {
            layers.push_back({item.name, float(item.placement.x1), float(item.placement.y1)});
            by_name[item.name] = item;
            marked += item.name.find('!') != std::string::npos;
            EXPECT_TRUE(open("pc/en/textures/" + item.texture_name)) << item.name;
        }
        const auto items = board.add_items(layers, read.offset);
        EXPECT_EQ(items.size(), marked) << "every object has its target";
        EXPECT_GE(items.size(), 5u);
        EXPECT_LE(items.size(), 7u);
        ASSERT_TRUE(by_name.count("whole") && by_name.count("copy"));
        const auto& copy = by_name["copy"].placement;
        EXPECT_EQ(copy.x1 > by_name["whole"].placement.x1, read.direction == "-0");
        for (const auto& name : items) {
            const DifferencesItem* item = board.item(name);
            const auto& placement = by_name[name].placement;
            // Placed, the object lies inside the copy.
            EXPECT_GE(item->target.x, float(copy.x1)) << name;
            EXPECT_GE(item->target.y, float(copy.y1)) << name;
            EXPECT_LE(item->target.x + float(placement.x2 - placement.x1), float(copy.x2)) << name;
            EXPECT_LE(item->target.y + float(placement.y2 - placement.y1), float(copy.y2)) << name;
            // It starts outside both pictures, far from its place.
            EXPECT_GE(placement.y1, copy.y2) << name;
        }
    }
    EXPECT_TRUE(offset_level);
    EXPECT_EQ(directions, (std::set<std::string>{"-0", "-1"}));
}

} // namespace
} // namespace cells_game
} // namespace kx
