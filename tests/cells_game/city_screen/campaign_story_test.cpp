// The campaign's story as it ships: every level's city stories, the boards'
// pages for new elements, the offers, the chapters' ends and the game's end.
#include "../city_model/support/city_fixtures.h"
#include "campaign_story.h"
#include "level_recipes.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/rules/cells_level/CellsContainer.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/screen_kit/RichTextControl.h"
#include "kx/base_game/BaseGoalsListControl.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/text_layout.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

namespace kx {
namespace cells_game {
namespace story_test {

using Node = std::shared_ptr<xml_parser::XMLNode>;

std::string sources() { return std::string(KX_TEST_SOURCE_DIR) + "/../data_src"; }

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Node parsed(std::string text) {
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start)) {
        const size_t end = text.find("-->", start);
        text.erase(start, end == std::string::npos ? std::string::npos : end + 3 - start);
    }
    return xml_parser::read_xml(text);
}

// Every action of a scenario, in document order, with the phase it stands in.
struct Action {
    std::string phase;
    Node element;
};

std::vector<Action> actions_of(const Node& scenario) {
    std::vector<Action> out;
    if (!scenario || !scenario->child("phases")) return out;
    std::function<void(const std::string&, const Node&)> walk = [&](const std::string& phase, const Node& e) {
        for (const auto& child : e->children()) {
            out.push_back({phase, child});
            walk(phase, child);
        }
    };
    for (const auto& phase : scenario->child("phases")->children()) walk(phase->name(), phase);
    return out;
}

bool holds(const Node& scenario, const std::string& command) {
    for (const Action& a : actions_of(scenario))
        if (a.element->name() == command) return true;
    return false;
}

struct CampaignStory : ::testing::Test {
    static void SetUpTestSuite() {
        campaign = std::make_unique<Campaign>(read_campaign(sources() + "/levels"));
        files = campaign_story_files(sources());
        scenarios = parsed(files.at("xml/common/scenario.xml"))->child("scenarios");
    }
    static void TearDownTestSuite() {
        campaign.reset();
        scenarios.reset();
    }
    static inline std::unique_ptr<Campaign> campaign;
    static inline std::map<std::string, std::string> files;
    static inline Node scenarios;
};

TEST_F(CampaignStory, EveryLevelHasItsStoriesAndEveryRewardChecksForAMinigame) {
    ASSERT_EQ(campaign->levels.size(), 100u);
    for (const BuiltLevel& level : campaign->levels) {
        for (const char* kind : {"level_in_", "level_out_", "level_retry_"})
            EXPECT_NE(scenarios->child(kind + level.name), nullptr) << kind << level.name;
        bool synced = false;
        for (const Action& a : actions_of(scenarios->child("level_out_" + level.name)))
            synced = synced || (a.element->name() == "check_for_minigame" && a.element->attribute_bool("need_sync", false));
        EXPECT_TRUE(synced) << "level_out_" << level.name << " offers no mini-game every second win";
    }
}

// While a win's story runs the town's way on (play, menu and the quest) stays
// hidden: left up, one of them stood drawn beside the pages and the others not.
TEST_F(CampaignStory, EveryAfterWinStoryHidesPlayMenuAndQuest) {
    for (const BuiltLevel& level : campaign->levels) {
        const Node story = scenarios->child("level_out_" + level.name);
        const Node list = story ? story->child("default") : nullptr;
        std::set<std::string> hidden;
        if (list)
            for (const auto& action : list->children())
                if (action->name() == "set_button_state" && !action->attribute_bool("visible", true))
                    hidden.insert(action->attribute_string("name", ""));
        EXPECT_EQ(hidden, (std::set<std::string>{"main_menu", "play", "quest"})) << "level_out_" << level.name;
    }
}

// Each chapter's last level ends it with the festival and the flying sign; the
// last one ends the game, after its chapter's end and its offer.
TEST_F(CampaignStory, EveryChapterEndsAfterItsLastLevelAndTheGameAfterTheLastOnly) {
    std::set<std::string> chapter_ends, game_ends;
    for (const auto& scenario : scenarios->children()) {
        if (holds(scenario, "show_chapter_out_effect")) chapter_ends.insert(scenario->name());
        if (holds(scenario, "complete_game")) game_ends.insert(scenario->name());
    }
    std::set<std::string> last_levels;
    for (size_t i = 0; i < campaign->levels.size(); ++i) {
        if (i + 1 == campaign->levels.size() || campaign->levels[i + 1].chapter != campaign->levels[i].chapter)
            last_levels.insert("level_out_" + campaign->levels[i].name);
    }
    EXPECT_EQ(chapter_ends, last_levels);
    const std::string last = "level_out_" + campaign->levels.back().name;
    EXPECT_EQ(game_ends, std::set<std::string>{last});
    std::vector<std::string> order;
    for (const Action& a : actions_of(scenarios->child(last))) {
        const std::string& name = a.element->name();
        if (name == "show_chapter_out_effect" || name == "check_for_minigame" || name == "complete_game") order.push_back(name);
    }
    order.erase(std::unique(order.begin(), order.end()), order.end()); // one end per kind of town
    EXPECT_EQ(order, (std::vector<std::string>{"show_chapter_out_effect", "check_for_minigame", "complete_game"}));
    // The chapter's page and gifts come after the sign has flown.
    for (const std::string& end : chapter_ends) {
        bool flown = false, page_after = false;
        for (const Action& a : actions_of(scenarios->child(end))) {
            flown = flown || a.element->name() == "show_chapter_out_effect";
            page_after = page_after || (flown && a.element->name() == "show_dialog");
        }
        EXPECT_TRUE(page_after) << end;
    }
}

// A level that brings an element shows it on its board: a page of its own,
// cells held still while it is read, the arrow on the element where a cell
// shows it, and a silent last phase so that a replay shows nothing.
TEST_F(CampaignStory, EveryLevelThatBringsAnElementExplainsItOnItsBoard) {
    size_t pointed = 0;
    for (const BuiltLevel& level : campaign->levels) {
        if (level.introduces.empty()) continue;
        const Node scenario = scenarios->child("level_" + level.name);
        ASSERT_NE(scenario, nullptr) << level.name << " brings " << level.introduces.front();
        const auto phases = scenario->child("phases")->children();
        ASSERT_FALSE(phases.empty());
        for (const auto& action : phases.back()->children()) EXPECT_NE(action->name(), "show_dialog") << level.name;
        if (level.name == "1_1") continue; // written by hand
        std::vector<std::string> names;
        for (const Action& a : actions_of(scenario)) {
            if (a.phase != phases.front()->name()) continue;
            names.push_back(a.element->name());
            if (a.element->name() == "show_dialog" && a.element->find_attribute("pointer")) ++pointed;
        }
        EXPECT_EQ(names.front(), "disable_all_cells") << level.name;
        EXPECT_EQ(names.back(), "enable_all_cells") << level.name;
        int32_t x = 0, y = 0;
        bool has_cell = false;
        for (const std::string& e : level.introduces) has_cell = has_cell || element_cell(level, e, x, y);
        const Node page = scenario->child("phases")->children().front()->child("show_dialog");
        EXPECT_EQ(page->find_attribute("pointer") != nullptr, has_cell) << level.name;
        // The page covers none of the new cells: the wide one (600 x 230) at
        // the bottom or moved up, else the narrow one (232 x 470, or 440 under
        // a longer goals list) moved left of the board; the arrow's tip is in
        // a new cell, off the page.
        const auto inside = [](const std::array<float, 4>& box, float x, float y) {
            return x >= box[0] && x < box[2] && y >= box[1] && y < box[3];
        };
        const float dx = page->attribute_float("x", 0.0f), dy = page->attribute_float("y", 0.0f);
        const std::string panel = page->attribute_string("panel", "");
        const bool narrow = panel.rfind("tutorial_panel_side", 0) == 0;
        const float narrow_bottom = panel == "tutorial_panel_side_short" ? 540.0f : 570.0f;
        const auto frame = narrow ? std::array<float, 4>{784.0f + dx, 100.0f + dy, 1016.0f + dx, narrow_bottom + dy}
                                  : std::array<float, 4>{212.0f + dx, 500.0f + dy, 812.0f + dx, 730.0f + dy};
        EXPECT_TRUE(frame[0] >= 0.0f && frame[1] >= 40.0f && frame[2] <= 1024.0f && frame[3] <= 768.0f)
            << level.name << ": the page leaves the window or covers the purses";
        for (const std::string& e : level.introduces)
            for (const auto& cell : element_cells(level, e)) {
                const auto c = BaseCellsLevelScreen::cell_position(cell.first, cell.second);
                EXPECT_FALSE(c.x + 26.0f > frame[0] && c.x - 26.0f < frame[2] && c.y + 23.0f > frame[1] &&
                             c.y - 23.0f < frame[3])
                    << level.name << ": the page covers the " << e << " at " << cell.first << ", " << cell.second;
            }
        if (!page->find_attribute("pointer")) continue;
        const float tip_x = page->attribute_float("px", 0.0f), tip_y = page->attribute_float("py", 0.0f) + 26.0f;
        bool on_cell = false;
        for (const std::string& e : level.introduces)
            for (const auto& cell : element_cells(level, e)) {
                const auto c = BaseCellsLevelScreen::cell_position(cell.first, cell.second);
                on_cell = on_cell || inside({c.x - 26.0f, c.y - 23.0f, c.x + 26.0f, c.y + 23.0f}, tip_x, tip_y);
            }
        EXPECT_TRUE(on_cell) << level.name << ": the arrow's tip (" << tip_x << ", " << tip_y << ") is on no new cell";
        EXPECT_FALSE(inside(frame, tip_x, tip_y)) << level.name << ": the page covers the arrow's tip";
    }
    EXPECT_GT(pointed, 10u);
}

// No cell is restless as a level opens: the page about restless cells makes
// the one its arrow points at tremble first, a cell of a colour the level
// plays, free to move.
TEST_F(CampaignStory, ThePageOfRestlessCellsOpensOverOneTrembling) {
    size_t pages = 0;
    for (const BuiltLevel& level : campaign->levels) {
        if (std::find(level.introduces.begin(), level.introduces.end(), "nervous") == level.introduces.end()) continue;
        ++pages;
        const Node scenario = scenarios->child("level_" + level.name);
        ASSERT_NE(scenario, nullptr) << level.name;
        std::set<std::pair<int32_t, int32_t>> trembling;
        Node page;
        for (const Action& a : actions_of(scenario)) {
            if (a.element->name() == "show_dialog") {
                page = a.element;
                break;
            }
            if (a.element->name() == "make_cell_nervous")
                trembling.emplace(a.element->attribute_int("x", -1), a.element->attribute_int("y", -1));
        }
        ASSERT_NE(page, nullptr) << level.name;
        ASSERT_NE(page->find_attribute("pointer"), nullptr) << level.name << ": its page points at no restless cell";
        const float tip_x = page->attribute_float("px", 0.0f), tip_y = page->attribute_float("py", 0.0f) + 26.0f;
        bool on_trembling = false;
        for (const auto& [x, y] : trembling) {
            ASSERT_TRUE(x >= 0 && y >= 0 && x < 13 && y < 13) << level.name << ": " << x << "," << y;
            const auto& cell = level.board.cells[static_cast<size_t>(x + 13 * y)];
            EXPECT_TRUE(cell.type == cell_type::simple && cell.blocked == 0 && cell.colour >= 0 && cell.colour < 6 &&
                        level.board.colour_weights[static_cast<size_t>(cell.colour)] > 0)
                << level.name << ": the cell " << x << "," << y << " made to tremble is no cell of the level's colours that moves";
            const auto c = BaseCellsLevelScreen::cell_position(x, y);
            on_trembling = on_trembling || (std::abs(tip_x - c.x) < 26.0f && tip_y >= c.y - 23.0f && tip_y < c.y + 23.0f);
        }
        EXPECT_TRUE(on_trembling) << level.name << ": the arrow's tip (" << tip_x << ", " << tip_y
                                  << ") is on no cell made to tremble";
    }
    EXPECT_GT(pages, 0u);
}

// A board's page that shows a move lets only the cell to move, then only its
// goal, take a click; played on the level's own board with the real rules,
// the move is accepted and clears a chain.
TEST_F(CampaignStory, APageThatShowsAMoveHoldsTheOtherCellsAndTheMoveClearsAChain) {
    struct Events : CellsLevelListener {
        std::vector<std::string> fired;
        void fire_event(const std::string& name) override { fired.push_back(name); }
    };
    size_t shown = 0;
    for (const BuiltLevel& level : campaign->levels) {
        const Node scenario = scenarios->child("level_" + level.name);
        if (!holds(scenario, "enable_cell")) continue;
        ++shown;
        for (const uint32_t seed : {1u, 2u, 3u}) {
            Events events;
            SeededRandomSource random(seed);
            CellsLevelRules rules(events, random);
            rules.start_level(setup_of(level));
            bool held = false;
            std::set<std::pair<int32_t, int32_t>> enabled, clicked;
            std::vector<std::string> awaited;
            for (const Action& a : actions_of(scenario)) {
                const std::string& name = a.element->name();
                if (name == "disable_all_cells" || name == "enable_all_cells") {
                    held = name == "disable_all_cells";
                    enabled.clear();
                } else if (name == "enable_cell") {
                    enabled.emplace(a.element->attribute_int("x", 0), a.element->attribute_int("y", 0));
                } else if (name == "add_event") {
                    awaited.push_back(a.element->attribute_string("name", ""));
                } else if (name == "wait_for_events") {
                    for (const std::string& event : awaited) {
                        int32_t x = -1, y = -1;
                        ASSERT_EQ(std::sscanf(event.c_str(), "cell_apply_%d_%d", &x, &y), 2) << level.name << ": " << event;
                        // Held to this cell and those clicked before it.
                        clicked.emplace(x, y);
                        EXPECT_TRUE(held && enabled.count({x, y}) && std::includes(clicked.begin(), clicked.end(),
                                                                                   enabled.begin(), enabled.end()))
                            << level.name << ": the board is not held to the cell " << event;
                        events.fired.clear();
                        rules.click_cell(Vector2l(x, y));
                        EXPECT_EQ(std::count(events.fired.begin(), events.fired.end(), event), 1)
                            << level.name << ", seed " << seed << ": the click on the page's cell is not taken";
                        while (rules.move_under_way()) rules.finish_move();
                    }
                    awaited.clear();
                }
            }
            EXPECT_EQ(rules.counters().moves, 1) << level.name << ", seed " << seed;
            EXPECT_TRUE(std::any_of(events.fired.begin(), events.fired.end(),
                                    [](const std::string& e) { return e.rfind("cells_chain_", 0) == 0; }))
                << level.name << ", seed " << seed << ": the move shown clears no chain";
        }
    }
    EXPECT_GE(shown, 1u) << "no page shows the cell to move";
}

// A bonus's page on a board makes the bonus ready at once and points at its
// button in the bonuses panel (a new hero's six bonuses, in id order, the
// board moving the arrow to the button as it stands); every bonus has one.
TEST_F(CampaignStory, EveryBonusHasAPageThatMakesItReadyAndPointsAtItsButton) {
    const Node frame = parsed(file_text(sources() + "/scenes/bonus_frame.xml"));
    const Node pointers = parsed(file_text(sources() + "/scenes/pointers.xml"));
    const float w = frame->attribute_float("width", 0.0f), h = frame->attribute_float("height", 0.0f);
    const float half_arrow = pointers->attribute_float("width", 0.0f) / 2.0f;
    const mathematics::Vector2f panel = BaseCellsLevelScreen::bonuses_panel_position();
    std::set<std::string> paged;
    for (const auto& scenario : scenarios->children()) {
        if (scenario->name().rfind("level_", 0) != 0 || !std::isdigit(static_cast<unsigned char>(scenario->name()[6])))
            continue;
        std::set<std::string> ready;
        for (const Action& a : actions_of(scenario)) {
            if (a.element->name() == "reset_bonus_timer") ready.insert(a.element->attribute_string("name", ""));
            if (a.element->name() != "show_dialog") continue;
            const std::string page = a.element->child("page")->attribute_string("resource", "");
            for (int32_t id = 0; id < CellsLevelRules::bonus_count; ++id) {
                const std::string& bonus = CellsLevelRules::bonus_name(id);
                if (page.find("_bonus_" + bonus) == std::string::npos) continue;
                paged.insert(bonus);
                EXPECT_TRUE(ready.count(bonus)) << page << ": the bonus is not made ready before its page";
                EXPECT_EQ(a.element->attribute_string("pointer", ""), "arrow_right") << page;
                EXPECT_EQ(a.element->attribute_string("bonus", ""), bonus) << page << ": the board cannot find the button";
                const float tip_x = a.element->attribute_float("px", 0.0f) + half_arrow;
                const float tip_y = a.element->attribute_float("py", 0.0f);
                EXPECT_TRUE(tip_x >= panel.x - 2.0f && tip_x <= panel.x + w && tip_y > panel.y + h * id &&
                            tip_y < panel.y + h * (id + 1))
                    << page << ": the arrow's tip (" << tip_x << ", " << tip_y << ") is off the button";
            }
        }
    }
    EXPECT_EQ(paged.size(), static_cast<size_t>(CellsLevelRules::bonus_count));
}

// Each number of a bonus's row says what it counts: a word on the caption line
// under the title stands over the count left and over the moves to wait. The
// count stands alone under its word: a sign before it ("× 2") reads as a
// multiplier beside the bonus's icon, not as how many are left.
TEST_F(CampaignStory, TheBonusesPanelHeadsBothItsColumnsOfNumbers) {
    const Node frame = parsed(file_text(sources() + "/scenes/bonus_frame.xml"));
    const Node level = parsed(file_text(sources() + "/scenes/level.xml"));
    const Node art = parsed(file_text(sources() + "/art/cells_level.xml"));
    const auto item = [](const Node& scene, const std::string& name) {
        for (const auto& child : scene->children())
            if (child->attribute_string("name", "") == name) return child;
        return Node();
    };
    const Node heading = item(level, "bonus_text");
    ASSERT_TRUE(heading);
    Node recipe;
    for (const auto& texture : art->children())
        if (texture->attribute_string("name", "") == heading->attribute_string("texture", "")) recipe = texture;
    ASSERT_TRUE(recipe) << "no picture of the heading";
    Node title;
    for (const auto& shape : recipe->children())
        if (shape->attribute_string("text", "") == "Bonuses") title = shape;
    ASSERT_TRUE(title);
    const float title_bottom = title->attribute_float("y", 0.0f) + title->attribute_float("h", 0.0f);
    const float scale = heading->attribute_float("w", 0.0f) / recipe->attribute_float("width", 1.0f);
    const float panel_x = BaseCellsLevelScreen::bonuses_panel_position().x;
    for (const char* column : {"quantity", "timer"}) {
        const Node numbers = item(frame, column);
        ASSERT_TRUE(numbers) << column;
        const float left = panel_x + numbers->attribute_float("x", 0.0f);
        const float right = left + numbers->attribute_float("w", 0.0f);
        bool headed = false;
        // A caption off its column's middle runs on into its neighbour's: "left moves" reads as one phrase.
        float off_middle = 1e9f;
        for (const auto& shape : recipe->children()) {
            if (shape->name() != "text" || shape->attribute_float("y", 0.0f) < title_bottom) continue;
            const float centre = heading->attribute_float("x", 0.0f) +
                                 (shape->attribute_float("x", 0.0f) + shape->attribute_float("w", 0.0f) / 2.0f) * scale;
            headed = headed || (centre >= left && centre <= right);
            off_middle = std::min(off_middle, std::fabs(centre - (left + right) / 2.0f));
            // The caption line stays clear of the first button.
            const float bottom = heading->attribute_float("y", 0.0f) +
                                 (shape->attribute_float("y", 0.0f) + shape->attribute_float("h", 0.0f)) * scale;
            EXPECT_LE(bottom, BaseCellsLevelScreen::bonuses_panel_position().y)
                << "\"" << shape->attribute_string("text", "") << "\" runs into the first button";
        }
        EXPECT_TRUE(headed) << "no word under the title stands over the " << column << " column (" << left << " to "
                            << right << ")";
        EXPECT_LE(off_middle, 3.0f) << "the " << column << " column's caption stands " << off_middle
                                    << " px off its middle";
    }
    const Node count = item(frame, "quantity");
    const float count_left = count->attribute_float("x", 0.0f);
    const float count_right = count_left + count->attribute_float("w", 0.0f);
    for (const auto& layer : frame->children()) {
        const std::string name = layer->attribute_string("name", "");
        if (name == "quantity" || name == "base -c") continue;
        const float left = layer->attribute_float("x", 0.0f), right = left + layer->attribute_float("w", 0.0f);
        EXPECT_TRUE(right <= count_left || left >= count_right)
            << "\"" << name << "\" (" << left << " to " << right << ") stands in the count's column (" << count_left
            << " to " << count_right << ")";
    }
}

// A new game, every level won and every offer played, every building of the
// offers standing: each game comes at least twice and reaches every board its
// file ships, in rising order.
TEST_F(CampaignStory, EveryMinigameIsOfferedUntilEveryBoardIsPlayed) {
    const Node games = parsed(file_text(sources() + "/xml/common/minigames.xml"));
    const std::map<std::string, std::string> files_of = {{"mahjong", "mahjong"}, {"memory", "memories"},
                                                         {"hog", "hogs"},         {"puzzle", "puzzles"},
                                                         {"differences", "differences"}};
    auto city = std::make_unique<City>(test::xml_document(file_text(sources() + "/xml/common/city.xml")));
    for (const auto& game : games->children()) test::place(*city, game->attribute_string("building", ""), 0);
    CityMinigameOffers::Progress progress;
    CityMinigameOffers offers;
    std::map<std::string, std::vector<int32_t>> played;
    uint32_t since = 0;
    const auto offer_made = [&] {
        const auto offer = CityMinigameOffers::choose(games, *city, progress);
        ASSERT_TRUE(offer);
        played[offer->name].push_back(offers.answer(progress, *offer, true, true).level);
        since = 0;
    };
    for (const BuiltLevel& level : campaign->levels) {
        for (const Action& a : actions_of(scenarios->child("level_in_" + level.name))) {
            if (a.element->name() != "start_minigame") continue;
            // The story's own offer: the game's first board.
            const std::string name = a.element->attribute_string("name", "puzzle");
            CityMinigameOffers::Offer first{name, "face5", 0, 0};
            played[name].push_back(offers.answer(progress, first, true, true).level);
            since = 0;
        }
        ++since;
        for (const Action& a : actions_of(scenarios->child("level_out_" + level.name))) {
            if (a.element->name() == "check_for_minigame" &&
                !CityMinigameOffers::offer_waits(a.element->attribute_bool("need_sync", false), since))
                offer_made();
        }
    }
    for (const auto& game : games->children()) {
        const std::string name = game->attribute_string("name", "");
        const Node boards = parsed(file_text(sources() + "/xml/common/" + files_of.at(name) + ".xml"));
        int32_t count = 0;
        for (const auto& child : boards->children()) count += child->name() != "groups";
        std::set<int32_t> reached;
        for (int32_t level : played[name]) reached.insert(level % count);
        EXPECT_GE(played[name].size(), 2u) << name;
        EXPECT_EQ(reached.size(), static_cast<size_t>(count)) << name;
    }
}

// Every form of every text of a dictionary source, by key.
std::map<std::string, std::vector<std::string>> dictionary_texts(const std::string& text) {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream lines(text);
    std::string key;
    int forms_left = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (forms_left > 0) {
            --forms_left;
            out[key].push_back(line);
        } else if (line.size() >= 3) {
            forms_left = line[0] == '-' ? 3 : line[0] == '<' ? 2 : 1;
            key = line.substr(1, line.size() - 2);
        }
    }
    return out;
}

