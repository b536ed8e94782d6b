/*
 * Tests the map and cabinet screens together with the rules they rest on. The first tests call
 * plain functions for scrolling, dates, file names and random faces without a window. The fixture
 * then builds small scenes with known coordinates, shows a screen, and drives it by cursor
 * messages or by direct clicks, reading the outcome from the layers, the hero, the saved files or
 * the name of the top screen. A screen change involves a loader thread, so a test must run it to
 * its end before looking at the new screen. The closing tests read art and scene sources and check
 * their geometry.
 */
#include "../game_flow/support/ScreenFlowFixtures.h"

#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/CabinetScreen.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/menus/MapScreen.h"
#include "cells_game/menus/cabinet_rules.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <filesystem>
#include <fstream>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

// ---- window-free rules

TEST(ScrollGround, ClampsToTheViewportAndCarriesTheFraction) {
    // The map is twice the screen in both directions, so its position may run from 0 to -1024
    // across and from 0 to -768 down.
    const Vector2f map(2048, 1536), screen(1024, 768), origin(0, 0);
    struct Case {
        Vector2f position, delta, rest;
        Vector2f whole, left;
    };
    // The whole part is the new position, not a step. A rest of -0.8 and a move of -0.4 make -1.2:
    // the map goes to -1 and -0.2 is carried on. Without the carry a slow drag would never move
    // the map. At the far end -1000 - 100 is held at -1024 and no rest remains.
    const Case cases[] = {
        {{0, 0}, {25, 10}, {0, 0}, {0, 0}, {0, 0}},                // right and down at the start: no move
        {{0, 0}, {-0.4f, 0}, {0, 0}, {0, 0}, {-0.4f, 0}},
        {{0, 0}, {-0.4f, 0}, {-0.4f, 0}, {0, 0}, {-0.8f, 0}},
        {{0, 0}, {-0.4f, 0}, {-0.8f, 0}, {-1, 0}, {-0.2f, 0}},
        {{-1000, -700}, {-100, -100}, {0, 0}, {-1024, -768}, {0, 0}}, // the far clamp
        {{-10, -10}, {30, 30}, {0.5f, 0.5f}, {0, 0}, {0, 0}},          // the near clamp drops the rest
    };
    for (const Case& c : cases) {
        const GroundMove move = scroll_ground_move(c.position, map, c.delta, c.rest, origin, screen);
        EXPECT_EQ(move.whole.x, c.whole.x);
        EXPECT_EQ(move.whole.y, c.whole.y);
        EXPECT_NEAR(move.rest.x, c.left.x, 1e-5);
        EXPECT_NEAR(move.rest.y, c.left.y, 1e-5);
    }
}

TEST(ScrollGround, ANarrowMapStaysAtTheEdgeOnEveryMove) {
    // The map is 224 px narrower than the screen, so there is no room to scroll sideways and x
    // must stay 0 in both directions. The height still scrolls freely: -10 - 3 = -13.
    const Vector2f map(800, 1536), screen(1024, 768), origin(0, 0);
    for (float dx : {-50.0f, -1.0f, 1.0f, 50.0f}) {
        const GroundMove move = scroll_ground_move(Vector2f(0, -10), map, Vector2f(dx, -3), Vector2f(), origin, screen);
        EXPECT_EQ(move.whole.x, 0.0f) << dx;
        EXPECT_EQ(move.whole.y, -13.0f);
    }
}

TEST(CabinetRowDate, TodayAndStoredDates) {
    // Wraps each key in angle brackets, so the expected texts show which parts went through
    // translation and which were written as they are.
    auto translate = [](const std::string& key) { return L"<" + std::wstring(key.begin(), key.end()) + L">"; };
    xml_parser::XMLNode dated("game_data");
    dated.add_attribute_unsigned("year", 2011);
    dated.add_attribute_unsigned("month", 3);
    dated.add_attribute_unsigned("day", 5);
    const xml_parser::XMLNode bare("game_data");
    // Row 0 is today's city and ignores the date stored in its node.
    EXPECT_EQ(cabinet_row_date(&dated, 0, translate), L"<cabinet_today>");
    EXPECT_EQ(cabinet_row_date(&dated, 2, translate), L"[5 <cabinet_mon_3> 2011]");
    // Missing attributes count as zero, which gives a month key ending in 0 and not a failure.
    EXPECT_EQ(cabinet_row_date(&bare, 1, translate), L"[0 <cabinet_mon_0> 0]");
}

TEST(SnapshotNames, OnlyPlainFileNamesPass) {
    // Dots and hyphens are fine inside a name, but a lone dot, a double dot, separators, a colon
    // and a space are refused, as is an empty name.
    for (const char* good : {"profile_1_0.xml", "a-b.c", "x"}) EXPECT_TRUE(is_safe_snapshot_name(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "a b"}) {
        EXPECT_FALSE(is_safe_snapshot_name(bad)) << bad;
    }
}

TEST(EditorRandomFace, DrawsMouthNoseEyesOncePerPartWithVariants) {
    system_tools::seed_random(77);
    // Records the raw numbers that follow this seed. Seeding again with 77 replays them, so each
    // part can be compared with its own draw modulo its count, which also fixes the order of
    // mouth, nose and eyes.
    const int a = system_tools::random_int(), b = system_tools::random_int(), c = system_tools::random_int();
    const int after = system_tools::random_int();
    FaceCounts counts;
    counts.mouth = 7;
    counts.nose = 5;
    counts.eyes = 3;
    system_tools::seed_random(77);
    FaceIndices face = random_face_mouth_first(counts);
    EXPECT_EQ(face.mouth, static_cast<uint32_t>(a) % 7);
    EXPECT_EQ(face.nose, static_cast<uint32_t>(b) % 5);
    EXPECT_EQ(face.eyes, static_cast<uint32_t>(c) % 3);

    // One variant leaves no choice, yet a number is still drawn for it: the next one after the
    // face is the fourth of the sequence.
    counts = FaceCounts{1, 1, 1};
    system_tools::seed_random(77);
    face = random_face_mouth_first(counts);
    EXPECT_EQ(face.mouth + face.nose + face.eyes, 0u);
    EXPECT_EQ(system_tools::random_int(), after) << "three draws";

    // With no variants nothing may be drawn, and no remainder by zero taken, so the next number is
    // still the first of the sequence.
    counts = FaceCounts{};
    system_tools::seed_random(77);
    face = random_face_mouth_first(counts);
    EXPECT_EQ(face.mouth + face.nose + face.eyes, 0u);
    EXPECT_EQ(system_tools::random_int(), a) << "no draw without variants";
}

