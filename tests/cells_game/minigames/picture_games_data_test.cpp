/*
 * Checks the shipped picture games by feeding their real data to the board classes. Level lists,
 * scenario texts and dictionaries come from the data sources, while scenes, textures and masks
 * come from the archive in the build output, so the fixture's tests need that archive built from
 * matching sources. In the puzzle and differences tests a board reads a level, the scene named by
 * that level is opened, its items become layers, and the board turns those layers into groups or
 * targets that are then examined. The tutorial test follows scenario actions to their pages, faces
 * and dictionary keys, and the name test compares dictionary sources alone.
 */
#include "support/data_source.h"
#include "support/minigame_test_support.h"

#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "cells_game/rules/picture_games/DifferencesBoard.h"
#include "kx/base_game/Dictionary.h"
#include "cells_game/rules/picture_games/PuzzleBoard.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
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
    // Callers also use this as an existence check: a stream that tests false counts as a missing
    // entry.
    auto open(const std::string& path) {
        return archive_.open_input_stream(system_tools::from_utf8(path));
    }
    // False covers both an absent entry and one that loads but is not readable, so a single
    // ASSERT_TRUE on the result guards every later use of the description.
    bool scene(const std::string& name, base_game::UISceneDescription* scene) {
        const auto stream = open("pc/en/scenes/" + name);
        if (!stream) return false;
        scene->load(*stream);
        return scene->readable();
    }

    // A fixture member, so each test gets its own archive object and no read state passes from one
    // test to the next.
    file_system_pc::PCZipFileSystem archive_{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};
};

TEST_F(PictureGamesData, EveryPuzzlePictureIsCutIntoMaskedConnectedPiecesThatJoinWhole) {
    const auto root = test_support::data_source_xml("xml/common/puzzles.xml");
    ASSERT_NE(root, nullptr);
    // Indexed as pieces[level][picture]: level 0 has one picture of 12 pieces, level 2 has two of
    // 9 each. A level added to puzzles.xml needs a row here, or the size check below stops the
    // test.
    const std::vector<std::vector<size_t>> pieces = {{12}, {20}, {9, 9}};
    ASSERT_EQ(root->children().size(), pieces.size());
    for (uint32_t level = 0; level < pieces.size(); ++level) {
        SCOPED_TRACE(level);
        PuzzleBoard board;
        std::vector<std::string> pictures;
        // read_level reports failure as text, so an empty string is success; the scene names of
        // the level's pictures come back through the last argument.
        ASSERT_EQ(board.read_level(*root, level, &pictures), "");
        ASSERT_EQ(pictures.size(), pieces[level].size());
        for (size_t p = 0; p < pictures.size(); ++p) {
            base_game::UISceneDescription description;
            ASSERT_TRUE(scene(pictures[p], &description)) << pictures[p];
            std::vector<PuzzleLayer> layers;
            int wholes = 0;
            for (const auto& item : description.items()) {
                // The uncut picture the finished puzzle shows, hidden until then.
                if (item.name == "whole") {
                    ++wholes;
                    EXPECT_TRUE(item.is_hidden());
                    EXPECT_TRUE(open("pc/en/textures/" + item.texture_name)) << item.texture_name;
                    EXPECT_EQ(item.placement.x2 - item.placement.x1, int32_t(description.width()));
                    EXPECT_EQ(item.placement.y2 - item.placement.y1, int32_t(description.height()));
                    // Skipping the uncut picture keeps it out of the layers; otherwise it would be
                    // handed to the board along with the pieces and upset the expected group
                    // count.
                    continue;
                }
                // Placements hold two corners but a layer takes a corner and a size, so an item
                // from x1 100 to x2 200 is passed as x 100, width 100.
                layers.push_back({item.name, float(item.placement.x1), float(item.placement.y1),
                                  float(item.placement.x2 - item.placement.x1),
                                  float(item.placement.y2 - item.placement.y1)});
                const auto mask_stream = open("pc/en/textures/" + item.mask_name);
                // Stops the test before the mask stream is dereferenced below; the texture is
                // opened just to prove that it exists.
                ASSERT_TRUE(mask_stream && open("pc/en/textures/" + item.texture_name)) << item.name;
                base_game::SelectionMask mask;
                mask.load(*mask_stream);
                EXPECT_EQ(int32_t(mask.width()), item.placement.x2 - item.placement.x1);
                EXPECT_FALSE(mask.full()) << item.name << ": a tabbed shape, not a box";
            }
            EXPECT_EQ(wholes, 1) << pictures[p] << " has no uncut picture";
            // Nothing has been joined yet, so the board must return one group per piece, in the
            // numbers of the table above.
            const auto groups = board.add_picture(pictures[p], float(description.width()),
                                                  float(description.height()), layers);
            ASSERT_EQ(groups.size(), pieces[level][p]);
            // Neighbours are mutual and reach every piece.
            std::map<std::string, std::vector<std::string>> links;
            // Maps each piece's key to its neighbours' keys. Taking pieces[0] is enough because
            // every group still holds a single piece.
            for (const auto& group : groups) links[group->pieces[0]->key] = group->pieces[0]->neighbour_keys;
            for (const auto& entry : links) {
                for (const auto& other : entry.second) {
                    // Must come before links[other]: operator[] would add an empty entry for an
                    // unknown key, hiding the bad neighbour and raising the size compared at the
                    // end.
                    ASSERT_TRUE(links.count(other)) << other;
                    const auto& back = links[other];
                    EXPECT_NE(std::find(back.begin(), back.end(), entry.first), back.end()) << entry.first << other;
                }
            }
            // Walks the links outwards from the first piece. Mutual links alone are not enough: if
            // 1 joined only 2 and 3 joined only 4, every link would be mutual, yet just 2 of the 4
            // pieces would be reached and the picture could never become whole.
            std::set<std::string> reached = {links.begin()->first};
            std::vector<std::string> open_keys = {links.begin()->first};
            while (!open_keys.empty()) {
                const std::string key = open_keys.back();
                open_keys.pop_back();
                for (const auto& other : links[key]) {
                    // insert reports true only on the first visit, so each key is queued once and
                    // the walk ends although the links run both ways.
                    if (reached.insert(other).second) open_keys.push_back(other);
                }
            }
            EXPECT_EQ(reached.size(), links.size());
        }
        // Every group dropped in place joins the picture whole.
        SeededRandomSource random(level + 1);
        // The seed is the level number plus one, so a failing scatter comes out the same on the
        // next run.
        board.scatter(1024.0f, 768.0f, random);
        for (const auto& picture : board.pictures()) {
            // A copy, so the loop keeps a fixed list while drop joins groups on the board.
            const auto groups = picture.second;
            for (const auto& group : groups) {
                // Pieces keep their picture offsets within their groups, so groups that share one
                // position fit together exactly. The first group just keeps its own place and sets
                // it for the rest.
                group->x = groups.front()->x;
                group->y = groups.front()->y;
                board.drop(group);
            }
        }
        EXPECT_TRUE(board.solved());
    }
}

