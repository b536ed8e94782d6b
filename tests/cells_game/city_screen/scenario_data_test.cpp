// The shipped documents the city's scenario commands read name only what exists.
#include "../city_model/support/city_fixtures.h"
#include "campaign_story.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/city_screen_rules.h"
#include "cells_game/city_model/saved_city_ground.h"
#include "cells_game/city_model/city_built_area.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/city_screen/CityRoadGraph.h"
#include "cells_game/city_screen/CityScenarioCommands.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using Node = std::shared_ptr<xml_parser::XMLNode>;

std::string source_path(const std::string& path) { return std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path; }

// The story files as they ship, with the campaign's story merged in.
std::string source_text(const std::string& path) {
    static const std::map<std::string, std::string> story = campaign_story_files(source_path(""));
    if (const auto merged = story.find(path); merged != story.end()) return merged->second;
    std::ifstream in(source_path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// As the data generator reads its sources: comments dropped.
Node scenario_source_xml(const std::string& path) {
    std::string text = source_text(path);
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start)) {
        const size_t end = text.find("-->", start);
        text.erase(start, end == std::string::npos ? std::string::npos : end + 3 - start);
    }
    return xml_parser::read_xml(text);
}

std::set<std::string> child_names(const Node& element) {
    std::set<std::string> names;
    if (element) {
        for (const auto& child : element->children()) names.insert(child->name());
    }
    return names;
}

std::set<std::string> scene_items(const std::string& scene) {
    std::set<std::string> items;
    if (const Node root = scenario_source_xml("scenes/" + scene + ".xml")) {
        for (const auto& item : root->children()) items.insert(item->attribute_string("name", ""));
    }
    return items;
}

// "[key]" and "<key>" entries of every dictionary.
std::set<std::string> scenario_dictionary_keys() {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(source_path("dictionaries"))) {
        std::istringstream in(source_text("dictionaries/" + entry.path().filename().string()));
        for (std::string line; std::getline(in, line);) {
            if (line.size() > 2 && (line.front() == '[' || line.front() == '<')) keys.insert(line.substr(1, line.size() - 2));
        }
    }
    return keys;
}

const std::set<std::string> kPictureGames = {"puzzle", "memory", "differences", "mahjong", "hog"};

struct ShippedScenarioData : ::testing::Test {
    std::unique_ptr<City> city = std::make_unique<City>(test::xml_document(source_text("xml/common/city.xml")));

    std::set<std::string> kinds() const {
        std::set<std::string> names;
        for (const auto& entry : city->building_kinds()) names.insert(entry.name);
        return names;
    }
};

TEST_F(ShippedScenarioData, EveryPictureGameIsOfferedByAFaceBesideABuildingOfTheCity) {
    const Node games = scenario_source_xml("xml/common/minigames.xml");
    ASSERT_NE(games, nullptr);
    const std::set<std::string> faces = scene_items("faces_full");
    const std::set<std::string> keys = scenario_dictionary_keys();
    std::set<std::string> offered;
    for (const auto& offer : games->children()) {
        const std::string name = offer->attribute_string("name", "");
        const std::string building = offer->attribute_string("building", "");
        const std::string face = offer->attribute_string("face", "");
        EXPECT_EQ(kPictureGames.count(name), 1u) << name;
        ASSERT_EQ(kinds().count(building), 1u) << building;
        EXPECT_TRUE(city->building_description_by_name(building).description->buildable) << building;
        EXPECT_EQ(faces.count(face), 1u) << face << " in faces_full";
        EXPECT_EQ(keys.count(face), 1u) << face << " in the dictionaries";
        offered.insert(name);
    }
    EXPECT_EQ(offered, kPictureGames);
    for (const char* face : {"face2", "face5"}) {
        EXPECT_EQ(faces.count(face), 1u) << face;
    }

    // With every building standing each game is offered in turn.
    for (const std::string& kind : kinds()) test::place(*city, kind, 0);
    CityMinigameOffers::Progress progress;
    CityMinigameOffers offers;
    std::set<std::string> turns;
    for (size_t i = 0; i < kPictureGames.size(); ++i) {
        const auto offer = CityMinigameOffers::choose(games, *city, progress);
        ASSERT_TRUE(offer);
        turns.insert(offer->name);
        offers.answer(progress, *offer, false, true);
    }
    EXPECT_EQ(turns, kPictureGames);
}

TEST_F(ShippedScenarioData, PeopleAndTheFestivalHaveTheirDescriptions) {
    for (const auto& entry : city->building_kinds()) {
        for (const auto& points : entry.description->stand_points) {
            for (const BuildingStandPoint& point : points) {
                EXPECT_EQ(city->special_human_kinds().count(point.name), 1u) << entry.name << ": " << point.name;
            }
        }
    }
    for (size_t k = 0; k < city->human_kinds().size(); ++k) {
        const std::string dependency = city->human_dependency(static_cast<int32_t>(k));
        EXPECT_TRUE(dependency.empty() || kinds().count(dependency) == 1) << dependency;
    }
    EXPECT_EQ(city->special_human_kinds().count("drummer_big"), 1u);
    EXPECT_GE(city->trader_kinds().size(), 2u) << "the chapter's trader is the second";
    city->reset();
    EXPECT_FALSE(city->trade_roads().empty());
    EXPECT_TRUE(std::filesystem::exists(source_path("framelists/fw60/fw60.xml")));
}

// An offer of a picture game is a page of its own: like the pages after a win,
// it comes with the Menu button and the Level/Play plate put away, whichever
// story phase makes it.
TEST_F(ShippedScenarioData, EveryGameOfferComesWithMenuAndPlayPutAway) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    int offers = 0;
    for (const auto& scenario : scenarios->child("scenarios")->children()) {
        std::map<std::string, bool> shown = {{"play", true}, {"main_menu", true}};
        std::vector<Node> lists;
        if (const Node list = scenario->child("default")) lists.push_back(list);
        if (const Node phases = scenario->child("phases"))
            for (const auto& phase : phases->children()) lists.push_back(phase);
        for (const Node& list : lists) {
            for (const auto& action : list->children()) {
                const std::string button = action->attribute_string("name", "");
                if (action->name() == "set_button_state" && action->attribute_string("layers", "") == "buttons" &&
                    shown.count(button))
                    shown[button] = action->attribute_bool("visible", true);
                if (action->name() != "start_minigame" && action->name() != "check_for_minigame") continue;
                ++offers;
                for (const auto& [name, visible] : shown)
                    EXPECT_FALSE(visible) << scenario->name() << "/" << list->name() << ": \"" << name
                                          << "\" shows under the offer";
            }
        }
    }
    EXPECT_GT(offers, 0);
}

TEST_F(ShippedScenarioData, AvailableBuildingsNameKindsOfTheCity) {
    const Node available = scenario_source_xml("xml/common/available_buildings.xml");
    ASSERT_NE(available, nullptr);
    for (const std::string& name : child_names(available)) {
        EXPECT_TRUE(kinds().count(name) == 1 || name == "architect_trees" || name == "architect_workers") << name;
    }
}

