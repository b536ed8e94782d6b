/*
 * Checks how the city screen carries out story commands, from waits, dialogs, minigame offers and
 * gifts to the credits, and how signs, coins and the framed town behave around them. Scenarios are
 * written as XML before the screen is made, and the screen is pushed on a manager whose updates
 * run delayed steps and overlays. Tests start a scenario or pass one command straight to the
 * screen, let time run and read the state through inside(). Two blocking flags tell how far a
 * story went. A derived fixture adds a mill with a waiting coin for the tests on collecting and
 * framing.
 */
#include "support/city_screen_access.h"
#include "support/city_screen_fixture.h"
#include "../screen_kit/support/SceneData.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_screen/resource_sign.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimationResourceContext.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// Each scenario runs one command, then "block play" (the mark that the story
// went on); its second phase holds "block context_menu" (the mark of a skip).
class CityStoryTest : public CityScreenTest {
protected:
    void SetUp() override {
        // The order matters to the minigame test: memory, tied to the tower, stands before
        // mahjong, tied to the house.
        files->put(resource_manager::CommonXml, "minigames.xml",
                   "<root><m building='tower' name='memory' face='face1'/>"
                   "<m building='house' name='mahjong' face='face3'/></root>");
        // The single chapter names sign 1, which has to match a control in the chapters_signs
        // scene. That control is 120 by 100, which gives the sparkle test its centre of (60, 50).
        files->put(resource_manager::CommonXml, "chapters.xml", "<root><chapters><c sign='1'/></chapters><levels/></root>");
        scene("chapters_signs", 200, 160, {{"1", 40, 30, 120, 100}});
        scene("city_hero", 200, 300, {{"male -c -p", 0, 0, 200, 300}});
        // The architect is the one story character these tests know; the command tests move him
        // and use an unlisted name for the unknown case.
        files->put(resource_manager::CommonXml, "scenario_characters.xml",
                   "<root><characters><architect><diffuse_layer resource='architect'/></architect></characters></root>");
    }

    // Command number i becomes scenario s followed by i. A command that lets its phase go on sets
    // the play flag; one that skips the phase sets only the context menu flag of the second phase.
    void write_scenarios(const std::vector<std::string>& commands) {
        std::string text = "<root><scenarios>";
        for (size_t i = 0; i < commands.size(); ++i) {
            text += "<s" + std::to_string(i) + "><phases><a>" + commands[i] +
                    "<block name='play'/></a><b><block name='context_menu'/></b></phases></s" + std::to_string(i) + ">";
        }
        files->put(resource_manager::CommonXml, "scenario.xml", text + "</scenarios></root>");
    }

    // A city shown by a screens manager, so its delayed actions and dialogs run.
    std::shared_ptr<CityScreen> shown_city() {
        // Files and buildings have to be prepared before this call. A second of updates passes
        // before the screen is handed out, so the tests do not begin in the middle of its
        // appearance.
        auto city = make_city();
        make_manager();
        screens->push_screen(city);
        run(1.0f);
        return city;
    }
    // Steps of 0.1 s, with the small margin absorbing the drift of the summed floats: 0.3 gives
    // three updates and not four. Zero gives none, and a part of a step is rounded up to a whole
    // one.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) screens->update(0.1f);
    }
    // Gives the name of the last overlay on the topmost screen, or an empty string if there is
    // none. A screen must already be on the stack.
    std::string top_overlay() const {
        const auto& entry = screens->stack().back();
        return entry.overlays.empty() ? std::string() : entry.overlays.back().second->name();
    }
    // Adds a bare state with only its kind set, without a cell or a road check. That is enough for
    // story conditions, which ask whether a kind has been built.
    void build(const std::string& kind) {
        game->hero()->city->buildings().push_back(std::make_shared<BuildingState>(kind));
    }
};