// Every level's pictures, finished, and the result's plate of one row under
// them stand inside the board: a plate across its rim belongs to neither.
TEST_F(PictureGamesData, EveryJigsawLevelsFinishedPicturesLeaveTheResultRoomInsideTheBoard) {
    base_game::UISceneDescription result;
    ASSERT_TRUE(scene("result_level_minigame", &result));
    float plate_height = 0.0f;
    for (const auto& item : result.items())
        if (item.name == "panel_shortest") plate_height = float(item.placement.y2 - item.placement.y1);
    // The height stays 0 when the scene has no "panel_shortest", so this catches a renamed or
    // missing plate before the fit is judged with no plate at all.
    ASSERT_GT(plate_height, 0.0f);
    const auto root = test_support::data_source_xml("xml/common/puzzles.xml");
    ASSERT_NE(root, nullptr);
    for (uint32_t level = 0; level < root->children().size(); ++level) {
        PuzzleBoard board;
        std::vector<std::string> pictures;
        ASSERT_EQ(board.read_level(*root, level, &pictures), "");
        std::vector<mathematics::Vector2f> sizes;
        std::string names;
        for (const std::string& picture : pictures) {
            base_game::UISceneDescription description;
            ASSERT_TRUE(scene(picture, &description)) << picture;
            sizes.emplace_back(float(description.width()), float(description.height()));
            // Collected for the failure message alone, which then lists each picture with its
            // size, as in " strip 300x100".
            names += " " + picture + " " + std::to_string(description.width()) + "x" +
                     std::to_string(description.height());
        }
        EXPECT_TRUE(BasePuzzleLevelScreen::result_fits_in_board(sizes, plate_height))
            << "level " << level << ":" << names << " with a plate " << plate_height << " high";
    }
}