// The texts of every page a level's stories show: before it, on its board,
// after a win (its chapter's end too) and after a loss.
std::map<std::string, std::vector<std::string>> page_texts_by_level(const Campaign& campaign, const Node& scenarios,
                                                                    const std::string& dictionary) {
    const auto texts = dictionary_texts(dictionary);
    std::map<std::string, std::vector<std::string>> out;
    for (const BuiltLevel& level : campaign.levels) {
        for (const char* kind : {"level_in_", "level_", "level_out_", "level_retry_"}) {
            for (const Action& a : actions_of(scenarios->child(kind + level.name))) {
                if (a.element->name() != "page") continue;
                const auto found = texts.find(a.element->attribute_string("resource", ""));
                if (found == texts.end()) continue;
                for (const std::string& form : found->second) out[level.name].push_back(form);
            }
        }
    }
    return out;
}

// A text's sentences with the names of levels and chapters and every number
// made alike, as the story tool fills them in.
std::vector<std::string> sentences_of(std::string text, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) text.replace(at, name.size(), "@");
    std::vector<std::string> out;
    std::string sentence;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (sentence.empty() || sentence.back() != '#') sentence += '#';
            continue;
        }
        if (sentence.empty() && c == ' ') continue;
        sentence += c;
        const bool ends = (c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || text[i + 1] == ' ');
        if (ends) out.push_back(sentence), sentence.clear();
    }
    if (!sentence.empty()) out.push_back(sentence);
    return out;
}