// ---- screens

class MapAndCabinet : public test_support::MenuFlowFixture {
protected:
    void SetUp() override {
        MenuFlowFixture::SetUp();
        // The tooltip fades in over 0.2 s in even steps, so a hover of 0.1 s catches it part of
        // the way.
        put_animation("tooltip_control", test_support::fade_animation_bytes(
            "control", {{0.0f, 0.0f}, {0.05f, 0.25f}, {0.1f, 0.5f}, {0.15f, 0.75f}, {0.2f, 1.0f}}));
        // The panels need 0.3 s to fade; tests that check the final alpha run 0.4 s to be past it.
        put_animation("personalize_panel", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.3f, 1.0f}}));
        put_animation("button_panel", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.2f, 1.0f}},
                                                                         {{"default_end", 0.2f}}));
        // The ground is 2048 by 1536, larger than the screen, so it can be dragged. boat1 and
        // ramses come with a tooltip layer while ankh has none, which lets one scene cover both
        // kinds of place.
        put_scene("tarvo_interactive_map_done",
                  {{"ground_picture", 0, 0, 2048, 1536}, {"boat1 -n", 300, 300, 60, 60}, {"boat1 -o", 280, 250, 100, 30},
                   {"ramses -n", 500, 300, 60, 60}, {"ramses -o", 480, 250, 100, 30}, {"ankh -n", 700, 300, 60, 60}},
                  2048, 1536);
        put_scene("map_buttons", {{"close -p", 880, 700, 124, 52}, {"close -n", 886, 706, 112, 40}});
        std::vector<test_support::Layer> cabinet;
        for (const char* b : {"back", "login", "edit_face", "cities", "extra", "map", "lines", "removeem",
                              "lines_hiscores", "removeem_hiscores"}) {
            // Buttons are stacked 50 px apart in list order. The fourth, "cities", lands at 10 +
            // 50 * 3 = 160, and the held picture below has to use the same place.
            cabinet.push_back({std::string(b) + " -n", 10, 10 + 50 * static_cast<int>(cabinet.size()), 100, 40});
        }
        // Drawn over "cities -n" (at 10, 160) while the list is open.
        cabinet.push_back({"cities_open", 10, 160, 100, 40, true});
        cabinet.push_back({"login -p", 0, 0, 200, 60});
        cabinet.push_back({"extra -p", 0, 400, 200, 60});
        put_scene("cabinet", cabinet);
        put_scene("cities", {{"frame", 340, 40, 480, 430}}, 1024, 560);
        put_scene("cities_item", {{"rollover", 0, 0, 440, 40}, {"city_name -p", 10, 0, 250, 40}, {"date -p", 270, 0, 160, 40}},
                  440, 40);
        std::vector<test_support::Layer> editor = {{"custom_male", 0, 0, 200, 300, true},
                                                   {"custom_male_face", 40, 20, 100, 100, true},
                                                   {"custom_female", 0, 0, 200, 300, true},
                                                   {"custom_female_face", 40, 20, 100, 100, true}};
        for (const char* b : {"custom_done", "custom_random", "custom_reset", "custom_eyes_left", "custom_eyes_right",
                              "custom_nose_left", "custom_nose_right", "custom_mouth_left", "custom_mouth_right"}) {
            // The four picture layers are already in the list, so the first button stands at 10 +
            // 40 * 4 = 170 and none of them overlap.
            editor.push_back({std::string(b) + " -n", 300, 10 + 40 * static_cast<int>(editor.size()), 30, 30});
        }
        put_scene("edit_face", editor);
        put_scene("best_scores", {{"entries -p", 240, 160, 540, 400}, {"close -n", 470, 600, 80, 30}});
        put_scene("best_scores_row", {{"rank -p", 0, 0, 60, 40}, {"name -p", 60, 0, 300, 40}, {"score -p", 360, 0, 140, 40}},
                  500, 40);
        // Fixes the clock so that dates in rows can be compared as text. Years count from 1900 and
        // months from 0, so this is day 5 of month 3 in 2011.
        game->local_time = [] {
            std::tm t{};
            t.tm_year = 111;
            t.tm_mon = 2;
            t.tm_mday = 5;
            return t;
        };
        // The account id leads the names of stored files here: snapshots become p_0, p_1 and so
        // on, and scores are read from p.local_hiscores.
        game->hero()->account_id = "p";
        game->hero()->name = L"Ada";
    }

    std::shared_ptr<MapScreen> show_map() {
        auto map = std::make_shared<MapScreen>(game.get());
        screens->switch_screen(map);
        run(0.6f);
        return map;
    }
    std::shared_ptr<CabinetScreen> show_cabinet() {
        auto cabinet = std::make_shared<CabinetScreen>(game.get());
        screens->switch_screen(cabinet);
        run(0.6f);
        return cabinet;
    }
    // Runs the screen change to its end (the loader thread runs in real time).
    void finish_change() {
        // The loader works in real time, so simulated updates alone would not let it finish; the
        // sleep gives it that time. The limit of 1000 rounds, at least 5 s, keeps a stuck change
        // from hanging the test run.
        for (int i = 0; i < 1000 && game->change_in_progress(); ++i) {
            screens->update(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run(0.6f);
    }
    // Sends the message through the screen stack, so position, overlap and enabled state decide
    // who receives it. A direct click() on a control involves no cursor position.
    void cursor(int32_t kind, int x, int y) { screens->dispatch_cursor_message(user_interface::Message::at(kind, x, y), user_interface::kHit); }
    // The layer must exist, as the result of the search is used without a check.
    float alpha(const base_game::LayeredControls& layers, const std::string& name) {
        return layers.find(name)->colour().a;
    }
    // Reads the city name for layer 0 and the date for any other number. The question mark stands
    // for a row without that text and matches none of the expected labels.
    static std::wstring label(const base_game::AnimatedControl& row, size_t layer) {
        for (const auto& child : row.children()) {
            if (child->name() != (layer == 0 ? "city_name -p" : "date -p")) continue;
            for (const auto& text : child->children()) {
                if (auto t = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(text)) return t->text();
            }
        }
        return L"?";
    }
};

TEST_F(MapAndCabinet, MapPlacesShowTheirTooltipsAndArtefactsOpenTheirDescription) {
    // A completed city makes all artefact places appear; at the start of a first game ramses would
    // still be hidden.
    game->progress().completed_cities.push_back("p_0");
    auto map = show_map();
    const auto& layers = *map->map_layers();
    EXPECT_EQ(alpha(layers, "boat1 -o"), 0.0f);
    // The tooltip is visible but fully transparent: its alpha, not its visibility, shows it on
    // hover.
    EXPECT_TRUE(layers.find("boat1 -o")->is_visible());
    // The middle of boat1, which covers 300 to 360 both ways. The later move to 100, 100 is clear
    // of all places.
    cursor(user_interface::kCursorMove, 330, 330);
    run(0.1f);
    const float half = alpha(layers, "boat1 -o");
    EXPECT_GT(half, 0.0f);
    cursor(user_interface::kCursorMove, 100, 100);
    screens->update(0.05f);
    // Leaving has to reverse the fade from where it stands. With half at 0.5, a fade restarted
    // from full would still be at 0.75 after 0.05 s, above the 0.7 allowed here.
    EXPECT_LT(alpha(layers, "boat1 -o"), half + 0.2f);
    run(0.4f);
    EXPECT_EQ(alpha(layers, "boat1 -o"), 0.0f) << "played back from where it had got to";

    // boat1 has no click; ramses opens artefact 7; ankh without tooltip gets no hover action.
    layers.find("boat1 -n")->click();
    // A place without an artefact may be clicked with no screen change as a result.
    EXPECT_FALSE(game->change_in_progress());
    layers.find("ramses -n")->click();
    EXPECT_TRUE(game->change_in_progress());
    finish_change();
    EXPECT_EQ(top_name(), "ArtefactDescriptionDialog");
    auto ankh = layers.find("ankh -n");
    EXPECT_TRUE(ankh->is_enabled());
    EXPECT_FALSE(ankh->cursor_enter_callback);
    EXPECT_EQ(ankh->animation_instance, nullptr);
    // A control that has no animation: both helpers have to return without touching one.
    base_game::AnimatedControl bare(nullptr, "bare");
    play_animation_forward(bare);
    play_animation_backward(bare);
}

// The count is the chapter number less one, held between 0 and 10, so chapter 0 does not give -1
// and chapter 40 does not exceed the ten artefacts. A completed game gives all ten, even back in
// chapter 1.
TEST(ArtefactsEarned, OnePerEndedChapterAndAllOnceAGameWasCompleted) {
    EXPECT_EQ(artefacts_earned(1, false), 0);
    EXPECT_EQ(artefacts_earned(4, false), 3);
    EXPECT_EQ(artefacts_earned(10, false), 9);
    EXPECT_EQ(artefacts_earned(1, true), 10);
    EXPECT_EQ(artefacts_earned(0, false), 0);
    EXPECT_EQ(artefacts_earned(40, false), 10);
}

TEST_F(MapAndCabinet, TheMapShowsOnlyTheArtefactsOfEndedChapters) {
    game->levels_manager()->set_current_index(2); // 2_1: the first chapter has ended
    auto map = show_map();
    const auto& layers = *map->map_layers();
    EXPECT_TRUE(layers.find("ankh -n")->is_visible());
    EXPECT_TRUE(layers.find("ankh -n")->is_enabled());
    EXPECT_FALSE(layers.find("ramses -n")->is_visible()) << "the eighth artefact waits for the eighth chapter's end";
    EXPECT_FALSE(layers.find("ramses -o")->is_visible());
    // The click is called directly on the hidden place, so being out of the cursor's reach is not
    // what keeps the description shut.
    layers.find("ramses -n")->click();
    EXPECT_FALSE(game->change_in_progress());
    EXPECT_TRUE(layers.find("boat1 -n")->is_enabled()) << "the other places are always there";
}

TEST_F(MapAndCabinet, DraggingMovesTheMapButNotCloseAndALongDragOpensNothing) {
    auto map = show_map();
    auto close = map->button_layers()->find("close -p");
    const Vector2f close_before = control_position(*close);
    // A drag that starts and ends on ramses, the map moving under the cursor.
    events.clear();
    cursor(user_interface::kCursorMove, 530, 330);
    cursor(user_interface::kLeftButtonDown, 530, 330);
    // Three moves of 100 px to the left, with ramses pressed all the while, take the ground from 0
    // to -300. The close button belongs to another set of layers and must not follow.
    for (int i = 1; i <= 3; ++i) cursor(user_interface::kCursorMove, 530 - 100 * i, 330);
    EXPECT_EQ(control_position(*map->ground()).x, -300.0f);
    EXPECT_TRUE(map->moved_far());
    EXPECT_EQ(control_position(*close).x, close_before.x);
    // ramses has moved along from 500 to 200, so a release at 230 falls on it again. The press and
    // release would count as a click if the distance dragged did not rule it out.
    cursor(user_interface::kLeftButtonUp, 230, 330);
    EXPECT_FALSE(game->change_in_progress());
    run(0.2f);
    // The mark outlasts the release, since the click is decided there, and has gone once a few
    // updates have run; otherwise the next honest click would be refused too.
    EXPECT_FALSE(map->moved_far());
    // A short press and release on it is a click.
    map->on_drag_start(Vector2f(230, 330));
    // Two pixels from the press are too few to make a drag, though the ground still follows, from
    // -300 to -298.
    map->on_drag(Vector2f(232, 331), Vector2f(2, 1));
    EXPECT_FALSE(map->moved_far());
    EXPECT_EQ(control_position(*map->ground()).x, -298.0f);
    map->on_artefact(7);
    EXPECT_TRUE(game->change_in_progress());
    finish_change();
    EXPECT_EQ(top_name(), "ArtefactDescriptionDialog");
    // Now the cursor is 70 px from the press at 230, which is far enough: the same call that
    // opened the description above does nothing.
    map->on_drag(Vector2f(300, 330), Vector2f(68, 0));
    map->on_artefact(7);
    EXPECT_FALSE(game->change_in_progress());
}

TEST_F(MapAndCabinet, CabinetWithoutSnapshotsShowsTodaysRowOnly) {
    auto cabinet = show_cabinet();
    ASSERT_EQ(cabinet->rows().size(), 1u);
    // No dictionary text is loaded here, so labels show their keys with the hero's name filled in.
    EXPECT_EQ(label(*cabinet->rows()[0], 0), L"cabinet_city [Ada]");
    EXPECT_EQ(label(*cabinet->rows()[0], 1), L"cabinet_today");
    // Today's row holds the live city, whose node is named differently from the stored snapshots'
    // "game_data".
    EXPECT_EQ(cabinet->city_snapshots()[0]->name(), "city");
    EXPECT_FALSE(is_button_visible(*cabinet->layers(), "login"));
    EXPECT_FALSE(is_button_visible(*cabinet->layers(), "extra"));
    EXPECT_TRUE(is_button_enabled(*cabinet->layers(), "map")) << "no panel: stays usable";
}

TEST_F(MapAndCabinet, StoredSnapshotsGiveDatedRowsAndUnsafeOrMissingOnesNone) {
    // Three saves add p_0, p_1 and p_2 to the list of completed cities, and the steps after that
    // spoil the list in two ways: one file disappears and one name points outside the folder.
    for (int i = 0; i < 3; ++i) game->save_snapshot();
    ASSERT_EQ(game->progress().completed_cities.size(), 3u);
    std::filesystem::remove(folder_.native("net/p_1.xml"));
    game->progress().completed_cities.push_back("../x");
    // The file behind "../x" really exists, so its row can be missing only because the name was
    // refused, not because reading failed.
    folder_.write("x", "<game_data day='1'/>");
    auto cabinet = show_cabinet();
    // Today's row, p_0 and p_2. The rows close up with no hole for the skipped ones, 45 px apart:
    // 85, 130 and 175.
    ASSERT_EQ(cabinet->rows().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(control_position(*cabinet->rows()[i]).y, 85.0f + 45.0f * static_cast<float>(i));
        EXPECT_EQ(control_position(*cabinet->rows()[i]).x, 360.0f);
    }
    // The date was written when the snapshot was saved, from the fixture's fixed clock.
    EXPECT_EQ(label(*cabinet->rows()[1], 1), L"[5 cabinet_mon_3 2011]");
    EXPECT_EQ(cabinet->city_snapshots()[2]->name(), "game_data");
    cabinet->rows()[2]->click();
    EXPECT_TRUE(game->change_in_progress());
    finish_change();
    EXPECT_EQ(top_name(), "screen_shot_control");
}

TEST_F(MapAndCabinet, CitiesPanelTogglesAndTakesNoClicksWhileClosed) {
    auto cabinet = show_cabinet();
    auto panel = cabinet->cities_panel();
    const auto held = cabinet->layers()->find("cities_open");
    ASSERT_TRUE(held);
    EXPECT_FALSE(panel->is_enabled());
    events.clear();
    // The row lies at design (360, 175).
    cursor(user_interface::kLeftButtonDown, 400, 190);
    // The list is closed and transparent but its row still lies under the cursor; being disabled
    // is what keeps the click from opening a city.
    cursor(user_interface::kLeftButtonUp, 400, 190);
    EXPECT_FALSE(game->change_in_progress());
    // Opening enables the panel at once, while its alpha takes the length of the fade to reach 1.
    test_support::click(*cabinet->layers(), "cities");
    EXPECT_TRUE(panel->is_enabled());
    run(0.4f);
    EXPECT_NEAR(panel->colour().a, 1.0f, 1e-5);
    cursor(user_interface::kCursorMove, 400, 190);
    cursor(user_interface::kLeftButtonDown, 400, 190);
    cursor(user_interface::kLeftButtonUp, 400, 190);
    // The same press at the same spot now opens the city, which shows that the earlier click
    // missed because of the closed panel and not because of its position.
    EXPECT_TRUE(game->change_in_progress());
    finish_change();
    // The test still holds the cabinet after the screen change, so its button can be clicked once
    // more to close the list. Closing disables the panel and hides the held picture at once, and
    // only the fade takes time.
    test_support::click(*cabinet->layers(), "cities");
    EXPECT_FALSE(panel->is_enabled());
    EXPECT_FALSE(held->is_visible());
    run(0.4f);
    EXPECT_EQ(panel->colour().a, 0.0f);
}

// While the list is open its button is shown held down; the picture of the
// held button lets a click through to the button, which closes the list.
TEST_F(MapAndCabinet, TheOpenListsButtonLooksHeldAndStillClosesIt) {
    auto cabinet = show_cabinet();
    auto panel = cabinet->cities_panel();
    const auto held = cabinet->layers()->find("cities_open");
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->is_visible());
    // The point lies in both the button and the held picture, which share the area from 10, 160 to
    // 110, 200. Real cursor messages are needed, as a direct click on the button would pass by the
    // picture on top.
    cursor(user_interface::kCursorMove, 60, 180);
    cursor(user_interface::kLeftButtonDown, 60, 180);
    cursor(user_interface::kLeftButtonUp, 60, 180);
    EXPECT_TRUE(panel->is_enabled());
    EXPECT_TRUE(held->is_visible()) << "the open list's button does not look held";
    run(0.4f);
    cursor(user_interface::kCursorMove, 60, 180);
    cursor(user_interface::kLeftButtonDown, 60, 180);
    cursor(user_interface::kLeftButtonUp, 60, 180);
    EXPECT_FALSE(panel->is_enabled()) << "the held button takes no click";
    EXPECT_FALSE(held->is_visible());
    run(0.4f);
    EXPECT_EQ(panel->colour().a, 0.0f);
}