TEST_F(PictureGamesData, EveryDifferencesObjectHasATargetInsideTheCopyOnTheLevelsSide) {
    const auto root = test_support::data_source_xml("xml/common/differences.xml");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 3u);
    // This flag and the set of directions gather over all levels. The checks after the loop need
    // at least one level with a sideways offset and both directions in use, so the shipped data
    // keeps exercising each case.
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
            // A '!' in the name marks an object to be placed; the comparison adds 1 or 0. The
            // board must later return exactly this many items, so a marked layer left without a
            // target shows as a difference.
            marked += item.name.find('!') != std::string::npos;
            EXPECT_TRUE(open("pc/en/textures/" + item.texture_name)) << item.name;
        }
        const auto items = board.add_items(layers, read.offset);
        EXPECT_EQ(items.size(), marked) << "every object has its target";
        EXPECT_GE(items.size(), 5u);
        EXPECT_LE(items.size(), 7u);
        // Checked before by_name is indexed, since operator[] would otherwise supply a default
        // item with a meaningless placement.
        ASSERT_TRUE(by_name.count("whole") && by_name.count("copy"));
        const auto& copy = by_name["copy"].placement;
        // Compares two truths: with "-0" the copy must lie to the right of the whole picture, and
        // with any other direction it must not.
        EXPECT_EQ(copy.x1 > by_name["whole"].placement.x1, read.direction == "-0");
        for (const auto& name : items) {
            const DifferencesItem* item = board.item(name);
            const auto& placement = by_name[name].placement;
            // Placed, the object lies inside the copy.
            EXPECT_GE(item->target.x, float(copy.x1)) << name;
            EXPECT_GE(item->target.y, float(copy.y1)) << name;
            // The target is the object's top left corner, so its size is added for the far edges:
            // a 40 wide object with target x 500 needs a copy reaching at least 540.
            EXPECT_LE(item->target.x + float(placement.x2 - placement.x1), float(copy.x2)) << name;
            EXPECT_LE(item->target.y + float(placement.y2 - placement.y1), float(copy.y2)) << name;
            // It starts outside both pictures, far from its place.
            EXPECT_GE(placement.y1, copy.y2) << name;
        }
    }
    EXPECT_TRUE(offset_level);
    EXPECT_EQ(directions, (std::set<std::string>{"-0", "-1"}));
}