// Level and chapter names, the longest first, so that a name holding another is made alike whole.
std::vector<std::string> filled_names(const Campaign& campaign) {
    std::vector<std::string> names = campaign.chapter_titles;
    for (const BuiltLevel& level : campaign.levels) names.push_back(level.title);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

// The story reads as a story, not a rota: no sentence, hand-written or made,
// comes on two pages of the campaign, even with another level's name in it,
// nor one text on the pages of two levels.
TEST_F(CampaignStory, NoSentenceOfTheStoryComesOnTwoPages) {
    const auto texts = dictionary_texts(files.at("dictionaries/scenario.dictionary.txt"));
    const std::vector<std::string> names = filled_names(*campaign);
    std::map<std::string, std::set<std::string>> pages_of;
    for (const BuiltLevel& level : campaign->levels) {
        for (const char* kind : {"level_in_", "level_", "level_out_", "level_retry_"}) {
            for (const Action& a : actions_of(scenarios->child(kind + level.name))) {
                if (a.element->name() != "page") continue;
                const std::string key = a.element->attribute_string("resource", "");
                const auto found = texts.find(key);
                if (found == texts.end()) continue;
                for (const std::string& form : found->second)
                    for (const std::string& sentence : sentences_of(form, names))
                        pages_of[sentence].insert(kind + level.name + " (" + key + ")");
            }
        }
    }
    EXPECT_GT(pages_of.size(), 300u) << "the pages' texts are not read";
    for (const auto& [sentence, pages] : pages_of)
        EXPECT_EQ(pages.size(), 1u) << "\"" << sentence << "\" comes on " << pages.size() << " pages, first "
                                    << *pages.begin();
}

// A title is a name, not a thing on the board: "the red temple of “The red
// temple”" says the same words twice in one sentence.
TEST_F(CampaignStory, NoSentenceSaysALevelsTitleTwice) {
    const auto texts = dictionary_texts(files.at("dictionaries/scenario.dictionary.txt"));
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    size_t seen = 0;
    for (const BuiltLevel& level : campaign->levels) {
        std::string bare = lower(level.title);
        for (const char* article : {"the ", "a "})
            if (bare.rfind(article, 0) == 0) bare.erase(0, std::string(article).size());
        const std::string quoted = "\xE2\x80\x9C" + level.title + "\xE2\x80\x9D";
        for (const char* kind : {"level_in_", "level_", "level_out_", "level_retry_"}) {
            for (const Action& a : actions_of(scenarios->child(kind + level.name))) {
                if (a.element->name() != "page") continue;
                const auto found = texts.find(a.element->attribute_string("resource", ""));
                if (found == texts.end()) continue;
                for (const std::string& form : found->second) {
                    for (size_t at = form.find(quoted); at != std::string::npos; at = form.find(quoted, at + 1)) {
                        ++seen;
                        // The sentence holding the title, the title left out.
                        size_t from = form.find_last_of(".!?:", at);
                        from = from == std::string::npos ? 0 : from + 1;
                        const size_t to = std::min(form.find_first_of(".!?:", at + quoted.size()), form.size());
                        const std::string sentence = form.substr(from, to - from);
                        const std::string rest = lower(form.substr(from, at - from) +
                                                       form.substr(at + quoted.size(), to - at - quoted.size()));
                        EXPECT_EQ(rest.find(bare), std::string::npos) << kind << level.name << ": \"" << sentence << "\"";
                    }
                }
            }
        }
    }
    EXPECT_GT(seen, 200u) << "the levels' titles are not found in their pages";
}

// A gift's dialog shows the first bonus its command gives: a command of two
// bonuses hands the player one unseen.
TEST_F(CampaignStory, EveryGiftShowsAllItGives) {
    int gifts = 0;
    for (const auto& scenario : scenarios->children()) {
        std::vector<std::shared_ptr<kx::xml_parser::XMLNode>> open(scenario->children().begin(), scenario->children().end());
        while (!open.empty()) {
            const auto node = open.back();
            open.pop_back();
            open.insert(open.end(), node->children().begin(), node->children().end());
            if (node->name() != "gift_bonuses") continue;
            ++gifts;
            EXPECT_EQ(node->children().size(), 1u) << scenario->name() << " gives " << node->children().size()
                                                   << " bonuses in one dialog";
        }
    }
    EXPECT_GT(gifts, 0) << "no gift is given";
}

// The board's titles and goals call the run of cells that clears a chain, so
// every page of a level does too: a "group" on the first board reads as another thing.
TEST_F(CampaignStory, ThePagesOfTheBoardsCallWhatClearsAChain) {
    const auto pages = page_texts_by_level(*campaign, scenarios, files.at("dictionaries/scenario.dictionary.txt"));
    size_t chains = 0;
    for (const auto& [level, texts] : pages) {
        for (const std::string& text : texts) {
            chains += text.find("chain") != std::string::npos;
            for (const char* other : {" group ", " groups "})
                EXPECT_EQ(text.find(other), std::string::npos) << "level " << level << ": \"" << text << "\"";
        }
    }
    EXPECT_GT(chains, 3u) << "the pages' texts are not read";
}

// A page after a win that speaks of the reward says what it is: the level's
// gold and silver, with their coins' names, and the coins found on its board.
TEST_F(CampaignStory, ARewardsPageNamesTheLevelsPay) {
    const auto texts = dictionary_texts(files.at("dictionaries/scenario.dictionary.txt"));
    size_t named = 0;
    for (const BuiltLevel& level : campaign->levels) {
        for (const Action& a : actions_of(scenarios->child("level_out_" + level.name))) {
            if (a.element->name() != "page") continue;
            const auto found = texts.find(a.element->attribute_string("resource", ""));
            if (found == texts.end()) continue;
            const std::string& text = found->second.front();
            if (text.find("reward") == std::string::npos) continue;
            ++named;
            EXPECT_EQ(text.find("{reward}"), std::string::npos) << level.name << ": " << text;
            for (const auto& coin : {std::make_pair(level.gold, " gold"), std::make_pair(level.silver, " silver")}) {
                if (coin.first > 0) {
                    EXPECT_NE(text.find(std::to_string(coin.first) + coin.second), std::string::npos)
                        << level.name << ": " << text;
                }
            }
            // The result counted the coins found on the board into the reward.
            EXPECT_NE(text.find("coins you found"), std::string::npos) << level.name << ": " << text;
        }
    }
    EXPECT_GT(named, 0u) << "no page speaks of a reward";
}

// Each chapter's story happens somewhere: its opening and its end name the
// chapter's place, and so do pages of more of its levels.
TEST_F(CampaignStory, EveryChapterNamesItsPlaceOnItsOpeningItsEndAndOnTheWay) {
    const auto pages = page_texts_by_level(*campaign, scenarios, files.at("dictionaries/scenario.dictionary.txt"));
    const auto texts = dictionary_texts(files.at("dictionaries/scenario.dictionary.txt"));
    const auto names_place = [&](const std::string& scenario, const std::string& place) {
        for (const Action& a : actions_of(scenarios->child(scenario))) {
            if (a.element->name() != "page") continue;
            const auto found = texts.find(a.element->attribute_string("resource", ""));
            if (found != texts.end() && found->second.front().find(place) != std::string::npos) return true;
        }
        return false;
    };
    for (size_t c = 0; c < campaign->chapter_titles.size(); ++c) {
        const std::string& place = campaign->chapter_titles[c];
        std::vector<std::string> levels;
        for (const BuiltLevel& level : campaign->levels)
            if (level.chapter == static_cast<int32_t>(c + 1)) levels.push_back(level.name);
        ASSERT_FALSE(levels.empty());
        EXPECT_TRUE(names_place("level_in_" + levels.front(), place)) << place << ": its opening does not name it";
        EXPECT_TRUE(names_place("level_out_" + levels.back(), place)) << place << ": its end does not name it";
        size_t naming = 0;
        for (const std::string& level : levels) {
            const auto& shown = pages.count(level) ? pages.at(level) : std::vector<std::string>();
            naming += std::any_of(shown.begin(), shown.end(),
                                  [&](const std::string& t) { return t.find(place) != std::string::npos; });
        }
        EXPECT_GE(naming, 4u) << place << " is named on the pages of " << naming << " of its levels";
    }
}

// The game's last page, as the city runs the phases for a town holding these
// buildings: a phase is skipped at its first building the town lacks, and the
// game ends after the first page of a phase that runs to "complete_game".
std::string last_page_for(const Node& scenario, const std::map<std::string, std::vector<std::string>>& texts,
                          const std::set<std::string>& held) {
    for (const auto& phase : scenario->child("phases")->children()) {
        std::string page;
        bool skipped = false;
        std::function<bool(const Node&)> run = [&](const Node& e) {
            for (const auto& child : e->children()) {
                if (child->name() == "skip_if" && !held.count(child->attribute_string("building", ""))) return skipped = true, false;
                if (child->name() == "page") page = texts.at(child->attribute_string("resource", "")).front();
                if (child->name() == "complete_game") return true;
                if (run(child)) return true;
                if (skipped) return false;
            }
            return false;
        };
        if (run(phase)) return page;
    }
    return {};
}

// The end praises only the town the player built: a small town is not told it
// was made great, while a town with a palace, a market and a statue is.
TEST_F(CampaignStory, TheLastPageSaysOnlyWhatTheTownHolds) {
    const auto texts = dictionary_texts(files.at("dictionaries/scenario.dictionary.txt"));
    const Node last = scenarios->child("level_out_" + campaign->levels.back().name);
    const std::string small = last_page_for(last, texts, {"house", "well"});
    const std::string grand = last_page_for(last, texts, {"house", "well", "palace", "market", "statue"});
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(grand.empty());
    EXPECT_NE(small, grand);
    EXPECT_EQ(small.find("won for this town"), std::string::npos) << small;
    EXPECT_NE(grand.find("won for this town"), std::string::npos) << grand;
    EXPECT_EQ(last_page_for(last, texts, {"palace", "market"}), small);
    for (const Action& a : actions_of(last)) {
        if (a.element->name() != "page") continue;
        const std::string& text = texts.at(a.element->attribute_string("resource", "")).front();
        EXPECT_EQ(text.find("is finished"), std::string::npos) << text;
    }
}

// A rectangle of the 1024 x 768 design area.
struct PageBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool meets(const PageBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool holds(const PageBox& o, float slack) const {
        return o.left >= left - slack && o.top >= top - slack && o.right <= right + slack && o.bottom <= bottom + slack;
    }
    std::string text() const {
        std::ostringstream out;
        out << "[" << left << "," << top << " - " << right << "," << bottom << "]";
        return out.str();
    }
};

PageBox scene_box(const std::string& scene, const std::string& item) {
    const Node root = parsed(file_text(sources() + "/scenes/" + scene + ".xml"));
    for (const auto& entry : root->children()) {
        if (entry->attribute_string("name", "") != item) continue;
        const float x = entry->attribute_float("x", 0.0f), y = entry->attribute_float("y", 0.0f);
        return {x, y, x + entry->attribute_float("w", 0.0f), y + entry->attribute_float("h", 0.0f)};
    }
    ADD_FAILURE() << scene << " has no " << item;
    return {};
}

// An item of a page's scene where the page stands.
PageBox page_item(const Node& dialog, const std::string& item) {
    const PageBox box = scene_box(dialog->attribute_string("panel", dialog->attribute_bool("tutorial", false)
                                                                          ? "tutorial_panel"
                                                                          : "scenario_panel"),
                                  item);
    const float x = dialog->attribute_float("x", 0.0f), y = dialog->attribute_float("y", 0.0f);
    return {box.left + x, box.top + y, box.right + x, box.bottom + y};
}

// Every page a level's board shows, with its level.
std::vector<std::pair<const BuiltLevel*, Node>> board_pages(const Campaign& campaign, const Node& scenarios) {
    std::vector<std::pair<const BuiltLevel*, Node>> out;
    for (const BuiltLevel& level : campaign.levels)
        for (const Action& a : actions_of(scenarios->child("level_" + level.name)))
            if (a.element->name() == "show_dialog") out.emplace_back(&level, a.element);
    return out;
}

// The font a page's text is drawn with, from the built archive; empty when it is not there.
std::shared_ptr<render_system::TrueTypeFont> shipped_font(const std::string& face, int32_t size) {
    static std::map<std::pair<std::string, int32_t>, std::shared_ptr<render_system::TrueTypeFont>> fonts;
    auto& font = fonts[{face, size}];
    if (font) return font;
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    const std::string name = render_system::BaseFontsManager::font_file_name(face, size, render_system::kFontStyleRegular, false);
    const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/common/fonts/" + name));
    if (!stream) return nullptr;
    auto read = std::make_shared<render_system::TrueTypeFont>();
    resource_manager::BinaryReader reader(*stream);
    read->read_binary(reader);
    if (read->readable()) font = read;
    return font;
}

// Each text of every page on a board, laid out with the shipped font as the
// page lays it out, keeps its letters in its own box and in the page's text
// area, off the page's other texts: a level's name that wraps runs into the
// lines under it.
TEST_F(CampaignStory, EveryBoardPagesTextsStayInTheirBoxesApart) {
    const Node layouts = parsed(files.at("xml/en/scenario_rtd.xml"));
    const auto texts = dictionary_texts(files.at("dictionaries/scenario.dictionary.txt"));
    const auto entry_of = [&](const std::string& name) -> Node {
        for (const auto& entry : layouts->children())
            if (entry->attribute_string("name", "") == name) return entry;
        return nullptr;
    };
    size_t laid = 0;
    for (const auto& [level, dialog] : board_pages(*campaign, scenarios)) {
        const PageBox base = page_item(dialog, "base");
        for (const auto& page : dialog->children()) {
            const std::string key = page->attribute_string("resource", "");
            const Node entry = entry_of(key) ? entry_of(key) : entry_of("default");
            ASSERT_NE(entry, nullptr) << key;
            struct Laid {
                std::string words;
                std::vector<PageBox> glyphs;
            };
            std::vector<Laid> lines;
            for (const auto& line : entry->children()) {
                const std::string resource = line->attribute_string("resource", key);
                const auto found = texts.find(resource);
                if (found == texts.end() || found->second.empty()) continue;
                const auto font = shipped_font(line->attribute_string("font", "Lithos Pro"), line->attribute_int("size", 16));
                ASSERT_NE(font, nullptr) << resource << ": its font is not in the archive";
                const float x = base.left + line->attribute_float("x", 0.0f), y = base.top + line->attribute_float("y", 0.0f);
                const PageBox own{x, y, x + line->attribute_float("w", base.right - base.left),
                                  y + line->attribute_float("h", base.bottom - base.top)};
                Laid laid_out{found->second.front(), {}};
                user_interface::lay_out_glyphs(
                    *font, system_tools::from_utf8(laid_out.words), {own.right - own.left, own.bottom - own.top},
                    rich_text_alignment(line->attribute_string("va", ""), line->attribute_string("ha", "")), true,
                    // Across, a glyph takes its advance (its cell keeps room for ink beyond);
                    // down, its line.
                    [&](const render_system::GlyphRecord& g, float left, float bottom) {
                        laid_out.glyphs.push_back({x + left, y + bottom - g.height, x + left + g.advance, y + bottom});
                    });
                PageBox spread = laid_out.glyphs.empty() ? own : laid_out.glyphs.front();
                for (const PageBox& g : laid_out.glyphs)
                    spread = {std::min(spread.left, g.left), std::min(spread.top, g.top), std::max(spread.right, g.right),
                              std::max(spread.bottom, g.bottom)};
                // The pen stands on whole pixels.
                EXPECT_TRUE(own.holds(spread, 1.0f))
                    << level->name << ": \"" << laid_out.words << "\" spills out of its box " << own.text() << ": " << spread.text();
                EXPECT_TRUE(base.holds(spread, 1.0f)) << level->name << ": \"" << laid_out.words
                                                      << "\" leaves the page's text area " << base.text() << ": " << spread.text();
                lines.push_back(std::move(laid_out));
                ++laid;
            }
            for (size_t i = 0; i < lines.size(); ++i)
                for (size_t j = i + 1; j < lines.size(); ++j) {
                    bool crossed = false;
                    for (const PageBox& a : lines[i].glyphs)
                        for (const PageBox& b : lines[j].glyphs)
                            crossed = crossed || (std::min(a.right, b.right) - std::max(a.left, b.left) > 1.0f &&
                                                  std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 1.0f);
                    EXPECT_FALSE(crossed) << level->name << ": \"" << lines[i].words << "\" and \"" << lines[j].words << "\" cross";
                }
        }
    }
    EXPECT_GT(laid, 40u);
}

// A page on a board leaves the goals' plates in view: they tell what the page's
// element is for, and the list stands at the top left where the narrow page goes.
TEST_F(CampaignStory, EveryBoardPageLeavesTheGoalsInView) {
    const PageBox plate = scene_box("goal_frame", "frame");
    const mathematics::Vector2f at = BaseCellsLevelScreen::goals_list_position();
    size_t pages = 0;
    for (const auto& [level, dialog] : board_pages(*campaign, scenarios)) {
        size_t rows = 0;
        for (const std::string& line : setup_of(*level).goal_lines) rows += !line.empty() && line[0] != ' ';
        rows = std::min(rows, base_game::BaseGoalsListControl::kActiveLimit);
        const PageBox goals{at.x, at.y, at.x + plate.right - plate.left, at.y + (plate.bottom - plate.top) * float(rows)};
        const PageBox frame = page_item(dialog, "frame");
        EXPECT_FALSE(frame.meets(goals)) << level->name << ": the page " << frame.text() << " covers the " << rows
                                         << " goals' plates " << goals.text();
        ++pages;
    }
    EXPECT_GT(pages, 20u);
}

// A board's page stands off the cells its step talks about and off the
// board's Menu button: the level's new elements and the cells its phase, or
// the phase after it (a greeting before the first move), lets the player
// click. A tutorial page lies over the board only where neither narrow page
// finds room left of it, under the goals and above Menu.
TEST_F(CampaignStory, EveryBoardPageStandsOffTheCellsItTalksAbout) {
    const PageBox plate = scene_box("goal_frame", "frame");
    const PageBox side = scene_box("tutorial_panel_side", "frame");
    const PageBox short_side = scene_box("tutorial_panel_side_short", "frame");
    const PageBox menu = scene_box("level", "main_menu -n");
    const float goals_top = BaseCellsLevelScreen::goals_list_position().y;
    const float gap = 8.0f; // under the goals and above the menu button
    const auto cell_box = [](int32_t x, int32_t y) {
        const auto c = BaseCellsLevelScreen::cell_position(x, y);
        return PageBox{c.x - 26.0f, c.y - 23.0f, c.x + 26.0f, c.y + 23.0f};
    };
    using Cells = std::set<std::pair<int32_t, int32_t>>;
    size_t pages = 0;
    for (const BuiltLevel& level : campaign->levels) {
        const Node scenario = scenarios->child("level_" + level.name);
        if (!scenario) continue;
        std::vector<std::string> phases;
        std::map<std::string, Cells> named;
        for (const Action& a : actions_of(scenario)) {
            if (phases.empty() || phases.back() != a.phase) phases.push_back(a.phase);
            int32_t x = 0, y = 0;
            if (a.element->name() == "enable_cell")
                named[a.phase].emplace(a.element->attribute_int("x", 0), a.element->attribute_int("y", 0));
            if (a.element->name() == "add_event" &&
                std::sscanf(a.element->attribute_string("name", "").c_str(), "cell_apply_%d_%d", &x, &y) == 2)
                named[a.phase].emplace(x, y);
        }
        Cells elements;
        for (const std::string& e : level.introduces)
            for (const auto& cell : element_cells(level, e)) elements.insert(cell);
        size_t rows = 0;
        for (const std::string& line : setup_of(level).goal_lines) rows += !line.empty() && line[0] != ' ';
        rows = std::min(rows, base_game::BaseGoalsListControl::kActiveLimit);
        const float side_top = std::max(side.top, goals_top + (plate.bottom - plate.top) * float(rows) + gap);
        const float side_height = std::min(side.bottom - side.top, short_side.bottom - short_side.top);
        const bool side_fits = side_top + side_height <= menu.top - gap;
        for (const Action& a : actions_of(scenario)) {
            if (a.element->name() != "show_dialog") continue;
            ++pages;
            const PageBox frame = page_item(a.element, "frame");
            Cells talked = elements;
            const auto phase = std::find(phases.begin(), phases.end(), a.phase);
            for (auto p = phase; p != phases.end() && p <= phase + 1; ++p) talked.insert(named[*p].begin(), named[*p].end());
            for (const auto& [x, y] : talked)
                EXPECT_FALSE(frame.meets(cell_box(x, y)))
                    << level.name << ": the page " << frame.text() << " in " << a.phase << " covers the cell " << x << "," << y;
            EXPECT_FALSE(frame.meets(menu)) << level.name << ": the page " << frame.text() << " in " << a.phase
                                            << " covers the menu button " << menu.text();
            if (!a.element->attribute_bool("tutorial", false) || !side_fits) continue;
            size_t covered = 0;
            for (int32_t y = 0; y < 13; ++y)
                for (int32_t x = 0; x < 13; ++x)
                    covered += level.board.cells[static_cast<size_t>(x + 13 * y)].type != cell_type::no_cell &&
                               frame.meets(cell_box(x, y));
            EXPECT_EQ(covered, 0u) << level.name << ": the page " << frame.text() << " in " << a.phase
                                   << " lies over the board though the narrow page fits left of it";
        }
    }
    EXPECT_GT(pages, 20u);
}

// A copy of the sources the story is made from, to change.
struct StorySources : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("story_sources_" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* sub : {"levels", "story", "xml", "scenes", "dictionaries"})
            std::filesystem::copy(sources() + "/" + sub, folder / sub, std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void edit(const std::string& path, const std::string& from, const std::string& to) {
        std::string text = file_text((folder / path).string());
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream((folder / path).string(), std::ios::binary | std::ios::trunc) << text;
    }
    Node scenarios() { return parsed(campaign_story_files(folder.string()).at("xml/common/scenario.xml"))->child("scenarios"); }
};

// A quest given to a level later gets its page beside the quest button.
TEST_F(StorySources, AQuestAddedToALevelGetsItsPageAtTheQuestButton) {
    edit("levels/chapter_03.txt", "level 3_5\n", "level 3_5\n  quest 40 120\n  quest_item paint 1\n");
    const Node in = scenarios()->child("level_in_3_5");
    ASSERT_NE(in, nullptr);
    const Node quest = in->child("phases")->child("quest");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->child("show_dialog")->attribute_string("pointer", ""), "arrow_right");
    EXPECT_EQ(scenarios()->child("level_in_3_6")->child("phases")->child("quest"), nullptr);
}