TEST_F(ShippedScenarioData, CityCommandsOfTheScenariosNameWhatExists) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    std::set<std::string> collections;
    for (const char* sex : {"male", "female"}) {
        std::function<void(const Node&)> walk = [&](const Node& element) {
            const std::string collection = element->attribute_string("collection", "");
            if (!collection.empty()) collections.insert(collection);
            for (const auto& child : element->children()) walk(child);
        };
        if (const Node hero = scenario_source_xml("xml/common/hero.xml")) {
            if (const Node part = hero->child(sex)) walk(part);
        }
    }
    std::set<std::string> bonuses;
    for (int32_t id = 0; id < CellsLevelRules::bonus_count; ++id) bonuses.insert(CellsLevelRules::bonus_name(id));
    const std::set<std::string> characters = child_names(scenario_source_xml("xml/common/scenario_characters.xml")->child("characters"));
    const Node chapters = scenario_source_xml("xml/common/chapters.xml");
    const int32_t chapter_count = static_cast<int32_t>(chapters->child("chapters")->children().size());
    const std::set<std::string> engine = {"animation",     "show_dialog", "hide_dialog",    "hide_dialogs",
                                          "set_control_state", "set_button_state", "sound", "add_event",
                                          "add_male_event", "add_female_event", "wait_for_events", "show_pointer"};
    const std::set<std::string> kind_names = kinds();
    const auto kind = [&](const std::string& name, const std::string& where) {
        EXPECT_EQ(kind_names.count(name), 1u) << where << ": kind \"" << name << "\"";
    };

    for (const auto& scenario : scenarios->child("scenarios")->children()) {
        const std::string& title = scenario->name();
        const bool city_scenario = title.rfind("level_in_", 0) == 0 || title.rfind("level_out_", 0) == 0 ||
                                   title.rfind("level_retry_", 0) == 0;
        std::vector<Node> lists;
        if (const Node list = scenario->child("default")) lists.push_back(list);
        if (const Node phases = scenario->child("phases")) {
            for (const auto& phase : phases->children()) lists.push_back(phase);
        }
        for (const Node& list : lists) {
            for (const auto& action : list->children()) {
                const std::string& name = action->name();
                const std::string where = title + "/" + list->name() + "/" + name;
                if (city_scenario) {
                    EXPECT_TRUE(engine.count(name) == 1 || find_city_command(name)) << where << " is no command";
                }
                if (!find_city_command(name)) continue;
                const auto text = [&](const char* attribute) { return action->attribute_string(attribute, ""); };
                if (name == "enable_prototype_group" || name == "set_alowed_building") kind(text("name"), where);
                if (name == "skip_if" || name == "check_for_architect") kind(text("building"), where);
                if (name == "enable_group") {
                    EXPECT_EQ(city->group_names().count(text("name")), 1u) << where;
                }
                if (name == "start_minigame") {
                    EXPECT_EQ(kPictureGames.count(action->attribute_string("name", "puzzle")), 1u) << where;
                }
                if (name == "unlock_collection" || name == "gift_collection") {
                    EXPECT_EQ(collections.count(text("collection")), 1u) << where << " " << text("collection");
                }
                if (name == "gift_bonuses" || name == "check_for_architect") {
                    for (const auto& child : action->children()) {
                        EXPECT_EQ(bonuses.count(child->attribute_string("name", "")), 1u) << where;
                    }
                }
                if (name == "show_character") {
                    EXPECT_EQ(characters.count(text("name")), 1u) << where;
                }
                if (name == "show_chapter_out_effect" && action->find_attribute("index")) {
                    const int32_t index = action->attribute_int("index", 0);
                    EXPECT_TRUE(index >= 1 && index <= chapter_count) << where;
                }
                if (name == "set_exclusive_cell") {
                    const int32_t x = action->attribute_int("x", -1);
                    const int32_t y = action->attribute_int("y", -1);
                    EXPECT_TRUE((x == -1 && y == -1) || city->grid()->contains(x, y)) << where;
                }
            }
        }
    }
}

// The house tutorial offers one cell: a house must fit there in a new game;
// the road tutorial then offers one road cell, from which a new road may
// leave beside that house.
TEST_F(ShippedScenarioData, TheHouseTutorialsCellTakesAHouseAndTheRoadsCellLeavesTheRoad) {
    city->reset();
    using Cell = mathematics::Vector2l;
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    const Node tutorial = scenarios->child("scenarios")->child("level_in_1_2");
    ASSERT_NE(tutorial, nullptr);
    std::vector<Cell> cells;
    for (const auto& phase : tutorial->child("phases")->children()) {
        for (const auto& action : phase->children()) {
            if (action->name() == "set_exclusive_cell" && action->find_attribute("x"))
                cells.emplace_back(action->attribute_int("x", -1), action->attribute_int("y", -1));
        }
    }
    ASSERT_EQ(cells.size(), 2u);
    const auto& house = *city->building_description_by_name("house").description;
    SeededRandomSource random(1);
    const int32_t orientation = CityBuildRules(*city).fitting_orientation(house, cells.front(), random);
    ASSERT_GE(orientation, 0);
    city->mark_footprint(*test::place(*city, "house", 0, cells.front().x, cells.front().y, orientation));
    CityRoadGraph roads(*city);
    const auto starts = roads.start_road_cells(cells.back());
    ASSERT_EQ(starts.size(), 1u) << "the road tutorial's page speaks of one yellow cell";
    EXPECT_EQ(starts.front().first, cells.back());
    EXPECT_NE(starts.front().second, 0u);
}


// A page without its text or its layout shows the key or the default look ("...").
TEST_F(ShippedScenarioData, EveryPageOfEveryStoryHasItsTextAndLayout) {
    const std::set<std::string> keys = scenario_dictionary_keys();
    const Node rtd = scenario_source_xml("xml/en/scenario_rtd.xml");
    ASSERT_NE(rtd, nullptr);
    std::set<std::string> layouts;
    for (const auto& entry : rtd->children())
        layouts.insert(entry->attribute_string("name", ""));
    std::function<void(const Node&, const std::string&)> pages = [&](const Node& element, const std::string& where) {
        for (const auto& child : element->children()) {
            if (child->name() == "page") {
                const std::string resource = child->attribute_string("resource", "");
                EXPECT_NE(resource, "default") << where;
                EXPECT_EQ(keys.count(resource), 1u) << where << ": text \"" << resource << "\"";
                EXPECT_EQ(layouts.count(resource), 1u) << where << ": layout \"" << resource << "\"";
            }
            pages(child, where);
        }
    };
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    for (const auto& scenario : scenarios->child("scenarios")->children()) pages(scenario, scenario->name());
}