// The waiting commands: how long the story waits and where it goes on.
TEST_F(CityStoryTest, WaitingCommandsResumeTheStory) {
    struct Case {
        const char* command;
        float waits;       // the story has not gone on after this time
        float resumes;     // and has by this time
        bool skips_phase;  // it went on in the next phase
    };
    // A negative wait leaves out the check for still waiting. Together with a resume time of 0 it
    // demands that the story goes on inside start_scenario, before any update. A wait of 0 instead
    // demands that it has not gone on at that moment.
    const std::vector<Case> cases = {
        {"<delay/>", 0.9f, 1.2f, false},
        {"<skip_if building='palace'/>", 0.0f, 0.2f, true},
        {"<skip_if/>", -1.0f, 0.0f, false},
        {"<skip_if building='well'/>", -1.0f, 0.0f, false},
        {"<show_chapter_out_effect/>", 2.8f, 3.3f, false},
        {"<show_chapter_out_effect index='7'/>", 2.8f, 3.3f, false},  // no such chapter: after 3 s all the same
    };
    std::vector<std::string> commands;
    for (const Case& c : cases) commands.push_back(c.command);
    write_scenarios(commands);
    // The well is built and the palace is not, so of the two conditions only the one on the palace
    // skips its phase.
    build("well");
    auto city = shown_city();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.command);
        // One screen plays the cases one after another, so the marks of the previous case must be
        // cleared first.
        inside(*city).play_blocked() = false;
        inside(*city).context_menu_held_open() = false;
        city->start_scenario("s" + std::to_string(i), true);
        if (c.waits >= 0.0f) {
            run(c.waits);
            EXPECT_FALSE(inside(*city).play_blocked() || inside(*city).context_menu_held_open()) << "still waiting";
        }
        // Runs only the rest of the time. For the plain delay that is nine updates before the
        // first check and three more here, so the story has to go on between 0.9 and 1.2 s.
        run(c.resumes - std::max(c.waits, 0.0f));
        // The play mark stands behind the command in the same phase, so a skipped phase never sets
        // it.
        EXPECT_EQ(inside(*city).play_blocked(), !c.skips_phase);
        EXPECT_TRUE(inside(*city).context_menu_held_open()) << "the next phase ran";
        // Gives steps still due half a second to run before the story is ended and the next case
        // starts.
        run(0.5f);
        city->end_scenario();
    }
}

// A page's arrow at Cancel shows while Cancel does, and goes along when
// Cancel steps aside from the offered road cells.
TEST_F(CityStoryTest, AnArrowAtCancelFollowsIt) {
    scene("pointers", 60, 60, {{"arrow_down", 0, 0, 60, 60}});
    // The event that is waited for never fires in this test, so the story stands still and the
    // page with its arrow remains on the screen.
    write_scenarios({"<show_dialog name='tutorial' tutorial='true' pointer='arrow_down' px='20' py='670' "
                     "button='cancel_unroad'><page name='p' resource='x'/></show_dialog>"
                     "<add_event name='later'/><wait_for_events/>"});
    auto city = shown_city();
    // Road mode is entered from the build menu; it is what puts Cancel on the screen for the arrow
    // to point at.
    city->show_build_menu();
    city->on_road_button();
    city->start_scenario("s0", true);
    run(0.5f);
    ASSERT_EQ(city->dialogs().count("tutorial"), 1u);
    std::shared_ptr<user_interface::BaseControl> arrow;
    for (const auto& child : city->dialogs().at("tutorial")->children())
        if (child->name() == "arrow_down") arrow = child;
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->is_visible());
    // Noted before the button moves, so the check below measures the shift alone and needs no
    // absolute place.
    const Vector2f at = control_position(*arrow);
    const auto panel = inside(*city).buttons_scene()->find("cancel_unroad -p");
    ASSERT_TRUE(panel);
    // Moves the panel by hand, standing in for Cancel stepping aside. A single update must be
    // enough for the arrow to follow by the same 300 pixels.
    panel->set_position(control_position(*panel) + Vector2f(300, 0));
    run(0.1f);
    EXPECT_EQ(control_position(*arrow), at + Vector2f(300, 0));
    // Leaving road mode puts Cancel away while the page still stands, so the arrow has to hide on
    // its own account.
    city->on_cancel_road_button();
    run(0.5f);
    EXPECT_FALSE(arrow->is_visible()) << "Cancel is put away with the road mode";
}

TEST_F(CityStoryTest, ChapterOutFliesTheSignPausesTradersAndMarksTrophies) {
    write_scenarios({"<show_chapter_out_effect/>"});
    auto city = shown_city();
    // Counted before the effect starts, so what it adds can be told from the children the screen
    // already had.
    const size_t children = city->children().size();
    city->start_scenario("s0", true);
    // After 0.2 s the sign is still in flight, so this looks at the state during the effect.
    run(0.2f);
    EXPECT_TRUE(inside(*city).traders_paused());
    EXPECT_TRUE(game->progress().new_items["city_trophies"]);
    ASSERT_GE(city->children().size(), children + 4) << "the flying sign and three sparkles";
    // Makes 3.4 s in all, past the 3.3 s by which the waiting test expects this command to let the
    // story go on.
    run(3.2f);
    EXPECT_TRUE(inside(*city).play_blocked());
    for (const auto& child : city->children()) EXPECT_NE(child->name(), "1") << "the sign left on landing";
}

