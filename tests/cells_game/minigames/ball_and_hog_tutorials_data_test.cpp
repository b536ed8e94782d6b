// The shipped tutorials of Lines, RemoveEm, hidden objects and the quest:
// every action is one the engine or that screen runs, every awaited event
// is one the screen fires, every message's text, look, face and arrow exist,
// and the last phase (where a later visit resumes) shows and awaits nothing.
#include "support/minigame_test_support.h"
#include "dictionary_source.h"

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace kx {
namespace cells_game {
namespace {

using Node = std::shared_ptr<xml_parser::XMLNode>;

// Comments are stripped from the source before it is parsed. The result can be null, so callers
// test the node before using it.
Node read(const std::string& path) {
    return xml_parser::read_xml(test_support::data_source_text_without_comments(path));
}

// Collects the names of a scene's top-level items only. A scene that can't be read gives an empty
// set, so the lookups made in it later fail as ordinary expectations rather than on a null node.
std::set<std::string> scene_items(const std::string& scene) {
    std::set<std::string> names;
    if (const Node root = read("scenes/" + scene + ".xml")) {
        for (const auto& item : root->children()) names.insert(item->attribute_string("name", ""));
    }
    return names;
}

// The trailing %c catches leftovers: a clean name fills two fields, while "on_cell_2_1x" fills
// three and is refused. The range check then drops cells off the 12 x 12 board, so "on_cell_12_0"
// parses but fails on x.
bool lines_cell_event(const std::string& event) {
    int x = -1, y = -1;
    char tail = 0;
    return std::sscanf(event.c_str(), "on_cell_%d_%d%c", &x, &y, &tail) == 2 && x >= 0 && x < 12 && y >= 0 && y < 12;
}

TEST(BallAndHogTutorials, ActionsEventsAndTextsResolveAndTheLastPhaseIsSilent) {
    const Node root = read("xml/common/scenario.xml");
    ASSERT_TRUE(root && root->child("scenarios"));
    const Node scenarios = root->child("scenarios");
    std::set<std::string> keys;
    add_dictionary_source_keys(test_support::data_source_text("dictionaries/scenario.dictionary.txt"), keys);
    // Entry names from the rich text file. A message page must be found both here and among the
    // dictionary keys, since one gives its look and the other its words.
    std::set<std::string> looks;
    const Node texts = read("xml/en/scenario_rtd.xml");
    ASSERT_TRUE(texts);
    for (const auto& entry : texts->children()) {
        looks.insert(entry->attribute_string("name", ""));
        for (const auto& text : entry->children()) {
            // A text without a resource attribute passes; one that names a resource must name a
            // dictionary key.
            const std::string title = text->attribute_string("resource", "");
            EXPECT_TRUE(title.empty() || keys.count(title)) << entry->attribute_string("name", "") << ": " << title;
        }
    }
    const std::set<std::string> faces = scene_items("faces_full");
    const std::set<std::string> pointers = scene_items("pointers");
    // Actions accepted in every tutorial. What a single screen adds goes into its commands below,
    // so validate_groups passes in removeem_tutorial but fails in quest_tutorial.
    const std::set<std::string> engine = {"animation",        "show_dialog", "hide_dialog",    "hide_dialogs",
                                          "set_control_state", "set_button_state", "sound", "add_event",
                                          "add_male_event",   "add_female_event", "wait_for_events"};
    const struct {
        const char* name;
        std::set<std::string> commands;
        // Tells whether the screen fires an event of this name. For the hog and quest tutorials it
        // always answers false, so an add_event there fails the test.
        std::function<bool(const std::string&)> fired;
    } tutorials[] = {
        {"lines_tutorial", {"set_cell", "enable_cell", "enable_cells"},
         [](const std::string& e) { return lines_cell_event(e) || e == "on_chain"; }},
        {"removeem_tutorial", {"set_cell", "enable_cell", "enable_cells", "validate_groups"},
         [](const std::string& e) { return e == "on_group"; }},
        {"hog_tutorial", {}, [](const std::string&) { return false; }},
        {"quest_tutorial", {"enable_cells"}, [](const std::string&) { return false; }},
    };
    // Checks the helper itself first: a cell on the last row, a column one past the edge, and a
    // name with a stray letter.
    EXPECT_TRUE(lines_cell_event("on_cell_2_11"));
    EXPECT_FALSE(lines_cell_event("on_cell_12_0"));
    EXPECT_FALSE(lines_cell_event("on_cell_2_1x"));

    for (const auto& tutorial : tutorials) {
        SCOPED_TRACE(tutorial.name);
        const Node scenario = scenarios->child(tutorial.name);
        ASSERT_TRUE(scenario);
        const Node phases = scenario->child("phases");
        ASSERT_TRUE(phases);
        // Also guards the call to back() below, which needs at least one phase.
        ASSERT_GE(phases->children().size(), 2u) << "a message phase and a silent one to resume at";
        // Kept across the phases: one message anywhere in the tutorial is enough.
        bool message = false;
        for (const auto& phase : phases->children()) {
            // Messages still up, by name. The set starts empty in each phase, so a message has to
            // be taken down by a hide_dialog of the same name later in the phase that showed it.
            std::set<std::string> open;
            for (const auto& action : phase->children()) {
                const std::string& name = action->name();
                const std::string where = phase->name() + "/" + name;
                EXPECT_TRUE(engine.count(name) || tutorial.commands.count(name)) << where << " runs nowhere";
                if (name == "add_event") {
                    EXPECT_TRUE(tutorial.fired(action->attribute_string("name", ""))) << where;
                }
                if (name == "hide_dialog") open.erase(action->attribute_string("name", ""));
                if (name != "show_dialog") continue;
                message = true;
                open.insert(action->attribute_string("name", ""));
                EXPECT_TRUE(faces.count(action->attribute_string("face", ""))) << where;
                // The arrow is optional, unlike the face: an empty pointer passes.
                const std::string pointer = action->attribute_string("pointer", "");
                EXPECT_TRUE(pointer.empty() || pointers.count(pointer)) << where << " " << pointer;
                // The arrow's target on a 1024 x 768 screen, edges included. Left out, it counts
                // as (0, 0) and passes.
                const float px = action->attribute_float("px", 0.0f), py = action->attribute_float("py", 0.0f);
                EXPECT_TRUE(px >= 0 && px <= 1024 && py >= 0 && py <= 768) << where << " points off the screen";
                ASSERT_FALSE(action->children().empty()) << where;
                for (const auto& page : action->children()) {
                    const std::string key = page->attribute_string("resource", "");
                    EXPECT_TRUE(keys.count(key)) << where << " " << key;
                    EXPECT_TRUE(looks.count(key)) << where << " " << key;
                }
            }
            EXPECT_TRUE(open.empty()) << phase->name() << " leaves a message up";
        }
        EXPECT_TRUE(message);
        for (const auto& action : phases->children().back()->children()) {
            EXPECT_TRUE(action->name() != "show_dialog" && action->name() != "wait_for_events")
                << "a later visit would stop at " << action->name();
        }
    }
}


// A side page of the Lines, RemoveEm or quest tutorial stands left of the
// board with room between the two: flush against the frame the page read as
// part of it. Nor does it cover the board's way out.
TEST(BallAndHogTutorials, SidePagesKeepClearOfTheBoardFrame) {
    const Node root = read("xml/common/scenario.xml");
    ASSERT_TRUE(root && root->child("scenarios"));
    // Finds the first top-level item of that name, or null when the scene or the item is missing.
    auto item = [](const std::string& scene, const std::string& name) {
        const Node found = read("scenes/" + scene + ".xml");
        if (found)
            for (const auto& child : found->children())
                if (child->attribute_string("name", "") == name) return child;
        return Node();
    };
    const Node page = item("tutorial_panel_side", "frame");
    ASSERT_TRUE(page);
    const struct {
        const char* scenario;
        const char* board;
    } games[] = {{"lines_tutorial", "lines_level"}, {"removeem_tutorial", "removeem_level"}, {"quest_tutorial", "quest_level"}};
    for (const auto& game : games) {
        SCOPED_TRACE(game.scenario);
        const Node scenario = root->child("scenarios")->child(game.scenario);
        const Node frame = item(game.board, "frame");
        const Node exit = item(game.board, "main_menu -n");
        ASSERT_TRUE(scenario && frame && exit);
        int pages = 0;
        // A std::function, so that the lambda can call itself: dialogs are found at any depth
        // under the scenario, not just directly in a phase.
        std::function<void(const Node&)> walk = [&](const Node& node) {
            for (const auto& child : node->children()) {
                walk(child);
                if (child->name() != "show_dialog" || child->attribute_string("panel", "") != "tutorial_panel_side") continue;
                ++pages;
                // The dialog's position shifts the whole panel, so the frame's own offset within
                // it is added. With a dialog at x 10 and a frame at x 5, 200 wide, the page runs
                // from 15 to 215, and the board's frame may start at 221 at the earliest.
                const int left = child->attribute_int("x", 0) + page->attribute_int("x", 0);
                const int right = left + page->attribute_int("w", 0);
                EXPECT_GE(left, 4) << "the page reaches the screen's edge";
                EXPECT_LE(right + 6, frame->attribute_int("x", 0))
                    << "the page ends at " << right << ", the board's frame starts at " << frame->attribute_int("x", 0);
                const int top = child->attribute_int("y", 0) + page->attribute_int("y", 0);
                const int bottom = top + page->attribute_int("h", 0);
                const int exit_left = exit->attribute_int("x", 0), exit_top = exit->attribute_int("y", 0);
                // Two boxes overlap only if they do so on both axes. The comparisons are strict,
                // so a page ending at 215 beside an exit starting at 215 passes.
                EXPECT_FALSE(left < exit_left + exit->attribute_int("w", 0) && exit_left < right &&
                             top < exit_top + exit->attribute_int("h", 0) && exit_top < bottom)
                    << "the page (" << left << ", " << top << ") - (" << right << ", " << bottom
                    << ") covers the way out at (" << exit_left << ", " << exit_top << ")";
            }
        };
        walk(scenario);
        // Without a side page the checks in the walk would never run and the test would pass
        // having looked at nothing.
        EXPECT_GT(pages, 0);
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