// A character speaks in one size of letters on every page: a story page
// smaller than the others, or a sign-off smaller than its page, reads as a
// footnote. Tutorial pages, which explain rather than speak, and titles aside.
TEST_F(ShippedScenarioData, EveryCharactersPageWritesItsWordsAtOneSize) {
    const Node rtd = scenario_source_xml("xml/en/scenario_rtd.xml");
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_TRUE(rtd && scenarios);
    std::set<std::string> spoken;
    std::function<void(const Node&, bool)> pages = [&](const Node& element, bool tutorial) {
        for (const auto& child : element->children()) {
            const bool in_tutorial = tutorial || (child->name() == "show_dialog" && child->attribute_bool("tutorial", false));
            if (child->name() == "page" && !in_tutorial) spoken.insert(child->attribute_string("resource", ""));
            pages(child, in_tutorial);
        }
    };
    pages(scenarios->child("scenarios"), false);
    ASSERT_FALSE(spoken.empty());
    std::map<int, std::set<std::string>> by_size;
    for (const auto& entry : rtd->children()) {
        const std::string name = entry->attribute_string("name", "");
        if (!spoken.count(name)) continue;
        for (const auto& line : entry->children()) {
            const std::string resource = line->attribute_string("resource", "");
            if (resource.size() > 6 && resource.compare(resource.size() - 6, 6, "_title") == 0) continue;
            by_size[line->attribute_int("size", 0)].insert(name);
        }
    }
    std::ostringstream sizes;
    for (const auto& [size, names] : by_size) sizes << size << ": " << *names.begin() << " (" << names.size() << ") ";
    EXPECT_EQ(by_size.size(), 1u) << sizes.str();
}

struct Box {
    float left, top, right, bottom;
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

Box scene_item_box(const std::string& scene, const std::string& item) {
    if (const Node root = scenario_source_xml("scenes/" + scene + ".xml")) {
        for (const auto& entry : root->children()) {
            if (entry->attribute_string("name", "") != item) continue;
            const float x = entry->attribute_float("x", 0.0f), y = entry->attribute_float("y", 0.0f);
            return {x, y, x + entry->attribute_float("w", 0.0f), y + entry->attribute_float("h", 0.0f)};
        }
    }
    ADD_FAILURE() << scene << " has no " << item;
    return {0, 0, 0, 0};
}

// A page never covers its arrow, nor, where the test knows it, what the arrow
// asks the player to use (on the 1024 x 768 design area).
TEST_F(ShippedScenarioData, PagesLeaveTheirArrowAndItsTargetInSight) {
    const Box arrow_scene = scene_item_box("pointers", "arrow_down");
    const float half_w = (arrow_scene.right - arrow_scene.left) / 2.0f, half_h = (arrow_scene.bottom - arrow_scene.top) / 2.0f;
    // The house selector the build tutorial asks for: opened beside the build
    // panel (at x 330, as the build menu places its level selectors), centred
    // on the row the arrow points at.
    const Box selector = scene_item_box("city_build_subpanel", "back");
    const std::map<std::string, std::function<Box(float, float)>> targets = {
        {"city_1_2_house", [&](float, float y) {
             const float h = selector.bottom - selector.top;
             return Box{330.0f, y - h / 2.0f, 330.0f + selector.right - selector.left, y + h / 2.0f};
         }},
    };
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    std::set<std::string> known;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& element, const std::string& where) {
        for (const auto& action : element->children()) {
            walk(action, where);
            if (action->name() != "show_dialog" || !action->find_attribute("pointer")) continue;
            const auto number = [&](const char* name) { return action->attribute_float(name, 0.0f); };
            const float px = number("px") + 1024.0f * number("pdx"), py = number("py") + 768.0f * number("pdy");
            // A page of another shape names its scene.
            Box page = scene_item_box(action->attribute_string("panel", action->attribute_bool("tutorial", false)
                                                                            ? "tutorial_panel"
                                                                            : "scenario_panel"),
                                      "frame");
            page = {page.left + number("x"), page.top + number("y"), page.right + number("x"), page.bottom + number("y")};
            const Box arrow{px - half_w, py - half_h, px + half_w, py + half_h};
            for (const auto& child : action->children()) {
                const std::string resource = child->attribute_string("resource", "");
                EXPECT_FALSE(page.overlaps(arrow)) << where << ": " << resource << " covers its arrow";
                const auto target = targets.find(resource);
                if (target == targets.end()) continue;
                known.insert(resource);
                EXPECT_FALSE(page.overlaps(target->second(px, py))) << where << ": " << resource << " covers its target";
            }
        }
    };
    for (const auto& scenario : scenarios->child("scenarios")->children()) walk(scenario, scenario->name());
    EXPECT_EQ(known.size(), targets.size()) << "a page the table names is gone";
}

// The text of every "[key]" of the dictionaries: the lines up to the next key.
std::map<std::string, std::string> scenario_dictionary_texts() {
    std::map<std::string, std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(source_path("dictionaries"))) {
        std::istringstream in(source_text("dictionaries/" + entry.path().filename().string()));
        std::string key;
        for (std::string line; std::getline(in, line);) {
            if (line.size() > 2 && (line.front() == '[' || line.front() == '<')) key = line.substr(1, line.size() - 2);
            else if (!key.empty()) texts[key] += line + " ";
        }
    }
    return texts;
}

// A tutorial page is about as large as its words: one line in the wide panel
// left a large plate otherwise empty. The lines are reckoned at half the
// letter size a letter and a quarter more than it a line.
TEST_F(ShippedScenarioData, TutorialPagesAreNoLargerThanTheirWords) {
    const std::map<std::string, std::string> texts = scenario_dictionary_texts();
    const Node rtd = scenario_source_xml("xml/en/scenario_rtd.xml");
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_TRUE(rtd && scenarios);
    std::map<std::string, int> sizes;
    for (const auto& entry : rtd->children())
        if (const auto line = entry->child("text")) sizes[entry->attribute_string("name", "")] = line->attribute_int("size", 16);
    int pages = 0;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& element, const std::string& where) {
        for (const auto& action : element->children()) {
            walk(action, where);
            if (action->name() != "show_dialog" || !action->attribute_bool("tutorial", false)) continue;
            const std::string panel = action->attribute_string("panel", "tutorial_panel");
            if (panel != "tutorial_panel") continue;
            const Box base = scene_item_box(panel, "base");
            for (const auto& page : action->children()) {
                const std::string resource = page->attribute_string("resource", "");
                const auto text = texts.find(resource);
                const auto size = sizes.find(resource);
                if (text == texts.end() || size == sizes.end() || resource.rfind("city_", 0) != 0) continue;
                ++pages;
                const float width = 0.5f * float(size->second) * float(text->second.size());
                const float lines = std::ceil(width / (base.right - base.left));
                EXPECT_GE(lines * 1.25f * float(size->second), 0.4f * (base.bottom - base.top))
                    << where << ": " << resource << " holds " << lines << " line(s) in the wide panel";
            }
        }
    };
    for (const auto& scenario : scenarios->child("scenarios")->children()) walk(scenario, scenario->name());
    EXPECT_GT(pages, 0) << "no city page on the wide panel is left to check";
}