TEST_F(CityStoryTest, OfferedMinigameRecordsTheAnswer) {
    write_scenarios({"<check_for_minigame need_sync='true'/>", "<check_for_minigame/>", "<start_minigame name='hog'/>"});
    // With both buildings standing either minigame could be offered. The house is built first
    // here, yet memory is expected, so the order of the minigame list decides and not the order of
    // building.
    build("house");
    build("tower");
    auto city = shown_city();

    // One won level is too few for the command with need_sync. That scenario must go on at once,
    // without an update and without a dialog; the next one has no such condition and does offer a
    // game.
    game->progress().levels_since_minigame = 1;
    city->start_scenario("s0", true);
    EXPECT_TRUE(inside(*city).play_blocked()) << "one won level: no offer yet";
    EXPECT_EQ(top_overlay(), "");

    // Both offered never: the earlier entry. Closing goes on at once.
    inside(*city).play_blocked() = false;
    city->start_scenario("s1", true);
    run(0.2f);
    EXPECT_EQ(top_overlay(), "StartMinigameDialog");
    EXPECT_FALSE(inside(*city).play_blocked());
    // Declining still counts as a step for memory but leaves its level at 0, and the story goes on
    // inside this call.
    city->on_minigame_offer_answered(false, {"memory", "face1", 0, 0});
    EXPECT_TRUE(inside(*city).play_blocked());
    EXPECT_EQ(game->progress().minigame_progress["memory"].step, 1);
    EXPECT_EQ(game->progress().minigame_progress["memory"].level, 0);
    // Nothing was played, so there is no way back to take.
    EXPECT_FALSE(city->take_minigame_return());

    // Playing waits for the game's way back, which continues once.
    inside(*city).play_blocked() = false;
    city->start_scenario("s2", true);
    // Accepting raises both the step and the level to 1 and leaves the play flag unset, because
    // the story is still waiting for the game to come back.
    city->on_minigame_offer_answered(true, {"hog", "face5", 0, 0});
    EXPECT_FALSE(inside(*city).play_blocked());
    EXPECT_EQ(game->progress().minigame_progress["hog"].step, 1);
    EXPECT_EQ(game->progress().minigame_progress["hog"].level, 1);
    // Taking the return uses it up: the first call reports it, the second finds nothing, so the
    // story cannot be continued twice.
    EXPECT_TRUE(city->take_minigame_return());
    EXPECT_FALSE(city->take_minigame_return());
}

TEST_F(CityStoryTest, GiftsReachTheHero) {
    // Starts the hero from a known state, so the counts and bought wears below come from the gifts
    // alone.
    game->hero()->reset();
    auto city = shown_city();
    // Hands one parsed command straight to the screen, without a scenario around it, so its effect
    // can be read right after the call.
    const auto run_command = [&](const std::string& text) {
        return city->on_scenario_action(xml_parser::read_xml(text));
    };
    game->hero()->bonuses["paint"] = 2;
    // Each entry adds one: paint goes from 2 to 3, and the lamp, listed twice, from none to 2.
    EXPECT_TRUE(run_command("<gift_bonuses><b name='paint'/><b name='lamp'/><b name='lamp'/></gift_bonuses>"));
    EXPECT_EQ(game->hero()->bonus_count("paint"), 3);
    EXPECT_EQ(game->hero()->bonus_count("lamp"), 2);
    // The message is not opened inside the command; it takes an update to appear.
    run(0.1f);
    EXPECT_EQ(top_overlay(), "msg_gift_bonuses");

    // Cleared first, so the mark found afterwards must have been set by the gift.
    game->progress().new_items["city_shop"] = false;
    EXPECT_TRUE(run_command("<gift_collection collection='chapter_2'/>"));
    EXPECT_TRUE(game->hero()->is_wear_bought("boots"));
    EXPECT_FALSE(game->hero()->is_wear_bought("cane"));
    EXPECT_TRUE(game->progress().new_items["city_shop"]);

    EXPECT_TRUE(run_command("<show_progress value='false'/>"));
    EXPECT_FALSE(inside(*city).chapter_sign()->is_visible());
    // Index 9 is the tenth level sign; it stands here for the row.
    EXPECT_FALSE(inside(*city).level_progress_sign_controls().at(9)->is_visible());
    // The medal's ring and the stars' band hide with them, not left empty.
    for (const char* backing : {"chapter_plate", "signs_band"}) {
        ASSERT_TRUE(inside(*city).stats_scene()->find(backing)) << backing;
        EXPECT_FALSE(inside(*city).stats_scene()->find(backing)->is_visible()) << backing;
    }
    // Without a value the command shows the progress again, undoing the call with value false.
    EXPECT_TRUE(run_command("<show_progress/>"));
    EXPECT_TRUE(inside(*city).chapter_sign()->is_visible());
    EXPECT_TRUE(inside(*city).stats_scene()->find("chapter_plate")->is_visible());
    EXPECT_TRUE(run_command("<show_character name='nobody' x='5'/>")) << "an unknown character is ignored";
}