TEST_F(MapAndCabinet, BackAndLoginSaveFirstAndLoginHidesForSignedInHeroes) {
    for (const char* button : {"back", "login"}) {
        auto cabinet = show_cabinet();
        profiles().add_profile(L"Ada");
        // Removing the file just before the click means that finding it afterwards proves the
        // button itself saved.
        std::filesystem::remove(folder_.native("user/default.pm"));
        test_support::click(*cabinet->layers(), button);
        EXPECT_TRUE(folder_.exists("user/default.pm")) << button;
        EXPECT_TRUE(game->change_in_progress());
        finish_change();
        EXPECT_EQ(top_name(), "main menu screen") << button;
    }
    // A token together with a network id makes the hero count as signed in.
    game->hero()->access_token = "t";
    game->hero()->network_id = "facebook";
    auto cabinet = show_cabinet();
    // The panel is shown by force first, so that finding it hidden proves on_will_appear took it
    // away.
    show_button_panel(*cabinet->layers(), "login", true);
    cabinet->on_will_appear();
    EXPECT_FALSE(is_button_visible(*cabinet->layers(), "login"));
}

// The player left the city while a story phase held saving: the face chosen in
// the cabinet and a Lines or RemoveEm mark reach the file all the same, and
// nothing of the phase with them, so the phase still resumes from its start.
TEST_F(MapAndCabinet, ChoicesMadeWhileAStoryPhaseHoldsSavingAreKept) {
    profiles().add_profile(L"Ada");
    game->reset_game();
    const auto provider = base_game::ProfilesManagerProvider::instance();
    // Puts a starting state on file with the first gold and the first nose. The checks at the end
    // compare against this.
    provider->save();
    Hero& hero = *game->hero();
    const int32_t gold = hero.gold;
    // From here an ordinary save must not write the hero as he stands, or the 50 gold of the
    // unfinished phase would stay with the player when the phase starts over.
    profiles().set_save_enabled(false); // a phase started in the city
    hero.gold = gold + 50;              // and paid out before the player left
    auto cabinet = show_cabinet();
    const int32_t nose = hero.nose_index;
    test_support::click(*cabinet->layers(), "edit_face");
    test_support::click(*cabinet->face_editor_layers(), "custom_nose_right");
    // The chosen nose has to differ from the saved one, or reading it back would prove nothing.
    ASSERT_NE(hero.nose_index, nose);
    test_support::click(*cabinet->face_editor_layers(), "custom_done");
    game->progress().profile_marks["lines"] = true; // as the Lines tutorial's end sets it
    // The mark was set in memory alone, so it has to be handed over for keeping explicitly.
    game->keep_player_choices();
    test_support::click(*cabinet->layers(), "back");
    finish_change();
    provider->save(); // the window closes: saving is still held
    EXPECT_FALSE(profiles().save_enabled());

    // Memory is set back to the old nose and to no marks before the profile is loaded again.
    // Whatever the checks then find can have come only from the file.
    const int32_t chosen = hero.nose_index;
    hero.nose_index = nose;
    game->progress().profile_marks.clear();
    profiles().select_profile(0);
    EXPECT_EQ(hero.nose_index, chosen);
    EXPECT_TRUE(game->progress().profile_marks["lines"]);
    // The hero held 50 more until the reload, so the old amount shows that the phase's payment was
    // not written with the choices.
    EXPECT_EQ(hero.gold, gold) << "the phase's own doings wait for the phase";
}