// "Under the arrow" beside an arrow that points sideways sends the player to the wrong cell.
TEST_F(ShippedScenarioData, PagesPlaceTheirTargetWhereTheirArrowPoints) {
    const std::map<std::string, std::string> texts = scenario_dictionary_texts();
    const std::map<std::string, std::string> wording = {{"under the arrow", "arrow_down"}, {"above the arrow", "arrow_up"},
                                                        {"left of the arrow", "arrow_left"},
                                                        {"right of the arrow", "arrow_right"}};
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& element, const std::string& where) {
        for (const auto& action : element->children()) {
            walk(action, where);
            if (action->name() != "show_dialog") continue;
            const std::string pointer = action->attribute_string("pointer", "");
            for (const auto& page : action->children()) {
                const auto text = texts.find(page->attribute_string("resource", ""));
                if (text == texts.end()) continue;
                for (const auto& [words, arrow] : wording) {
                    if (text->second.find(words) == std::string::npos) continue;
                    EXPECT_EQ(pointer, arrow) << where << ": " << text->first << " says \"" << words << "\"";
                }
            }
        }
    };
    for (const auto& scenario : scenarios->child("scenarios")->children()) walk(scenario, scenario->name());
}

// A page whose step has just made its bonus ready, skipping the bonus's wait,
// says so: else the bonus seems to jump from its count of moves to ready. The
// bonuses a phase's pages show are all made ready before its first page: one
// made ready only for a later page still showed its count of moves under the
// first, then stood ready under a page calling it "ready too".
TEST_F(ShippedScenarioData, PagesOfABonusMadeReadySayItIsReady) {
    const std::map<std::string, std::string> texts = scenario_dictionary_texts();
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    size_t pages = 0;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& element, const std::string& where) {
        std::set<std::string> readied;
        std::string first_page;
        for (const auto& action : element->children()) {
            walk(action, where);
            if (action->name() == "reset_bonus_timer") {
                readied.insert(action->attribute_string("name", ""));
                EXPECT_TRUE(first_page.empty()) << where << ": the " << action->attribute_string("name", "")
                                                << " bonus is made ready only after " << first_page
                                                << ", which shows it still waiting";
            }
            if (action->name() != "show_dialog") continue;
            for (const auto& page : action->children()) {
                if (first_page.empty()) first_page = page->attribute_string("resource", "");
                if (!readied.count(action->attribute_string("bonus", ""))) continue;
                const auto text = texts.find(page->attribute_string("resource", ""));
                ASSERT_NE(text, texts.end()) << where;
                ++pages;
                EXPECT_NE(text->second.find("ready"), std::string::npos)
                        << where << ": " << text->first << " shows the " << action->attribute_string("bonus", "")
                        << " bonus made ready without saying so";
            }
        }
    };
    for (const auto& scenario : scenarios->child("scenarios")->children()) walk(scenario, scenario->name());
    EXPECT_GT(pages, 0u);
}

// The quest button shows only on a level with a quest: the story before every
// such level points at it, and no other level's story does.
TEST_F(ShippedScenarioData, EveryLevelWithAQuestHasItsPageAtTheQuestButton) {
    const Box button = scene_item_box("city_buttons", "quest -n");
    const Node levels = scenario_source_xml("xml/common/levels.xml");
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_TRUE(levels && levels->child("levels") && scenarios);
    size_t quests = 0;
    for (const auto& level : levels->child("levels")->children()) {
        const std::string name = level->attribute_string("name", "");
        const Node story = scenarios->child("scenarios")->child("level_in_" + name);
        bool pointed = false;
        std::function<void(const Node&)> walk = [&](const Node& element) {
            for (const auto& action : element->children()) {
                walk(action);
                if (action->name() != "show_dialog" || action->attribute_string("pointer", "") != "arrow_right") continue;
                // The arrow stands just left of the button, at its height.
                const float px = action->attribute_float("px", 0.0f), py = action->attribute_float("py", 0.0f);
                pointed = pointed || (px < button.left && px > button.left - 80.0f && py > button.top && py < button.bottom);
            }
        };
        if (story) walk(story);
        const bool quest = level->child("quest") != nullptr;
        quests += quest;
        EXPECT_EQ(pointed, quest) << "level_in_" << name << (quest ? " never points at its quest" : " points at a quest it lacks");
    }
    EXPECT_GT(quests, 0u);
}

// The house tutorial's scroll brings its one cell into the view, beside the page it opens.
TEST_F(ShippedScenarioData, TheHouseTutorialsScrollShowsItsCellBesideThePage) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    const Node phase = scenarios->child("scenarios")->child("level_in_1_2")->child("phases")->child("build");
    ASSERT_NE(phase, nullptr);
    // The scroll that shows the house's page is the last before it.
    Node dialog, scroll;
    for (const auto& action : phase->children()) {
        if (dialog) break;
        if (action->name() == "scroll_city") scroll = action;
        if (action->name() == "show_dialog" && action->child("page") &&
            action->child("page")->attribute_string("resource", "") == "city_1_2_house")
            dialog = action;
    }
    const Node cell = phase->child("set_exclusive_cell");
    ASSERT_TRUE(cell && scroll && dialog);
    const mathematics::Vector2f at = city_cell_position(cell->attribute_int("x", 0), cell->attribute_int("y", 0)) -
                                     mathematics::Vector2f(scroll->attribute_float("cx", 0.0f),
                                                           scroll->attribute_float("cy", 0.0f)) +
                                     mathematics::Vector2f(512.0f, 384.0f);
    // The cell's diamond and the house standing on it.
    const Box house{at.x - 88.0f, at.y - 100.0f, at.x + 88.0f, at.y + 17.0f};
    EXPECT_TRUE(house.left >= 0.0f && house.top >= 0.0f && house.right <= 1024.0f && house.bottom <= 768.0f)
        << "the cell at (" << at.x << ", " << at.y << ") on the screen";
    Box page = scene_item_box("tutorial_panel", "frame");
    const float x = dialog->attribute_float("x", 0.0f), y = dialog->attribute_float("y", 0.0f);
    page = {page.left + x, page.top + y, page.right + x, page.bottom + y};
    EXPECT_FALSE(page.overlaps(house));
}

// The tip of an arrow of the pointers scene whose centre stands at (px, py):
// a few pixels inside its picture's pointed side, as a player sees it.
mathematics::Vector2f arrow_tip(const std::string& pointer, float px, float py) {
    const Box arrow = scene_item_box("pointers", pointer);
    const float reach = (arrow.bottom - arrow.top) / 2.0f - 4.0f;
    if (pointer == "arrow_down") return {px, py + reach};
    if (pointer == "arrow_up") return {px, py - reach};
    if (pointer == "arrow_left") return {px - reach, py};
    return {px + reach, py};
}