TEST_F(CityStoryTest, CompleteGameShowsTheCreditsThenTheMainMenu) {
    write_scenarios({"<complete_game/>"});
    auto city = shown_city();
    // An odd amount that serves as a mark: as long as it is there, the old game has not been
    // replaced.
    game->hero()->gold = 12345;
    city->start_scenario("s0", true);
    run(0.5f);
    EXPECT_EQ(top_overlay(), "CreditsDialog");
    EXPECT_EQ(game->hero()->gold, 12345) << "the game ends when the credits close";
    // Removing the overlay is how the credits close here; the new game follows within the next
    // second of updates.
    screens->pop_overlay();
    run(1.0f);
    EXPECT_NE(game->hero()->gold, 12345) << "a new game";
    EXPECT_FALSE(inside(*city).play_blocked()) << "the story does not go on";
}

TEST_F(CityStoryTest, HeroAndCharactersFollowTheStory) {
    auto city = shown_city();
    const auto run_command = [&](const std::string& text) {
        return city->on_scenario_action(xml_parser::read_xml(text));
    };
    ASSERT_NE(inside(*city).hero_portrait(), nullptr);
    // Bound by reference, so later reads see the screen's current animation instance.
    const auto& portrait = inside(*city).hero_portrait()->animation_instance;
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(run_command("<show_hero/>"));
    EXPECT_TRUE(portrait->playing);
    EXPECT_FALSE(portrait->reverse);
    // Hiding plays the portrait's animation backwards, so the direction flag tells showing from
    // hiding.
    EXPECT_TRUE(run_command("<show_hero value='false'/>"));
    EXPECT_TRUE(portrait->reverse);

    const auto& architect = *inside(*city).scenario_characters().at("architect");
    EXPECT_TRUE(run_command("<show_character name='architect' x='100' y='200'/>"));
    EXPECT_EQ(architect.position(), Vector2f(100, 200));
    // Coordinates are optional one by one: with only x given, the 200 set for y by the call before
    // must remain.
    EXPECT_TRUE(run_command("<show_character name='architect' x='50'/>"));
    EXPECT_EQ(architect.position(), Vector2f(50, 200)) << "y kept";
    EXPECT_TRUE(run_command("<show_character name='architect'/>"));
    EXPECT_EQ(architect.position(), Vector2f(50, 200)) << "shown where it stands";
    // The x of 1 is given on purpose, to prove that a command that hides the character ignores its
    // position.
    EXPECT_TRUE(run_command("<show_character name='architect' value='false' x='1'/>"));
    EXPECT_EQ(architect.position(), Vector2f(50, 200)) << "hiding moves nothing";
}

TEST_F(CityStoryTest, SparklesPlayWhereTheirSignsAre) {
    auto city = shown_city();
    // Collects the places of the children with one name, relative to their parent and in child
    // order, so a comparison checks number, places and order together.
    const auto points = [](const user_interface::BaseControl& parent, const std::string& name) {
        std::vector<Vector2f> found;
        for (const auto& child : parent.children())
            if (child->name() == name) found.push_back(control_position(*child));
        return found;
    };
    // Two marks are set and one is explicitly false, so two effects are expected and none for the
    // build button.
    game->progress().new_items = {{"city_shop", true}, {"city_trophies", true}, {"city_build", false}};
    city->play_new_mark_effects();
    EXPECT_EQ(points(*city, "new icon effect"), (std::vector<Vector2f>{{312, 711}, {235, 711}}));

    // The three sparkles are children of the sign itself, so their places count from the sign's
    // corner: half of 120 by 100 is (60, 50).
    city->play_chapter_sign_effect();
    EXPECT_EQ(points(*inside(*city).chapter_sign(), "chapter sign effect"), std::vector<Vector2f>(3, Vector2f(60, 50)))
        << "the centre of the 120 x 100 sign";

    // The city comes back from a won level before the next one is current.
    game->levels_manager()->current_index = 1;
    city->play_level_sign_effect();
    EXPECT_EQ(points(*city, "level sign effect"), std::vector<Vector2f>{Vector2f(259, 29)})
        << "one ring on the centre of sign 1, the sign of the level just won";
    city->play_level_sign_effect();
    EXPECT_EQ(points(*city, "level sign effect").size(), 1u) << "played again, it takes the place of the first";
    // Over the band: its ring frames the sign on it.
    const auto band = inside(*city).stats_scene()->find("signs_band");
    ASSERT_TRUE(band);
    // Children are drawn in list order, so the ring has to come after the band to lie over it. The
    // flag turns true once the walk has passed the band, and a ring met earlier fails the check.
    bool band_passed = false;
    for (const auto& child : city->children()) {
        band_passed = band_passed || child == band;
        if (child->name() == "level sign effect") {
            EXPECT_TRUE(band_passed) << "the ring under the band";
        }
    }
    // The ring is a child of the city and not of the progress bar, so hiding the bar has to reach
    // it as well.
    city->show_progress(false);
    for (const auto& child : city->children()) {
        if (child->name() == "level sign effect") {
            EXPECT_FALSE(child->is_visible()) << "a spark left when the bar hides";
        }
    }
}