TEST_F(StorySources, StepsOfTheRecipeJoinTheirLevelsStory) {
    edit("story/campaign.txt", "after 2_1", "before 4_2 start_minigame name=memory\nafter 4_2 check_for_resources\nafter 2_1");
    const Node in = scenarios()->child("level_in_4_2")->child("phases");
    ASSERT_NE(in->child("before_0"), nullptr);
    EXPECT_EQ(in->children().front()->child("start_minigame")->attribute_string("name", ""), "memory");
    const auto out = scenarios()->child("level_out_4_2")->child("phases")->children();
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0]->name(), "reward");
    EXPECT_NE(out[1]->child("check_for_resources"), nullptr);
}

// A line that starts with a speaker's name is said with that speaker's face,
// without the name; a building asked for gets its phase and a page pointing at
// Build, before the level's own page.
TEST_F(StorySources, SpeakersAndBuildingsAskedForMakeTheirPages) {
    edit("story/campaign.txt", "after 2_1", "build 3_5 well Rudo: Put up a well.\nafter 2_1");
    const Node built = scenarios();
    const auto phases = built->child("level_in_3_5")->child("phases")->children();
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases[0]->name(), "welcome");
    // Last: the player may open the build menu, and a page after it would cover it.
    EXPECT_EQ(phases.back()->name(), "build_well");
    const Node build = phases.back()->child("show_dialog");
    // Pressing Build, as the page asks, ends it as its Close does.
    const Node awaited = phases.back()->child("add_event");
    ASSERT_TRUE(awaited) << "the build page stays over the menu Build opens";
    EXPECT_EQ(awaited->attribute_string("name", ""), "on_build_button");
    EXPECT_EQ(build->attribute_string("face", ""), "face2");
    EXPECT_EQ(build->attribute_string("pointer", ""), "arrow_down");
    const Node button = parsed(file_text(sources() + "/scenes/city_buttons.xml"));
    for (const auto& item : button->children()) {
        if (item->attribute_string("name", "") != "build -n") continue;
        const float px = build->attribute_float("px", 0.0f);
        EXPECT_GT(px, item->attribute_float("x", 0.0f));
        EXPECT_LT(px, item->attribute_float("x", 0.0f) + item->attribute_float("w", 0.0f));
    }
    const std::string texts = campaign_story_files(folder.string()).at("dictionaries/scenario.dictionary.txt");
    EXPECT_NE(texts.find("[story_build_3_5]\nPut up a well.\n"), std::string::npos);
    // A line without a known speaker stays Granny Ilse's, whole.
    EXPECT_EQ(built->child("level_retry_3_5")->child("phases")->child("again")->child("show_dialog")->attribute_string("face", ""),
              "granny");
}