// A page whose arrow follows a city button (play, build, quest) rests the
// arrow's tip on that button: a tip short of it points at the grass.
TEST_F(ShippedScenarioData, PagesAtACityButtonRestTheirArrowsTipOnIt) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    std::set<std::string> buttons;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& element, const std::string& where) {
        for (const auto& action : element->children()) {
            walk(action, where);
            const std::string pointer = action->attribute_string("pointer", "");
            if (action->name() != "show_dialog" || pointer.empty()) continue;
            // Each of the buttons the arrow follows, whichever shows.
            std::istringstream names(action->attribute_string("button", ""));
            for (std::string button; names >> button;) {
                buttons.insert(button);
                const Box box = scene_item_box("city_buttons", button + " -n");
                const auto tip =
                    arrow_tip(pointer, action->attribute_float("px", 0.0f), action->attribute_float("py", 0.0f));
                EXPECT_TRUE(tip.x > box.left && tip.x < box.right && tip.y > box.top && tip.y < box.bottom)
                    << where << ": the " << pointer << "'s tip (" << tip.x << ", " << tip.y << ") is off the button "
                    << button;
            }
        }
    };
    for (const auto& scenario : scenarios->child("scenarios")->children()) walk(scenario, scenario->name());
    for (const char* button : {"build", "play", "quest"}) EXPECT_TRUE(buttons.count(button)) << "no page at " << button;
}

// The road page waits for the press on the yellow cell, then for the release
// on a blue one: at each wait its arrow's tip lies on that cell's diamond,
// the page over neither, and the view held still under both.
TEST_F(ShippedScenarioData, TheRoadPagesArrowStandsOnTheCellEachWaitIsFor) {
    city->reset();
    using Cell = mathematics::Vector2l;
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    const Node phases = scenarios->child("scenarios")->child("level_in_1_2")->child("phases");
    ASSERT_TRUE(phases && phases->child("build"));
    const Node house = phases->child("build")->child("set_exclusive_cell");
    ASSERT_NE(house, nullptr);
    const auto& kind = *city->building_description_by_name("house").description;
    SeededRandomSource random(1);
    const Cell house_cell(house->attribute_int("x", 0), house->attribute_int("y", 0));
    const int32_t orientation = CityBuildRules(*city).fitting_orientation(kind, house_cell, random);
    ASSERT_GE(orientation, 0);
    city->mark_footprint(*test::place(*city, "house", 0, house_cell.x, house_cell.y, orientation));
    CityRoadGraph roads(*city);

    Cell start(-1, -1);
    mathematics::Vector2f centre(0, 0);
    bool held = false, paged = false;
    std::string pointer;
    float px = 0, py = 0;
    Box page{0, 0, 0, 0};
    std::vector<std::string> events;
    size_t waits = 0;
    // The page after Road, until the road is laid.
    bool lay = false;
    for (const auto& action : phases->child("build")->children()) {
        const std::string& command = action->name();
        const auto number = [&](const char* attribute) { return action->attribute_float(attribute, 0.0f); };
        if (command == "set_exclusive_cell" && action->find_attribute("x"))
            start = Cell(action->attribute_int("x", -1), action->attribute_int("y", -1));
        if (command == "scroll_city") centre = {number("cx"), number("cy")};
        if (command == "disable_manual_scroll_city") held = true;
        if (command == "enable_manual_scroll_city") held = false;
        if (command == "add_event") events.push_back(action->attribute_string("name", ""));
        if (!lay && command != "wait_for_events") continue;
        if ((command == "show_dialog" || command == "show_pointer") && action->attribute_string("name", "") == "tutorial") {
            pointer = action->attribute_string("pointer", "");
            px = number("px"), py = number("py");
        }
        if (command == "show_dialog") {
            page = scene_item_box("tutorial_panel", "frame");
            page = {page.left + number("x"), page.top + number("y"), page.right + number("x"), page.bottom + number("y")};
            paged = true;
        }
        if (command != "wait_for_events") continue;
        ASSERT_EQ(events.size(), 1u) << "the road page waits for one thing at a time";
        const std::string event = events.front();
        events.clear();
        if (event == "on_road") lay = true;
        if (event != "start_road_point" && event != "end_road_point") continue;
        ++waits;
        ASSERT_TRUE(paged) << "no page up at " << event;
        EXPECT_TRUE(held) << "the player may scroll the cells away from the arrow at " << event;
        ASSERT_FALSE(pointer.empty()) << "the road page shows no arrow while it waits for " << event;
        // The cells the step waits for: the yellow one, then the blue ones its press shows.
        std::vector<Cell> cells;
        if (event == "start_road_point") {
            cells.push_back(start);
        } else if (event == "end_road_point") {
            const auto starts = roads.start_road_cells(start);
            ASSERT_EQ(starts.size(), 1u);
            for (const auto& end : roads.end_road_cells(start, starts.front().second)) cells.push_back(end.cell);
        }
        ASSERT_FALSE(cells.empty()) << event;
        const mathematics::Vector2f tip = arrow_tip(pointer, px, py);
        const mathematics::Vector2f screen_origin = mathematics::Vector2f(512.0f, 384.0f) - centre;
        bool on_cell = false;
        for (const Cell& cell : cells) {
            const mathematics::Vector2f at = city_cell_position(cell.x, cell.y) + screen_origin;
            const bool in_diamond = std::abs(tip.x - at.x) / 44.0f + std::abs(tip.y - at.y) / 17.0f <= 1.0f;
            on_cell = on_cell || in_diamond;
            if (in_diamond) {
                EXPECT_FALSE(page.overlaps({at.x - 44.0f, at.y - 17.0f, at.x + 44.0f, at.y + 17.0f}))
                    << "the page covers the cell " << cell.x << "," << cell.y << " its arrow points at";
            }
        }
        EXPECT_TRUE(on_cell) << "the " << pointer << " tip at (" << tip.x << ", " << tip.y << ") lies on no cell "
                             << event << " comes from";
        const Box arrow = scene_item_box("pointers", pointer);
        const float w = (arrow.right - arrow.left) / 2.0f, h = (arrow.bottom - arrow.top) / 2.0f;
        EXPECT_FALSE(page.overlaps({px - w, py - h, px + w, py + h})) << "the page covers its arrow at " << event;
    }
    EXPECT_EQ(waits, 2u);
    EXPECT_FALSE(held) << "the tutorial leaves the city held still";
}

// The phases of the city's campaign stories (before a level, after a win, after a loss), with their story's name.
std::vector<std::pair<std::string, Node>> city_phases(const Node& scenarios) {
    std::vector<std::pair<std::string, Node>> found;
    for (const auto& scenario : scenarios->child("scenarios")->children()) {
        const std::string& title = scenario->name();
        if (title.rfind("level_in_", 0) != 0 && title.rfind("level_out_", 0) != 0 && title.rfind("level_retry_", 0) != 0)
            continue;
        if (const Node phases = scenario->child("phases"))
            for (const auto& phase : phases->children()) found.emplace_back(title, phase);
    }
    return found;
}