TEST_F(CityStoryTest, TheLevelSignRingEndsWithItsAnimation) {
    // Sets up animations that load from the test's files, so the ring gets a real one with a known
    // length: it fades from 1 to 0 over 1.2 s.
    manager->set_context(resource_manager::Animation, std::make_shared<base_game::AnimationResourceContext>(files));
    files->put(resource_manager::Animation, "level_sign_effect", test_support::fade_animation_bytes("glow", {{0.0f, 1.0f}, {1.2f, 0.0f}}));
    auto city = shown_city();
    // Counts the rings by name among the city's children, where the effect is added.
    const auto rings = [&] {
        size_t n = 0;
        for (const auto& child : city->children()) n += child->name() == "level sign effect" ? 1 : 0;
        return n;
    };
    game->levels_manager()->current_index = 2;
    city->play_level_sign_effect();
    ASSERT_EQ(rings(), 1u);
    // Ten updates make 1.0 s, short of the 1.2 s animation, so the ring must still be there. The
    // three updates further down bring it to 1.3 s, when it must be gone.
    for (int i = 0; i < 10; ++i) city->update(0.1f);
    EXPECT_EQ(rings(), 1u) << "gone before its animation ends";
    for (int i = 0; i < 3; ++i) city->update(0.1f);
    EXPECT_EQ(rings(), 0u) << "a ring left on the screen after its animation";
}

// The index moves on only when the way-out story ends, so a won board is still
// the current one: its own chapter's sign and letters are shown, the first
// board of a chapter as much as the last.
TEST_F(CityStoryTest, AWonBoardShowsTheSignsOfItsOwnChapter) {
    // Adds a second chapter with its own sign, replacing the one-chapter list of the fixture;
    // written before the screen is made.
    files->put(resource_manager::CommonXml, "chapters.xml",
               "<root><chapters><c sign='1'/><c sign='2'/></chapters><levels/></root>");
    scene("chapters_signs", 200, 160, {{"1", 40, 30, 120, 100}, {"2", 40, 30, 120, 100}});
    auto city = shown_city();
    auto& levels = *game->levels_manager();
    levels.levels.clear();
    // Indexes 0 to 3: two boards that end chapter 1, then two that begin chapter 2. The part
    // before the underscore is the chapter.
    for (const char* name : {"1_9", "1_10", "2_1", "2_2"}) {
        LevelRecord record;
        record.name = name;
        levels.levels.push_back(record);
    }
    // The picture of the current sign is the first child of the chapter sign, and its name is the
    // sign's number.
    const auto shown_sign = [&] {
        const auto& children = inside(*city).chapter_sign()->children();
        return children.empty() ? std::string() : children.front()->name();
    };
    // Index 1 is the last board of chapter 1 and index 2 the first of chapter 2, the two sides of
    // the border. Reading the next board instead of the current one would show sign 2 already for
    // index 1.
    for (const auto& [index, sign] : std::vector<std::pair<int32_t, std::string>>{{1, "1"}, {2, "2"}, {3, "2"}}) {
        levels.current_index = index;
        city->on_level_out();
        EXPECT_EQ(shown_sign(), sign) << "after winning " << levels.current_level().name;
    }
}