TEST_F(MapAndCabinet, HiscoreButtonsShowTheirOwnTableOverTheCabinet) {
    // Two scores in one table and one in the other, so the row count alone tells which table a
    // button opened.
    folder_.write("net/p.local_hiscores",
                  "<root><tables><t n='lines'><e v='5'/><e v='40'/></t><t n='removeem'><e v='9'/></t></tables></root>");
    auto cabinet = show_cabinet();
    const std::vector<std::pair<std::string, size_t>> cases = {{"lines_hiscores", 2}, {"removeem_hiscores", 1}};
    for (const auto& c : cases) {
        test_support::click(*cabinet->layers(), c.first);
        run(0.6f);
        auto table = std::dynamic_pointer_cast<HiscoresScreen>(top_overlay());
        ASSERT_NE(table, nullptr) << c.first;
        EXPECT_EQ(table->entries().size(), c.second) << c.first;
        table->on_close_button();
        run(1.0f);
        EXPECT_EQ(top_overlay(), nullptr);
        EXPECT_EQ(top_name(), "CabinetScreen") << "closing keeps the cabinet";
    }
    // The cabinet remembers the table it opened last.
    EXPECT_EQ(cabinet->hiscores_table(), "removeem");

    // No file, or an account id that would leave its folder: an empty table, nothing read.
    for (const char* account : {"nobody", "../p"}) {
        game->hero()->account_id = account;
        // Opens the lines table, which had two rows under the account "p"; an empty list therefore
        // comes from the changed account id.
        cabinet->on_lines_hiscores();
        run(0.6f);
        auto table = std::dynamic_pointer_cast<HiscoresScreen>(top_overlay());
        ASSERT_NE(table, nullptr) << account;
        EXPECT_TRUE(table->entries().empty()) << account;
        table->on_close_button();
        run(1.0f);
    }
}