// Every story page scrolls to the town the player built, wherever it grew:
// the whole town in the rows the page leaves free; a festival's page, the
// whole of the festival where it comes into the town.
TEST_F(ShippedScenarioData, EveryStoryPageShowsTheTownWhereverItGrew) {
    city->reset();
    using Area = std::pair<mathematics::Vector2f, mathematics::Vector2f>;
    const mathematics::Vector2f view(1024.0f, 768.0f), ground(3600.0f, 2000.0f);
    // A town of cells, each with a building's picture rising above it, with the statue it starts with.
    const auto town_of = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Area box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const mathematics::Vector2l& cell : {mathematics::Vector2l(x0, y0), mathematics::Vector2l(x1, y0),
                                                  mathematics::Vector2l(x0, y1), mathematics::Vector2l(x1, y1),
                                                  mathematics::Vector2l(49, 19)}) {
            const mathematics::Vector2f at = city_cell_position(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y));
            box.first = {std::min(box.first.x, at.x - 44.0f), std::min(box.first.y, at.y - 100.0f)};
            box.second = {std::max(box.second.x, at.x + 44.0f), std::max(box.second.y, at.y + 17.0f)};
        }
        return box;
    };
    const struct {
        const char* what;
        Area box;
    } towns[] = {
        {"the first house by the statue", town_of(44, 20, 44, 20)},
        {"a town grown west along the road", town_of(34, 20, 40, 22)},
        {"a town grown south of the road", town_of(44, 23, 47, 27)},
    };
    Area festival{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    grow_festival_box(festival.first, festival.second, city->festival_roads());
    ASSERT_LE(festival.first.x, festival.second.x) << "the festival never comes into the town";
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    size_t pages = 0;
    for (const auto& [title, phase] : city_phases(scenarios)) {
        {
            Node scroll;
            for (const auto& action : phase->children()) {
                if (action->name() == "scroll_city") scroll = action;
                if (action->name() != "show_dialog" || action->attribute_string("name", "") != "story" || !scroll) continue;
                ++pages;
                Box page = scene_item_box(action->attribute_string("panel", "scenario_panel"), "frame");
                const float y = action->attribute_float("y", 0.0f);
                // The page keeps its half of the view: the town goes to the other.
                const bool high = page.top + page.bottom + 2.0f * y < view.y;
                const float top = high ? page.bottom + y : 0.0f, bottom = high ? view.y : page.top + y;
                const bool festive = scroll->attribute_string("show", "") == "festival";
                const std::string where = title + "/" + phase->name();
                for (const auto& town : towns) {
                    mathematics::Vector2f at;
                    if (scroll->find_attribute("show")) {
                        const Area& part = festive ? festival : town.box;
                        at = city_ground_framing(part.first, part.second, town.box.first, town.box.second,
                                                 (town.box.first + town.box.second) * 0.5f, {0, 0}, {0, 0}, view, ground,
                                                 top, bottom);
                    } else {
                        at = centred_ground_position({scroll->attribute_float("cx", 0.0f), scroll->attribute_float("cy", 0.0f)},
                                                     {0, 0}, view, ground);
                    }
                    // How much of the area's width and height lies in the free part of the view.
                    const auto seen = [&](const Area& a) {
                        return mathematics::Vector2f(std::min(a.second.x + at.x, view.x) - std::max(a.first.x + at.x, 0.0f),
                                                     std::min(a.second.y + at.y, bottom) - std::max(a.first.y + at.y, top));
                    };
                    const mathematics::Vector2f town_seen = seen(town.box), size = town.box.second - town.box.first;
                    const std::string place = where + ": " + town.what + " at (" + std::to_string(int(town.box.first.x + at.x)) +
                                              "," + std::to_string(int(town.box.first.y + at.y)) + ")-(" +
                                              std::to_string(int(town.box.second.x + at.x)) + "," +
                                              std::to_string(int(town.box.second.y + at.y)) + "), the page leaving rows " +
                                              std::to_string(int(top)) + "-" + std::to_string(int(bottom));
                    if (!festive) {
                        EXPECT_TRUE(town_seen.x >= size.x && town_seen.y >= size.y) << place << ": not all of it in view";
                        continue;
                    }
                    // The festival is what the page tells of: all of it, the town as near as the view reaches.
                    const mathematics::Vector2f festival_seen = seen(festival), whole = festival.second - festival.first;
                    EXPECT_TRUE(festival_seen.x >= whole.x - 1.0f && festival_seen.y >= whole.y - 1.0f)
                        << place << ": the festival not all in view";
                }
            }
        }
    }
    EXPECT_GT(pages, 30u);
}

// A return to the game starts a phase afresh on the view's fixed centre, where
// the town lies under a page at the top: each phase frames the town before its
// first page, even where the phase before left it framed.
TEST_F(ShippedScenarioData, EveryCityPhaseFramesTheTownBeforeItsFirstPage) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    for (const auto& [title, phase] : city_phases(scenarios))
        for (const auto& action : phase->children()) {
            if (action->name() == "scroll_city") break;
            EXPECT_NE(action->name(), "show_dialog")
                << title << "/" << phase->name() << " shows its first page wherever the view stands";
            if (action->name() == "show_dialog") break;
        }
}

bool shows_a_dialog(const Node& list) {
    for (const auto& action : list->children())
        if (action->name() == "show_dialog") return true;
    return false;
}

// A scenario resumes at its last stored phase: a one-time story that ends on a
// dialog shows it again on every visit.
TEST_F(ShippedScenarioData, NoOneTimeStoryEndsOnADialog) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    const auto ends_with = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    std::set<std::string> one_time;
    for (const auto& scenario : scenarios->child("scenarios")->children()) {
        const std::string& title = scenario->name();
        const bool board_greeting = title.rfind("level_", 0) == 0 && title.size() > 6 && std::isdigit(title[6]);
        if (title != "market_0" && title != "trophies_0" && !board_greeting && !ends_with(title, "_tutorial"))
            continue;
        one_time.insert(title);
        const Node phases = scenario->child("phases");
        ASSERT_TRUE(phases && !phases->children().empty()) << title;
        EXPECT_FALSE(shows_a_dialog(phases->children().back())) << title << " ends on a dialog";
    }
    for (const char* title : {"market_0", "trophies_0", "level_1_1", "lines_tutorial", "hog_tutorial"})
        EXPECT_EQ(one_time.count(title), 1u) << title;
}

// While the after-win story runs, "play" would replay the won level for its
// reward again and "main menu" would end the story before its gifts; both are
// hidden for the whole story (its "default" list runs on every resume too),
// and the quest with them, or it alone stands drawn beside the pages.
TEST_F(ShippedScenarioData, AfterWinStoriesHidePlayMainMenuAndQuest) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    size_t stories = 0;
    for (const auto& scenario : scenarios->child("scenarios")->children()) {
        const std::string& title = scenario->name();
        if (title.rfind("level_out_", 0) != 0) continue;
        ++stories;
        std::set<std::string> hidden;
        if (const Node list = scenario->child("default")) {
            for (const auto& action : list->children()) {
                if (action->name() == "set_button_state" && action->attribute_string("layers", "") == "buttons" &&
                    !action->attribute_bool("visible", true))
                    hidden.insert(action->attribute_string("name", ""));
            }
        }
        EXPECT_EQ(hidden.count("play"), 1u) << title;
        EXPECT_EQ(hidden.count("main_menu"), 1u) << title;
        EXPECT_EQ(hidden.count("quest"), 1u) << title;
        // Shown again inside the story would give the way back to the fault.
        std::function<void(const Node&)> shown = [&](const Node& element) {
            for (const auto& action : element->children()) {
                if (action->name() == "set_button_state" && action->attribute_bool("visible", true)) {
                    const std::string name = action->attribute_string("name", "");
                    EXPECT_TRUE(name != "play" && name != "main_menu" && name != "quest") << title << " shows " << name;
                }
                if (action->name() == "block" && action->attribute_string("name", "") == "play") {
                    EXPECT_TRUE(action->attribute_bool("value", true)) << title << " unblocks play";
                }
            }
        };
        if (const Node phases = scenario->child("phases"))
            for (const auto& phase : phases->children()) shown(phase);
    }
    EXPECT_GT(stories, 0u);
}