// A mill that yields silver beside a well that yields nothing.
class CityResourceSignTest : public CityStoryTest {
protected:
    // Works on top of the city that CityScreenTest provides. The order counts: the new city text
    // and the icon scene are written first, and only then is the game made that reads them.
    void SetUp() override {
        test::CityText text = screen_city();
        // No road: the town is the mill, its coin over it.
        text.common = "<common peoples='10' trees='4'/>";
        text.buildings += "<b name='mill' group='group_2'/>";
        // Its coin stands well over its roof, as a mill's sails make it.
        text.building_descs += "<mill><layers resource='test_house'/><level_0 bonus_value='silver'/>"
                               "<orientation_0 resource_x='44' resource_y='-100'/></mill>";
        files->put(resource_manager::CommonXml, "city.xml", text.document());
        // Drops a city.xml that may already be loaded, so that the next read takes the text just
        // written.
        manager->unload(resource_manager::ResourceId("city.xml", resource_manager::CommonXml, 0));
        // The plate spans x 12 to 68 and y 50 to 80, while the slot for the count is wider, from 0
        // to 80. The click test aims at the strip between the two.
        scene("city_collectable_icons", 80, 80,
              {{"silver", 16, 8, 48, 48, true}, {"text_plate", 12, 50, 56, 30, true}, {"text", 0, 48, 80, 32}});
        make_game();
        game->hero()->city->reset();
        // A round start, so each check can be read directly: 100 means nothing was collected, 103
        // means three silver were.
        game->hero()->silver = 100;
        // Mill and well get the same cell and the same three waiting bonuses. They differ in the
        // level's bonus value, so that alone decides which one shows a sign.
        for (const char* kind : {"mill", "well"}) {
            auto state = std::make_shared<BuildingState>(kind);
            state->x = 30, state->y = 30;
            state->active_bonuses_count = 3;
            game->hero()->city->buildings().push_back(state);
        }
    }
    // Finds the view of the first building of a kind, or gives null; the callers check this before
    // they use it.
    static std::shared_ptr<Building> view_of(const CityScreen& city, const std::string& kind) {
        for (const auto& view : inside(city).building_views())
            if (view->state->name == kind) return view;
        return nullptr;
    }
};

TEST_F(CityResourceSignTest, OnlyBuildingsWithCollectedBonusesShowASignThatPaysOnce) {
    auto city = shown_city();
    const auto mill = view_of(*city, "mill");
    ASSERT_NE(mill, nullptr);
    ASSERT_EQ(inside(*city).resource_effects().size(), 1u) << "the well has no bonus value";
    // The signs are kept by building address, so the view must be the screen's own object.
    const auto sign = inside(*city).resource_effects().at(mill.get());
    EXPECT_EQ(sign->parent(), inside(*city).bonus_layer().get());
    // The count on its plate, the plate drawn first.
    const auto& parts = sign->children();
    const auto named = [&](const std::string& name) {
        return std::find_if(parts.begin(), parts.end(), [&](const auto& part) { return part->name() == name; });
    };
    ASSERT_NE(named("text_plate"), parts.end()) << "the count stands on no plate";
    EXPECT_TRUE((*named("text_plate"))->is_visible());
    // Children are drawn in list order, so the earlier iterator lies underneath: plate first,
    // count on top.
    EXPECT_LT(named("text_plate"), named("text")) << "the plate covers the count";

    // Sets the flag by hand and rebuilds, which must empty both the map and the layer. A sign left
    // in either would still float where the building was.
    inside(*city).moving_building() = true;
    city->rebuild_resource_effects();
    EXPECT_TRUE(inside(*city).resource_effects().empty()) << "no sign while a building moves";
    EXPECT_TRUE(inside(*city).bonus_layer()->children().empty());
    inside(*city).moving_building() = false;
    city->rebuild_resource_effects();
    ASSERT_EQ(inside(*city).resource_effects().size(), 1u);

    // Holds on to the coin, because collecting removes it from the map while it still flies.
    const auto coin = inside(*city).resource_effects().at(mill.get());
    // Three waiting bonuses of one silver each are paid at once, before the coin arrives, and the
    // building's count falls to 0.
    city->collect_bonus(mill);
    EXPECT_EQ(game->hero()->silver, 103);
    EXPECT_EQ(mill->state->active_bonuses_count, 0);
    EXPECT_TRUE(inside(*city).resource_effects().empty());
    EXPECT_EQ(coin->parent(), city.get()) << "the coin flies over the screen";
    run(0.7f);
    EXPECT_EQ(coin->parent(), nullptr) << "and leaves when it arrives";
    // With no bonus left the call must add nothing, so two quick clicks cannot pay twice.
    city->collect_bonus(mill);
    EXPECT_EQ(game->hero()->silver, 103) << "a second click pays nothing";
    city->rebuild_resource_effects();
    EXPECT_TRUE(inside(*city).resource_effects().empty()) << "collected: no sign";
}