TEST_F(MapAndCabinet, LinesAndRemoveEmStartTheirLevels) {
    // Both marks are set as they are after the tutorials, and the buttons then lead to the level
    // screens themselves.
    game->progress().profile_marks["removeem"] = true;
    game->progress().profile_marks["lines"] = true;
    for (const char* button : {"lines", "removeem"}) {
        auto cabinet = show_cabinet();
        test_support::click(*cabinet->layers(), button);
        EXPECT_TRUE(game->change_in_progress()) << button;
        finish_change();
        // The second screen's name has an underscore that its button's name lacks, so the two are
        // matched by hand.
        EXPECT_EQ(top_name(), std::string(button) == "lines" ? "lines" : "remove_em");
    }
}

TEST_F(MapAndCabinet, FaceEditorStepsWrapKeepZeroCountsAndResetToTheKeptFace) {
    // Counts of this fixture: male nose 3, mouth 2, eyes 4.
    game->hero()->nose_index = 1;
    auto cabinet = show_cabinet();
    const auto& editor = *cabinet->face_editor_layers();
    EXPECT_FALSE(cabinet->face_editor_panel()->is_enabled());
    test_support::click(*cabinet->layers(), "edit_face");
    EXPECT_TRUE(cabinet->face_editor_panel()->is_enabled());
    EXPECT_TRUE(editor.find("custom_male")->is_visible());
    EXPECT_FALSE(editor.find("custom_female")->is_visible());
    Hero& hero = *game->hero();
    // Two steps left from 1 go to 0 and then wrap to 2, the last of three noses. One step right
    // returns to 0.
    test_support::click(editor, "custom_nose_left");
    test_support::click(editor, "custom_nose_left");
    EXPECT_EQ(hero.nose_index, 2);
    test_support::click(editor, "custom_nose_right");
    EXPECT_EQ(hero.nose_index, 0);
    // Eyes step left from 0 to 3, the last of four; the two mouth steps below go to 1 and wrap
    // back to 0.
    test_support::click(editor, "custom_eyes_left");
    EXPECT_EQ(hero.eyes_index, 3);
    test_support::click(editor, "custom_mouth_right");
    test_support::click(editor, "custom_mouth_right");
    EXPECT_EQ(hero.mouth_index, 0);
    // The editor's own picture must follow the hero's indices after each step, showing one layer
    // for each part.
    EXPECT_EQ(test_support::shown_layers(*cabinet->editor_face_layers()),
              (std::vector<std::string>{"noses_0", "lips_0", "eyes_3"}));
    test_support::click(editor, "custom_done");
    EXPECT_FALSE(cabinet->face_editor_panel()->is_enabled());
    test_support::click(*cabinet->layers(), "edit_face");
    // The reset comes after Done and a second opening, when the nose was already 0. It still gives
    // 1, so the face to return to is the one from before the first change and not the one at the
    // latest opening.
    test_support::click(editor, "custom_reset");
    EXPECT_EQ(hero.nose_index, 1);
    EXPECT_EQ(hero.eyes_index, 0);
    EXPECT_EQ(hero.mouth_index, 0);
}