// Where a scenario's player stands, as far as its waits care: what the city's
// build menu shows (the boards' lessons need no more: each of their phases
// sets its cells itself) and what the scenario holds until it lets go.
struct LessonState {
    std::string menu = "the menu closed";
    std::set<std::string> held;
    bool operator<(const LessonState& o) const { return std::tie(menu, held) < std::tie(o.menu, o.held); }
};

const char* const kClosed = "the menu closed";
const char* const kMenu = "the menu open";
const char* const kLevels = "a kind's levels listed";
const char* const kPlacing = "a building picked";
const char* const kRoad = "the road mode";
const char* const kRoadStarted = "a road started";
const char* const kUnroad = "the road removal";

// Which state an event is reported in, and which it leaves; a name ending in
// "_" stands for all names it starts. Events of the boards need none.
struct EventRule {
    std::string name;
    std::set<std::string> needs; // empty: any
    std::string enters;          // empty: unchanged
};
const std::vector<EventRule> kEventRules = {
    {"on_build_button", {kClosed}, kMenu},
    {"on_hide_button", {kMenu, kLevels}, kClosed},
    {"on_select_prototype_group_", {kMenu, kLevels}, kLevels},
    {"on_select_prototype_", {kMenu, kLevels}, kPlacing},
    {"on_build_", {kPlacing}, kPlacing},
    {"on_road", {kMenu, kLevels}, kRoad},
    {"on_unroad", {kMenu, kLevels}, kUnroad},
    {"start_road_point", {kRoad}, kRoadStarted},
    {"end_road_point", {kRoadStarted}, kRoad},
    {"on_cancel_road", {kPlacing, kRoad, kRoadStarted, kUnroad}, kMenu},
    {"on_play", {kClosed}, ""},
    {"on_quest_button", {kClosed}, ""},
    {"on_shop", {kClosed}, ""},
    {"on_trophies", {kClosed}, ""},
    {"on_will_appear", {}, ""},
    {"on_did_appear", {}, ""},
    {"cell_apply_", {}, ""},
    {"cells_chain_", {}, ""},
    {"on_bonus_apply_paint", {}, ""},
    {"cell_wear", {}, ""},
    {"cell_item", {}, ""},
    {"cells_gold_coin", {}, ""},
    {"cells_silver_coin", {}, ""},
    {"on_cell_", {}, ""},
    {"on_group", {}, ""},
};

// The buttons a page may send the player through, by the word on them.
struct Way {
    std::string caption;
    std::set<std::string> from;
    std::string to;
    std::set<std::string> buttons; // that bear the word
};
const std::vector<Way> kWays = {
    {"Build", {kClosed}, kMenu, {"build"}},
    {"Cancel", {kPlacing, kRoad, kRoadStarted, kUnroad}, kMenu, {"cancel_build", "cancel_unroad", "cancel_move"}},
    {"Close", {kMenu, kLevels}, kClosed, {"hide"}},
};

// Where the city's buttons that a page's arrow may follow are shown.
const std::map<std::string, std::set<std::string>> kButtonShown = {
    {"build", {kClosed}},
    {"play", {kClosed}},
    {"quest", {kClosed}},
    {"hide", {kMenu, kLevels}},
    {"cancel_build", {kPlacing}},
    {"cancel_unroad", {kRoad, kRoadStarted, kUnroad}},
};

const EventRule* event_rule(const std::string& event) {
    for (const EventRule& rule : kEventRules) {
        const bool prefix = rule.name.back() == '_';
        if (prefix ? event.rfind(rule.name, 0) == 0 : event == rule.name) return &rule;
    }
    return nullptr;
}

bool names_word(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const size_t end = at + word.size();
        if (before && (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end])))) return true;
    }
    return false;
}