// The count's plate collects as the coin does; the coin's clear corners and
// the count's slot beyond the plate leave the click to the town.
TEST_F(CityResourceSignTest, TheCountsPlateCollectsTheClearAroundTheCoinDoesNot) {
    auto city = shown_city();
    const auto mill = view_of(*city, "mill");
    ASSERT_NE(mill, nullptr);
    // The sign has to be a masked control, because the test swaps its mask to decide which pixels
    // of the coin take a click.
    const auto sign = std::dynamic_pointer_cast<base_game::MaskedControl>(inside(*city).resource_effects().at(mill.get()));
    ASSERT_NE(sign, nullptr);
    // A round coin in its 48 x 48 box.
    auto disc = std::make_shared<base_game::SelectionMask>();
    disc->reset(48, 48);
    // Pixels run from 0 to 47, so the middle is 23.5. The pixel (2, 2) has a squared distance of
    // 924.5, above 576, and stays clear; (0, 23) has 552.5 and belongs to the coin.
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 48; ++x)
            disc->set_pixel(x, y, (x - 23.5f) * (x - 23.5f) + (y - 23.5f) * (y - 23.5f) <= 24.0f * 24.0f);
    sign->mask = disc;
    const auto& parts = sign->children();
    const auto plate = std::find_if(parts.begin(), parts.end(), [](const auto& part) { return part->name() == "text_plate"; });
    ASSERT_NE(plate, parts.end());
    const Vector2f plate_at = control_position(**plate), plate_size = (*plate)->size();
    // Brings the sign into view, since the clicks below are sent to screen positions.
    city->scroll_to(control_position(*sign), 0.05f);
    run(0.5f);
    // In the scene the plate's middle is at y 65 and the coin's box ends at 56. If the middle lay
    // inside the box, the last click could hit the coin and say nothing about the plate.
    ASSERT_GT(plate_at.y + plate_size.y * 0.5f, sign->size().y) << "the plate's middle lies below the coin's box";
    // Turns a point on the sign into a screen point by adding the sign's translation, then sends
    // move, press and release there. The transform is read for each click, so a scrolled town does
    // not spoil the aim.
    const auto click = [&](const Vector2f& local) {
        const auto& m = sign->world_transform();
        const Vector2f at(m(3, 0) + local.x, m(3, 1) + local.y);
        for (int32_t kind : {user_interface::kCursorMove, user_interface::kLeftButtonDown, user_interface::kLeftButtonUp})
            screens->dispatch_cursor_message(
                user_interface::Message::at(kind, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)), user_interface::kHit);
        run(0.1f);
    };
    // Each point lies close to something that can be clicked: 2 pixels into the coin's corner, 6
    // left of the plate but still in the count's slot, and 3 below the plate.
    const struct {
        const char* where;
        Vector2f at;
    } misses[] = {
        {"the coin's clear corner", Vector2f(2.0f, 2.0f)},
        {"the count's slot left of the plate", Vector2f(plate_at.x - 6.0f, plate_at.y + plate_size.y * 0.5f)},
        {"below the plate", Vector2f(plate_at.x + plate_size.x * 0.5f, plate_at.y + plate_size.y + 3.0f)},
    };
    // A miss must leave both the silver and the sign; without the sign the later clicks would have
    // nothing to hit.
    for (const auto& miss : misses) {
        click(miss.at);
        EXPECT_EQ(game->hero()->silver, 100) << miss.where << " collected the coin";
        ASSERT_EQ(inside(*city).resource_effects().count(mill.get()), 1u) << miss.where;
    }
    click(plate_at + plate_size * 0.5f);
    EXPECT_EQ(game->hero()->silver, 103) << "a click on the count's plate collects nothing";
    EXPECT_TRUE(inside(*city).resource_effects().empty());
}

// The town framed under a page keeps a waiting coin, and the count on its plate
// under it, clear of the page and on the screen: the player collects it there.
TEST_F(CityResourceSignTest, TheTownFramedUnderAPageKeepsTheCoinAndItsPlateClearOfIt) {
    // A page over the screen's top, leaving the town just the room the mill
    // and its coin, high over its roof, take together.
    scene("tall_page", 1024, 768, {{"frame", 0, 0, 1024, 436}});
    // The page is 436 high on a screen of 768, which leaves 332 rows for the town. The waiting
    // event keeps the page standing while the town is framed.
    write_scenarios({"<show_dialog name='story' tutorial='true' panel='tall_page'><page name='p' resource='x'/>"
                     "</show_dialog><add_event name='later'/><wait_for_events/>"});
    auto city = shown_city();
    const auto mill = view_of(*city, "mill");
    ASSERT_NE(mill, nullptr);
    city->start_scenario("s0", true);
    run(0.5f);
    // Without a page the town would be framed freely and the checks below would pass for the wrong
    // reason.
    ASSERT_EQ(city->shown_page_frames().size(), 1u) << "no page stands";
    city->frame_city(CityView::town, 0.0f);
    run(0.5f);
    const auto sign = inside(*city).resource_effects().at(mill.get());
    auto& page = *city->shown_page_frames().front();
    // The lowest row the page covers, in screen coordinates.
    const float foot = page.world_transform()(3, 1) + page.size().y;
    // The box is relative to the sign and takes in its plate too, so it is moved by the sign's
    // place on the screen before it is compared with the page and the screen's foot.
    const CityEffectRules::Box box = resource_sign_box(*sign);
    const auto& m = sign->world_transform();
    EXPECT_GE(m(3, 1) + box.top, foot) << "the page covers the waiting coin's top";
    EXPECT_LE(m(3, 1) + box.bottom, city->size().y) << "the count's plate is below the screen";
}