// Every dictionary of the sources, read as the game reads the built ones.
void read_shipped_dictionaries(base_game::Dictionary& dictionary) {
    // The order of a directory listing is unspecified, so lookups in the merged dictionary should
    // not depend on which file was read first.
    for (const auto& file : std::filesystem::directory_iterator(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/dictionaries")) {
        std::wistringstream lines(system_tools::from_utf8(
            test_support::data_source_text("dictionaries/" + file.path().filename().string())));
        base_game::read_dictionary(lines, dictionary);
    }
}

// These screens run only the engine's own actions: any other would be passed over.
TEST_F(PictureGamesData, EachKindsTutorialIsOneClosedPageWhoseTextsAndFaceExist) {
    const auto scenarios = xml_parser::read_xml(test_support::shipped_scenarios_text());
    ASSERT_NE(scenarios, nullptr);
    const auto texts =
        xml_parser::read_xml(test_support::data_source_text_without_comments("xml/en/scenario_rtd.xml"));
    ASSERT_NE(texts, nullptr);
    base_game::Dictionary dictionary;
    read_shipped_dictionaries(dictionary);
    base_game::UISceneDescription faces;
    ASSERT_TRUE(scene("faces_full", &faces));
    const std::set<std::string> engine = {"animation",     "show_dialog",      "hide_dialog", "hide_dialogs",
                                          "set_control_state", "set_button_state", "sound",  "add_event",
                                          "add_male_event", "add_female_event", "wait_for_events"};
    // Only receives what find writes; the tests below look at the returned bool.
    base_game::DictionaryEntry entry;
    for (const char* kind : {"mahjong", "memories", "puzzles", "differences"}) {
        const std::string name = std::string(kind) + "_tutorial";
        SCOPED_TRACE(name);
        const auto scenario = scenarios->child("scenarios")->child(name);
        ASSERT_NE(scenario, nullptr);
        const auto phases = scenario->child("phases");
        // At least two phases are needed: one to show the page and a last one, where a replay
        // starts, that shows nothing.
        ASSERT_TRUE(phases && phases->children().size() >= 2);
        EXPECT_EQ(scenario->child("default"), nullptr);
        size_t pages = 0;
        for (size_t p = 0; p < phases->children().size(); ++p) {
            // Dialogs on screen in this phase. It starts empty each time, so a phase has to hide
            // whatever it showed itself.
            std::set<std::string> shown;
            for (const auto& action : phases->children()[p]->children()) {
                EXPECT_EQ(engine.count(action->name()), 1u) << action->name();
                if (action->name() == "hide_dialog") {
                    // erase returns 1 only for a name shown earlier in this phase, so hiding too
                    // soon, twice or under another name fails.
                    EXPECT_EQ(shown.erase(action->attribute_string("name", "")), 1u) << "hides what it showed";
                }
                if (action->name() != "show_dialog") continue;
                shown.insert(action->attribute_string("name", ""));
                EXPECT_TRUE(action->attribute_bool("need_close", false)) << "the page waits for its close";
                // With two phases, a show_dialog passes in phase 0 (1 < 2) and fails in phase 1 (2
                // < 2).
                EXPECT_LT(p + 1, phases->children().size()) << "a replay starts at the last phase: it shows nothing";
                const std::string face = action->attribute_string("face", "");
                EXPECT_TRUE(std::any_of(faces.items().begin(), faces.items().end(),
                                        [&](const base_game::UISceneItem& item) { return item.name == face; }))
                    << face;
                // The face name serves twice: as an item of the faces scene, checked above, and as
                // a dictionary key.
                EXPECT_TRUE(dictionary.find(face, entry)) << face;
                for (const auto& page : action->children()) {
                    // Counted across all phases and dialogs, so a second page anywhere in the
                    // tutorial breaks the total of one.
                    ++pages;
                    const std::string key = page->attribute_string("resource", "");
                    std::shared_ptr<xml_parser::XMLNode> layout;
                    for (const auto& candidate : texts->children()) {
                        if (candidate->attribute_string("name", "") == key) layout = candidate;
                    }
                    ASSERT_NE(layout, nullptr) << key;
                    for (const auto& line : layout->children()) {
                        // A line without a resource of its own falls back to the page's key, so
                        // that key must then be in the dictionary.
                        const std::string text = line->attribute_string("resource", key);
                        EXPECT_TRUE(dictionary.find(text, entry)) << text;
                    }
                }
            }
            EXPECT_TRUE(shown.empty()) << "a page left on screen after its phase";
        }
        EXPECT_EQ(pages, 1u);
    }
}

// The lines under a dictionary source's "[key]" or "<key>" heading, up to the next heading.
std::vector<std::string> picture_games_entry_lines(const std::string& source, const std::string& heading) {
    std::vector<std::string> lines;
    std::istringstream in(source);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // getline cuts at the newline only; a carriage return left by Windows line ends would stop
        // the exact heading comparison from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Any line starting with '[' or '<' counts as a heading, so an entry's text cannot begin
        // with either. Blank lines are skipped without ending the entry, and a heading that is
        // absent gives an empty result.
        if (!line.empty() && (line[0] == '[' || line[0] == '<')) {
            inside = line == heading;
            continue;
        }
        if (inside && !line.empty()) lines.push_back(line);
    }
    return lines;
}

// One name for one game: the tutorial page's title is the name the architect's offers use.
TEST(PictureGamesNames, EachTutorialTitleIsTheNameItsOffersUse) {
    const std::string pages = test_support::data_source_text("dictionaries/scenario.dictionary.txt");
    const std::string offers = test_support::data_source_text("dictionaries/architect.dictionary.txt");
    // The two dictionaries spell the kinds differently: the tutorial key uses "puzzles" where the
    // offer keys use "puzzle", as in "puzzle_0".
    const struct {
        const char* tutorial;
        const char* offer;
    } games[] = {{"puzzles", "puzzle"}, {"memories", "memory"}, {"differences", "differences"},
                 {"mahjong", "mahjong"}, {"hog", "hog"}};
    for (const auto& game : games) {
        const auto title = picture_games_entry_lines(pages, "[" + std::string(game.tutorial) + "_tutorial_title]");
        // Exactly one line, since title.front() below is taken as the whole name.
        ASSERT_EQ(title.size(), 1u) << game.tutorial;
        std::string name = title.front();
        // Offers use the name in mid-sentence, so it is compared in lower case. The unsigned char
        // parameter matters: tolower is undefined for negative values, which plain char can hold
        // for non-ASCII bytes.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        for (int level = 0; level < 3; ++level) {
            const std::string key = std::string(game.offer) + "_" + std::to_string(level);
            const auto lines = picture_games_entry_lines(offers, "<" + key + ">");
            ASSERT_FALSE(lines.empty()) << key;
            // Every line of the offer has to carry the name, not just one: a title "Jigsaw" would
            // require "my jigsaw game" in each.
            for (const std::string& line : lines)
                EXPECT_NE(line.find("my " + name + " game"), std::string::npos) << key << ": " << line << " / " << title.front();
        }
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