TEST_F(MapAndCabinet, AHeroineWithAPartWithoutVariantsKeepsItAtZero) {
    // Female counts of this fixture: nose 5, eyes 10, no mouth.
    game->hero()->is_male = false;
    auto cabinet = show_cabinet();
    const auto& editor = *cabinet->face_editor_layers();
    EXPECT_TRUE(editor.find("custom_female")->is_visible());
    EXPECT_FALSE(editor.find("custom_male")->is_visible()) << "as the scene defines it";
    // A count of zero leaves nothing to step through and no remainder to take, so the index stays
    // 0 for both arrows and for the random choice.
    for (const char* button : {"custom_mouth_left", "custom_mouth_right", "custom_random"}) {
        test_support::click(editor, button);
        EXPECT_EQ(game->hero()->mouth_index, 0) << button;
    }
    // The random button may have picked any nose, so the wrap test sets its own start: left from 0
    // gives 4, the last of five.
    game->hero()->nose_index = 0;
    test_support::click(editor, "custom_nose_left");
    EXPECT_EQ(game->hero()->nose_index, 4);
    test_support::click(editor, "custom_nose_right");
    EXPECT_EQ(game->hero()->nose_index, 0);
}

TEST_F(MapAndCabinet, MissingEditorLayersAreSkippedWithALoggedMiss) {
    // Replaces the fixture's editor scene with one that has a single button and none of the face
    // layers.
    put_scene("edit_face", {{"custom_done -n", 10, 10}});
    events.clear();
    auto cabinet = show_cabinet();
    EXPECT_EQ(cabinet->editor_face_layers(), nullptr);
    // With no face layers to draw on, these handlers still have to return normally.
    cabinet->on_face_random();
    cabinet->on_nose_left();
    EXPECT_FALSE(events.empty());
}