// A page keeps its half of the screen only while it stands: when it goes, in
// the story or with its end, the town framed under it comes back to where a
// story frames it with no page on the screen.
TEST_F(CityResourceSignTest, TheTownFramedUnderAPageTakesItsRowsBackWhenThePageGoes) {
    scene("tall_page", 1024, 768, {{"frame", 0, 0, 1024, 436}});
    const std::string page = "<show_dialog name='story' tutorial='true' panel='tall_page'><page name='p' resource='x'/>"
                             "</show_dialog><add_event name='later'/><wait_for_events/>";
    // Three ways for the page to go after the same event: s0 hides it and waits for a second
    // event, s1 has no hide command and leaves that to its end, s2 hides it as the last command of
    // its phase.
    write_scenarios({page + "<hide_dialog name='story'/><add_event name='end'/><wait_for_events/>", page,
                     page + "<hide_dialog name='story'/>"});
    auto city = shown_city();
    // The ground's y stands for the framing: a larger value means the town sits lower on the
    // screen.
    const auto ground_y = [&] { return control_position(*inside(*city).ground()).y; };
    city->frame_city(CityView::town, 0.0f);
    run(0.5f);
    // The framing with no page, against which each case first proves that the page really pushed
    // the town down by more than 50 pixels.
    const float free = ground_y();
    const struct {
        const char* how;
        const char* scenario;
    } cases[] = {{"hidden while the story goes on", "s0"},
                 {"gone with the story's end", "s1"},
                 {"hidden in the story's last step", "s2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        city->start_scenario(c.scenario, true);
        run(0.5f);
        city->frame_city(CityView::town, 0.0f);
        run(0.5f);
        ASSERT_EQ(city->shown_page_frames().size(), 1u) << "no page stands";
        ASSERT_GT(ground_y(), free + 50.0f) << "the page took no rows from the town";
        city->fire_event("later");
        run(1.0f);
        ASSERT_TRUE(city->shown_page_frames().empty());
        // Read before the town is framed again by hand. The new framing has no page on the screen
        // and so gives the expected place; if the town had not come back by itself, the two would
        // differ.
        const float after = ground_y();
        city->frame_city(CityView::town, 0.0f);
        run(0.5f);
        EXPECT_NEAR(after, ground_y(), 0.5f) << "the town stays framed for the page that went";
        // Only s0 waits for this event. It lets that story finish, so the next case does not start
        // inside it.
        city->fire_event("end");
        run(0.5f);
    }
}

// A button along the bottom hides only what is drawn in its own columns: a
// waiting coin high over a roof there leaves it the rows under the coin.
TEST_F(CityResourceSignTest, AButtonTakesTheTownsRowsOnlyAsFarAsItsColumnsDraw) {
    auto city = shown_city();
    const auto build = inside(*city).buttons_scene()->find("build -p");
    ASSERT_NE(build, nullptr);
    // The upper edge of the build button's panel on the screen, the row at which the town has to
    // stop if the button counts in full.
    const float button_top = build->world_transform()(3, 1);
    // Asks for the free rows over the whole width, starting from the full height, and returns the
    // lower limit after the buttons have cut into it. The callback tells how far above the town's
    // foot its lowest drawing stands between two columns, or nothing if none is drawn there.
    const auto rows = [&](const std::function<std::optional<float>(float, float)>& rise_in) {
        float top = 0.0f, bottom = city->size().y;
        city->hud_free_rows(top, bottom, 0.0f, city->size().x, rise_in);
        return bottom;
    };
    EXPECT_FLOAT_EQ(rows(nullptr), button_top) << "without a picture of the town every button takes its rows";
    // An empty answer means the town draws nothing in those columns, so the limit stays at the
    // screen's foot.
    EXPECT_FLOAT_EQ(rows([](float, float) { return std::optional<float>(); }), city->size().y)
        << "a button over nothing drawn takes rows";
    // With 40 free rows under the lowest drawing, the town's foot may reach 40 pixels below the
    // button's top before anything is hidden.
    EXPECT_FLOAT_EQ(rows([](float, float) { return std::optional<float>(40.0f); }), button_top + 40.0f)
        << "the town's lowest thing under the buttons stands 40 above its foot";
}

} // namespace
} // namespace cells_game
} // namespace kx