// Plays every phase of every scenario from each state a player can start it
// in: the screen as a resumed game opens it, the state a Skip on an earlier
// page leaves (the skipable phases after it passed over), and the end of the
// phase before it. A wait must be for an event reachable where the player
// stands, or its page must name the button that leads there, and its arrow,
// if it has one, point at that button; a page's arrow follows only a button
// that is shown there, or goes where the page says it goes meanwhile. When the scenario ends, however,
// nothing it held is still held.
std::vector<std::string> lesson_faults(const Node& scenarios, const std::map<std::string, std::string>& texts) {
    std::vector<std::string> faults;
    for (const auto& scenario : scenarios->children()) {
        const Node phases = scenario->child("phases");
        if (!phases) continue;
        const auto& list = phases->children();
        // Starts already played: phase index, state; with how the first came.
        std::set<std::pair<size_t, LessonState>> played;
        std::vector<std::tuple<size_t, LessonState, std::string>> starts = {{0, LessonState(), "a resumed game"}};
        for (size_t i = 1; i < list.size(); ++i) starts.push_back({i, LessonState(), "a resumed game"});
        const auto next = [&](size_t from, bool skipping, const LessonState& state, const std::string& how) {
            size_t i = from;
            while (skipping && i < list.size() && list[i]->attribute_bool("skipable", false)) ++i;
            if (i < list.size()) {
                starts.push_back({i, state, how});
            } else if (!state.held.empty()) {
                std::string held;
                for (const std::string& h : state.held) held += (held.empty() ? "" : ", ") + h;
                faults.push_back(scenario->name() + " ends after " + how + " still holding " + held);
            }
        };
        while (!starts.empty()) {
            auto [index, state, how] = starts.back();
            starts.pop_back();
            if (!played.insert({index, state}).second) continue;
            const std::string where = scenario->name() + "/" + list[index]->name() + " (begun by " + how + ")";
            std::string page;
            bool arrow = false;
            std::vector<std::string> arrow_buttons; // the arrow follows the first shown
            std::vector<std::string> awaited;
            bool stuck = false;
            for (const auto& action : list[index]->children()) {
                const std::string& name = action->name();
                const std::string what = action->attribute_string("name", "");
                if (name == "show_dialog") {
                    page = action->child("page") ? action->child("page")->attribute_string("resource", "") : "";
                    if (!action->attribute_bool("is_last", false))
                        next(index + 1, true, state, "a Skip on " + list[index]->name() + "'s page " + page);
                    arrow = action->find_attribute("pointer") != nullptr;
                    arrow_buttons.clear();
                    std::istringstream names(action->attribute_string("button", ""));
                    bool shown = false;
                    for (std::string button; names >> button;) {
                        arrow_buttons.push_back(button);
                        const auto where_shown = kButtonShown.find(button);
                        shown = shown || where_shown == kButtonShown.end() || where_shown->second.count(state.menu);
                    }
                    if (!arrow_buttons.empty() && !shown && !action->find_attribute("else_py"))
                        faults.push_back(where + ": the page " + page + " points at " +
                                         action->attribute_string("button", "") + ", which is not shown with " +
                                         state.menu);
                }
                if (name == "show_pointer") {
                    arrow = action->find_attribute("pointer") != nullptr;
                    arrow_buttons.clear();
                }
                if (name == "hide_dialog" || name == "hide_dialogs") {
                    page.clear();
                    arrow = false;
                }
                if (name == "skip_if") next(index + 1, true, state, "a skip_if of " + list[index]->name());
                if (name == "hide_build_menu") state.menu = kClosed;
                if (name == "block") {
                    if (action->attribute_bool("value", true)) state.held.insert("block " + what);
                    else state.held.erase("block " + what);
                }
                if (name == "disable_prototype_groups") state.held.insert("the build menu's kinds");
                if (name == "enable_prototype_groups") state.held.erase("the build menu's kinds");
                if (name == "disable_groups") state.held.insert("the build menu's groups");
                if (name == "enable_groups") state.held.erase("the build menu's groups");
                if (name == "add_event" || name == "add_male_event" || name == "add_female_event") awaited.push_back(what);
                if (name != "wait_for_events") continue;
                for (const std::string& event : awaited) {
                    const EventRule* rule = event_rule(event);
                    if (!rule) {
                        faults.push_back(where + " waits for " + event + ", which the test does not know");
                        continue;
                    }
                    if (!rule->needs.empty() && !rule->needs.count(state.menu)) {
                        const auto text = texts.find(page);
                        const Way* way = nullptr;
                        for (const Way& w : kWays)
                            if (!way && w.from.count(state.menu) && rule->needs.count(w.to) && text != texts.end() &&
                                names_word(text->second, w.caption))
                                way = &w;
                        if (!way) {
                            faults.push_back(where + " waits for " + event + " with " + state.menu + ", and its page \"" +
                                             page + "\" names no button that leads to where it comes from");
                            stuck = true;
                            break;
                        }
                        std::string on;
                        for (const std::string& button : arrow_buttons) {
                            const auto shown = kButtonShown.find(button);
                            if (on.empty() && shown != kButtonShown.end() && shown->second.count(state.menu)) on = button;
                        }
                        if (arrow && !way->buttons.count(on))
                            faults.push_back(where + ": the page \"" + page + "\" sends the player through " +
                                             way->caption + " with " + state.menu + ", and its arrow is not on it");
                        state.menu = way->to;
                    }
                    if (!rule->enters.empty()) state.menu = rule->enters;
                }
                awaited.clear();
                if (stuck) break;
            }
            if (!stuck) next(index + 1, false, state, "the end of " + list[index]->name());
        }
    }
    // Each once, however many ways lead to it.
    std::vector<std::string> once;
    for (const std::string& fault : faults)
        if (std::find(once.begin(), once.end(), fault) == once.end()) once.push_back(fault);
    return once;
}

TEST_F(ShippedScenarioData, EveryLessonCanBeFollowedAfterAReturnOrASkip) {
    const Node scenarios = scenario_source_xml("xml/common/scenario.xml");
    ASSERT_NE(scenarios, nullptr);
    for (const std::string& fault : lesson_faults(scenarios->child("scenarios"), scenario_dictionary_texts()))
        ADD_FAILURE() << fault;
}

// The check itself: a lesson cut after Build is stuck when a return or a Skip
// starts its second half on a closed menu; whole, or led back by its page, it
// is not; skipped with nothing after it to let go, its block outlives it.
TEST(LessonFaults, ALessonCutWhereTheMenuOpensIsStuckOnAReturn) {
    const std::map<std::string, std::string> texts = {{"build", "Press Build."}, {"pick", "Pick the house."},
                                                      {"back", "Open the menu again with Build, then pick the house."},
                                                      {"road", "Press Road; Cancel opens the menu."}};
    const auto faults = [&](const std::string& phases) {
        return lesson_faults(xml_parser::read_xml("<s><t><phases>" + phases + "</phases></t></s>"), texts);
    };
    const auto has = [](const std::vector<std::string>& found, const std::string& start) {
        return std::any_of(found.begin(), found.end(), [&](const std::string& f) { return f.rfind(start, 0) == 0; });
    };
    const std::string block = "<block name='play'/>", unblock = "<block name='play' value='false'/>";
    const std::string build = "<show_dialog><page resource='build'/></show_dialog>"
                              "<add_event name='on_build_button'/><wait_for_events/><hide_dialog/>";
    const auto pick = [](const char* page) {
        return std::string("<show_dialog><page resource='") + page +
               "'/></show_dialog><add_event name='on_select_prototype_group_house'/><wait_for_events/>";
    };
    const auto cut = faults("<a>" + block + build + "</a><b>" + pick("pick") + unblock + "</b>");
    EXPECT_TRUE(has(cut, "t/b (begun by a resumed game) waits for on_select_prototype_group_house with the menu "
                         "closed, and its page \"pick\" names no button that leads to where it comes from"));
    EXPECT_TRUE(has(cut, "t/b (begun by a Skip on a's page build) waits for"));
    EXPECT_TRUE(faults("<a>" + block + build + pick("pick") + unblock + "</a><c>" + unblock + "</c>").empty());
    EXPECT_TRUE(faults("<a>" + build + "</a><b>" + pick("back") + "</b>").empty());
    EXPECT_TRUE(has(faults("<a>" + block + build + pick("pick") + unblock + "</a><z skipable='true'/>"),
                    "t ends after a Skip on a's page build still holding block play"));
    // The next page's arrow at Play, which the open menu hides, unless the menu is put away first.
    const std::string play = "<show_dialog button='play' is_last='true'><page resource='play'/></show_dialog>";
    EXPECT_TRUE(has(faults("<a>" + build + "</a><b>" + play + "</b>"),
                    "t/b (begun by the end of a): the page play points at play, which is not shown with the menu open"));
    EXPECT_TRUE(faults("<a>" + build + "</a><b><hide_build_menu/>" + play + "</b>").empty());
    // A page that sends the player through Cancel points at Cancel while it shows, then where the menu opens.
    const std::string picked = build + "<add_event name='on_select_prototype_house_0'/><wait_for_events/>";
    const auto road = [](const std::string& arrow) {
        return "<show_dialog pointer='arrow_down' " + arrow +
               "><page resource='road'/></show_dialog><add_event name='on_road'/><wait_for_events/>";
    };
    EXPECT_TRUE(has(faults("<a>" + picked + road("py='600'") + "</a>"),
                    "t/a (begun by a resumed game): the page \"road\" sends the player through Cancel with a "
                    "building picked, and its arrow is not on it"));
    EXPECT_TRUE(faults("<a>" + picked + road("py='650' button='cancel_build build' else_py='600'") + "</a>").empty());
}

} // namespace
} // namespace cells_game
} // namespace kx