TEST_F(MapAndCabinet, TheFlowRowsSwitchToTheMapAndTheCabinet) {
    // An old main menu is kept alive here to see that moving on to the cabinet lets it go.
    game->kept_main_menu_screen = std::make_shared<base_game::BaseScreenControl>(&ui, "old menu");
    game->go_to_cabinet();
    finish_change();
    EXPECT_EQ(top_name(), "CabinetScreen");
    EXPECT_EQ(game->kept_main_menu_screen, nullptr);
    auto cabinet = std::dynamic_pointer_cast<CabinetScreen>(screens->stack().back().screen);
    ASSERT_NE(cabinet, nullptr);
    // The handlers are called on the screens taken from the top of the stack, so each step starts
    // from the screen that the last change really showed.
    cabinet->on_map();
    finish_change();
    EXPECT_EQ(top_name(), "map screen");
    auto map = std::dynamic_pointer_cast<MapScreen>(screens->stack().back().screen);
    ASSERT_NE(map, nullptr);
    map->on_close();
    finish_change();
    EXPECT_EQ(top_name(), "CabinetScreen");
}

// A data source as the data tool reads it: without its comments.
auto map_art_source(const std::string& path) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The search resumes at the same position, because erasing pulls the following text up to it.
    // The erased length runs to the three characters of the closing mark.
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
        text.erase(open, text.find("-->", open) + 3 - open);
    return xml_parser::read_xml(text);
}

// The map's painted landmarks (the mountains drawn into its tiles) keep clear of every
// place's disc and of the label over it: one under a label or touching a disc reads as
// part of that place.
TEST(ChapterMapArt, LandmarksKeepClearOfThePlacesAndTheirLabels) {
    // A box in map coordinates. The comparisons are strict, so boxes that merely share an edge do
    // not meet.
    struct Box {
        float left, top, right, bottom;
        bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    };
    const auto read = map_art_source;
    const auto art = read("art/cabinet.xml");
    const auto scene = read("scenes/tarvo_interactive_map_done.xml");
    ASSERT_TRUE(art && scene);
    // The first tile lies at the map's origin: its shapes are in map coordinates.
    std::vector<Box> landmarks;
    for (const auto& texture : art->children()) {
        if (texture->attribute_string("name", "") != "map/tile_0.png") continue;
        for (const auto& shape : texture->children()) {
            if (shape->name() == "picture") {
                const float x = shape->attribute_float("x", 0.0f), y = shape->attribute_float("y", 0.0f);
                landmarks.push_back({x, y, x + shape->attribute_float("w", 0.0f), y + shape->attribute_float("h", 0.0f)});
                continue;
            }
            if (shape->name() != "polygon") continue;
            // Points are written as x,y pairs parted by spaces; each pair is cut at its comma and
            // its two numbers are appended to one flat list.
            std::istringstream points(shape->attribute_string("points", ""));
            std::vector<float> xy;
            for (std::string pair; points >> pair;) {
                const size_t comma = pair.find(',');
                xy.push_back(std::stof(pair.substr(0, comma)));
                xy.push_back(std::stof(pair.substr(comma + 1)));
            }
            // Six numbers are three points, so only triangles are taken as landmarks.
            if (xy.size() != 6) continue;  // the river is no landmark
            // The triangle is replaced by the box around it. Its empty corners count as taken too,
            // which makes the check somewhat stricter than the drawing.
            landmarks.push_back({std::min({xy[0], xy[2], xy[4]}), std::min({xy[1], xy[3], xy[5]}),
                                 std::max({xy[0], xy[2], xy[4]}), std::max({xy[1], xy[3], xy[5]})});
        }
    }
    // Without any landmark the loops below would compare nothing and pass.
    ASSERT_FALSE(landmarks.empty());
    constexpr float kClear = 8.0f;
    for (const auto& item : scene->children()) {
        const std::string name = item->attribute_string("name", "");
        // Takes a place's disc and its label by the last three characters of the name. The length
        // is tested first, as the subtraction would wrap round on a shorter name.
        if (name.size() < 3 || (name.compare(name.size() - 3, 3, " -n") != 0 && name.compare(name.size() - 3, 3, " -o") != 0))
            continue;
        const float x = item->attribute_float("x", 0.0f), y = item->attribute_float("y", 0.0f);
        // The place grows by 8 px on all sides. One at 300 and 60 wide covers 292 to 368, so a
        // landmark may begin at 368 but not at 367.
        const Box place{x - kClear, y - kClear, x + item->attribute_float("w", 0.0f) + kClear,
                        y + item->attribute_float("h", 0.0f) + kClear};
        for (const Box& landmark : landmarks)
            EXPECT_FALSE(place.meets(landmark)) << name << " meets the landmark at " << landmark.left << ", " << landmark.top;
    }
}