// A level given more goals than leave the narrow page its place keeps its
// board's pages off their plates and off Menu: under three goals the bonus's
// page is the shorter narrow one, under four the wide one.
TEST_F(StorySources, ALongGoalsListSendsTheBoardPagesOffIt) {
    const auto page = [this] {
        return scenarios()->child("level_1_3")->child("phases")->child("bonus_destroy_stones")->child("show_dialog");
    };
    edit("levels/chapter_01.txt", "  goals stones, blue 6\n", "  goals stones, blue 6, red 8\n");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->attribute_string("panel", ""), "tutorial_panel_side_short");
    edit("levels/chapter_01.txt", "red 8\n", "red 8, green 8\n");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->attribute_string("panel", ""), "");
    EXPECT_EQ(page()->attribute_string("y", ""), "");
}

// A wrong recipe or a name the hand-written story holds stops the build, naming it.
TEST_F(StorySources, FaultsOfTheRecipeNameTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"after 2_1 unlock_collection collection=chapter_3", "after 12_1 check_for_resources"},
        {"after 2_1 unlock_collection collection=chapter_3", "after 2_1 unlock_collection chapter_3"},
        {"chapter_out 10 ", "chapter_out 11 "},
        {"game_end Brandt:", "finale Brandt:"},
        {"game_end_town palace", "game_end_town castle"},
        {"game_end_town palace market statue |", "game_end_town palace market statue"},
        {"bonus 1_2 big_explosion", "bonus 1_2 huge_explosion"},
        {"bonus 1_2 big_explosion The big explosion |", "bonus 1_2 big_explosion The big explosion"},
        {"bonus 1_2 big_explosion", "bonus 1_1 big_explosion"}, // its board's story is written by hand
        {"after 2_1", "build 3_5 castle Build a castle.\nafter 2_1"},
        {"after 2_1", "build 1_5 well Build a well.\nafter 2_1"}, // written by hand
        {"after 2_1", "build 3_5 well\nafter 2_1"},
        {"chapter 3\n", "chapter 11\n"},
        {"speaker Rudo face2", "speaker Rudo"},
        {"level 3_2\n", "level 13_2\n"},
        {"level 3_2\n", "level 3_2\nlevel_out A second line of its own.\n"},
    };
    for (const auto& c : cases) {
        SetUp();
        edit("story/campaign.txt", c.first, c.second);
        try {
            campaign_story_files(folder.string());
            ADD_FAILURE() << c.second << " was taken";
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find("campaign.txt:"), std::string::npos) << e.what();
        }
    }
    SetUp();
    edit("dictionaries/scenario.dictionary.txt", "[city_1_8_upgrade]", "[story_out_3_3]\nTaken.\n[city_1_8_upgrade]");
    EXPECT_THROW(campaign_story_files(folder.string()), RecipeError);
}

} // namespace story_test
} // namespace cells_game
} // namespace kx