// A place sits on the ground its name tells of: a boat on the river's water,
// well inside its banks; every other place, a town or a people or a relic,
// on dry land with its whole disc clear of the river.
TEST(ChapterMapArt, BoatsLieOnTheRiverAndEveryOtherPlaceOnDryLand) {
    const auto art = map_art_source("art/cabinet.xml");
    const auto scene = map_art_source("scenes/tarvo_interactive_map_done.xml");
    ASSERT_TRUE(art && scene);
    using Point = std::pair<float, float>;
    std::vector<Point> river;
    // Maps a texture's name to the text drawn in it. It is filled from all textures, while the
    // river is looked for in the first tile alone.
    std::map<std::string, std::string> label_of;
    for (const auto& texture : art->children()) {
        const std::string name = texture->attribute_string("name", "");
        for (const auto& shape : texture->children()) {
            if (shape->name() == "text") label_of[name] = shape->attribute_string("text", "");
            // The first tile lies at the map's origin: its shapes are in map coordinates.
            if (name != "map/tile_0.png" || shape->name() != "polygon") continue;
            std::istringstream points(shape->attribute_string("points", ""));
            std::vector<Point> polygon;
            for (std::string pair; points >> pair;) {
                const size_t comma = pair.find(',');
                polygon.push_back({std::stof(pair.substr(0, comma)), std::stof(pair.substr(comma + 1))});
            }
            // Keeps the polygon with the most points, whatever the order in the file.
            if (polygon.size() > river.size()) river = polygon;  // the landmarks are triangles
        }
    }
    ASSERT_GT(river.size(), 3u);
    // Counts how many banks a line to the right of the point crosses: an odd number means inside.
    // j trails i by one and starts at the last point, so the edge that closes the polygon is
    // included.
    const auto in_river = [&](const Point& p) {
        bool inside = false;
        for (size_t i = 0, j = river.size() - 1; i < river.size(); j = i++) {
            const Point& a = river[i];
            const Point& b = river[j];
            // One end of the edge must lie below the point and the other not. That counts a corner
            // shared by two edges once, and skips level edges, for which the division below would
            // be by zero.
            if ((a.second > p.second) != (b.second > p.second) &&
                p.first < a.first + (p.second - a.second) * (b.first - a.first) / (b.second - a.second))
                inside = !inside;
        }
        return inside;
    };
    // Distance from a point to the nearest stretch of bank, whichever side the point is on.
    const auto to_bank = [&](const Point& p) {
        float nearest = 1e9f;
        for (size_t i = 0, j = river.size() - 1; i < river.size(); j = i++) {
            const float dx = river[j].first - river[i].first, dy = river[j].second - river[i].second;
            // The foot of the perpendicular as a fraction of the edge, held to its ends. For an
            // edge from 0, 0 to 10, 0 and a point at 13, 4 the fraction 1.3 becomes 1, and the
            // distance is measured to the end: 5.
            const float along = std::clamp(((p.first - river[i].first) * dx + (p.second - river[i].second) * dy) /
                                               (dx * dx + dy * dy),
                                           0.0f, 1.0f);
            nearest = std::min(nearest, std::hypot(p.first - river[i].first - along * dx,
                                                   p.second - river[i].second - along * dy));
        }
        return nearest;
    };
    // Joins scene and art: a place's name without its suffix leads to the text on its tooltip
    // texture. This has to be complete before the next loop, since a tooltip may come after its
    // place in the scene.
    std::map<std::string, std::string> tip_of;
    for (const auto& item : scene->children()) {
        const std::string name = item->attribute_string("name", "");
        if (name.size() > 3 && name.compare(name.size() - 3, 3, " -o") == 0)
            tip_of[name.substr(0, name.size() - 3)] = label_of[item->attribute_string("texture", "")];
    }
    size_t boats = 0;
    for (const auto& item : scene->children()) {
        const std::string name = item->attribute_string("name", "");
        // The ground's tiles are skipped by their prefix, as they are no places.
        if (name.size() < 4 || name.compare(name.size() - 3, 3, " -n") != 0 || name.rfind("tile_", 0) == 0) continue;
        const std::string place = name.substr(0, name.size() - 3);
        // The disc is taken as a circle, its width serving as the diameter both ways.
        const float radius = item->attribute_float("w", 0.0f) / 2.0f;
        const Point centre{item->attribute_float("x", 0.0f) + radius, item->attribute_float("y", 0.0f) + radius};
        // A place without a tooltip gets an empty text here and is held to the rule for dry land.
        const std::string label = tip_of[place];
        const bool wet = in_river(centre);
        const float bank = to_bank(centre);
        if (label == "Boat") {
            ++boats;
            // A boat 60 px wide has a radius of 30 and needs its centre at least 15 px from the
            // bank; being in the water is not enough.
            EXPECT_TRUE(wet && bank >= radius / 2.0f)
                << place << " (\"" << label << "\") at " << centre.first << ", " << centre.second
                << (wet ? " lies on the water but touches the bank" : " lies on dry land");
        } else {
            // On land the distance must exceed the full radius, so the same disc of 60 px needs
            // more than 30 px and no part of it reaches the water.
            EXPECT_TRUE(!wet && bank > radius)
                << place << " (\"" << label << "\") at " << centre.first << ", " << centre.second
                << (wet ? " lies in the river" : " touches the river");
        }
    }
    // Fixes the number of boats, so that a changed label cannot quietly move a boat to the
    // dry-land rule.
    EXPECT_EQ(boats, 2u);
}

// An artefact place on the map draws the artefact its click describes, the
// same drawing as the description's page: a crown place opening a chalice
// matched nothing the player could see.
TEST(ChapterMapArt, EachArtefactPlaceDrawsTheArtefactItOpens) {
    const auto read = map_art_source;
    // Collects for each texture the set of pictures drawn into it, from both art files together,
    // so a place and a description page can be compared by name.
    std::map<std::string, std::set<std::string>> pictures;
    for (const char* file : {"art/cabinet.xml", "art/city_dialogs.xml"}) {
        const auto art = read(file);
        ASSERT_TRUE(art) << file;
        for (const auto& texture : art->children())
            for (const auto& shape : texture->children())
                if (shape->name() == "picture")
                    pictures[texture->attribute_string("name", "")].insert(shape->attribute_string("texture", ""));
    }
    for (int i = 0; i < MapScreen::kArtefactCount; ++i) {
        // Places count from 0 and the drawings from 1, so the first entry of kPlaces goes with
        // artefact_1_object. The order of that list is therefore what ties a place to its
        // artefact.
        const std::string object = "city_dialogs/artefact_" + std::to_string(i + 1) + "_object.png";
        const std::string place = std::string("map/place_") + MapScreen::kPlaces[i] + ".png";
        // The sets must be equal, so a second picture fails as surely as a wrong one. A texture
        // that is absent gives an empty set and fails too.
        EXPECT_EQ(pictures[place], std::set<std::string>{object}) << place;
        EXPECT_EQ(pictures["city_dialogs/artefact_" + std::to_string(i + 1) + ".png"], std::set<std::string>{object});
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
