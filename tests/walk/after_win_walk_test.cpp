// The city's story after a won level as a player meets it: "play" and "main
// menu" pressed while it runs change nothing, the story runs to its end with
// its gifts, and a program left in its middle picks it up again, the
// architect's prize and the building announcement included; and a profile made
// from the menu after leaving the city mid-story outlives a restart.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace walk;

namespace {

using kx::cells_game::GamePhase;
using kx::cells_game::GameScreen;

// Dereferences the game screen unchecked, so a step may use it only once the application has one.
GameScreen& game_of(const Turn& t) { return *t.application().game_screen(); }

// Reports a broken expectation to the running application rather than to gtest, because the steps
// run inside its turns.
void require(const Turn& t, bool good, const wchar_t* what) {
    if (!good) t.application().fail(what);
}

// Being listed among the city's dialogs is not enough: the story must also be visible and attached
// to a parent. With no city on view the answer is false, so it can be asked on any screen.
bool story_shown(const Turn& t) {
    auto city = city_on_view(t);
    if (!city) return false;
    const auto story = city->dialogs().find("story");
    return story != city->dialogs().end() && story->second->is_visible() && story->second->parent();
}

// Ready once the city's story has been up for 80 turns: faded in, and the
// second's scroll that brings what it talks about into view has ended.
std::function<bool(const Turn&)> story_up() {
    // The turn at which the story was first seen, or -1 while it is not up. It sits behind a
    // shared pointer because the lambda cannot change its own captures and copies of the function
    // must share one value. Each call of story_up() makes a new one.
    auto since = std::make_shared<long>(-1);
    return [since](const Turn& t) {
        // A story that disappears starts the wait over, so only an unbroken stay counts.
        if (!story_shown(t)) *since = -1;
        else if (*since < 0) *since = t.turns_in_step();
        // First seen at turn 5, the story is ready from turn 86 on, as the difference must exceed
        // 80.
        return *since >= 0 && t.turns_in_step() - *since > 80;
    };
}

// Needs a city on view with a story among its dialogs, since at() throws otherwise; callers check
// that first. Without a "close -n" layer nothing is clicked.
void close_story(const Turn& t) {
    const auto story = city_on_view(t)->dialogs().at("story");
    if (const auto close = story->panel_layers()->find("close -n")) click_centre(t, *close);
}

// False also while there is no city or its button scene does not exist yet, so a false answer
// alone does not prove that the button is hidden in a running city.
bool button_shown(const Turn& t, const char* button) {
    auto city = city_on_view(t);
    return city && inside(*city).buttons_scene() &&
           kx::cells_game::is_button_visible(*inside(*city).buttons_scene(), button);
}

// The game as the levels handler leaves it after a won level of that index,
// the board's pay in the purse: the story tells the player it is there, and the
// counters are photographed with it.
Step level_won(const std::string& what, int32_t index) {
    // Indices count from zero, so 9 is the tenth level. Waiting until the city is settled keeps
    // the win from landing in the middle of a change of screens.
    return {what, [](const Turn& t) { return city_on_view(t) && t.settled(); },
            [index](const Turn& t) {
                auto city = city_on_view(t);
                // A scenario still running would be in the way of the reward's story, so it is
                // ended before the win is entered.
                if (city->scenario()) city->end_scenario();
                GameScreen& game = game_of(t);
                // The win belongs to the current level, so the index is set before win_level() is
                // called. This also lets the walk jump from the second level to the tenth without
                // playing those between.
                game.levels_manager()->current_index = index;
                kx::cells_game::LevelWin win;
                win.reward = kx::cells_game::Money{12, 70};
                kx::cells_game::win_level(*game.hero(), game.progress(), win);
                // A level's screen gives the city its turn to appear again; here it never left.
                city->refresh_stats_texts();
                // Comes last, because the city takes up the story from the phase, and index, purse
                // and progress must already hold the win.
                game.dispatch_game_phase();
            }};
}

// "play" and "main menu" pressed where they stand while the story runs.
Step press_play_and_menu(const std::string& what, const std::string& picture) {
    // The buttons must not be offered, yet both are pressed all the same. Whether the presses did
    // harm is judged by story_goes_on() in the step after, once the turns have had time to act on
    // them.
    return {what, story_up(), [picture](const Turn& t) {
                t.screenshot(picture);
                require(t, !button_shown(t, "play") && !button_shown(t, "main_menu"),
                        L"play or main menu is offered during the story");
                click_city_button(t, "play");
                click_city_button(t, "main_menu");
            }};
}

// Still in the city, the same level won and its story up: then closed.
Step story_goes_on(const std::string& what, int32_t index) {
    // Waits only for a settled screen and not for the story. If a press did leave the city, the
    // check below then reports it, where waiting for the story would just never become ready.
    return {what, [](const Turn& t) { return t.settled(); },
            [index](const Turn& t) {
                const GameScreen& game = game_of(t);
                // Four signs that nothing moved: the story is up, no change of screen is pending,
                // the phase is still level_out, and the level is the same one that was won.
                require(t,
                        story_shown(t) && !game.change_in_progress() && game.progress().phase() == GamePhase::level_out &&
                            game.levels_manager()->current_index == index,
                        L"a press during the story left it");
                close_story(t);
            }};
}

// True if the collection has at least one piece and none of its pieces is locked. With given set,
// each piece must be bought as well. An unknown collection name gives false, because any stays
// unset.
bool collection_held(const kx::cells_game::Hero& hero, const std::string& collection, bool given) {
    bool any = false;
    for (const auto& wear : hero.wears) {
        if (wear->collection != collection) continue;
        any = true;
        if (wear->locked || (given && !hero.is_wear_bought(wear->name))) return false;
    }
    return any;
}

// Counts taken in one step and compared in a later one. The step lambdas run long after the list
// is built, so the values cannot be locals of the function that builds it.
int paint_before = 0, change_two_before = 0;

// Three wins in one run. The first is a plain reward; the tenth ends a chapter, with a second
// story and two gift dialogs behind its first page; the eleventh is left open by quitting, for
// come_back_steps() to pick up.
std::vector<Step> after_win_steps() {
    std::vector<Step> steps = new_game_from_the_menu_steps();
    const std::vector<Step> more = {
        close_city_dialog("the city's greeting", "story"),
        level_won("the first level won", 0),
        press_play_and_menu("play and main menu during the first reward", "after_win_first_reward"),
        story_goes_on("the first reward goes on", 0),
        {"the next level",
         [](const Turn& t) { return city_on_view(t) && game_of(t).levels_manager()->current_index == 1 && t.settled(); },
         [](const Turn& t) {
             // The end of the story must have moved the game on to the next level's level_in phase
             // and brought the main menu button back.
             require(t, game_of(t).progress().phase() == GamePhase::level_in && button_shown(t, "main_menu"),
                     L"the story's end did not give the level and the buttons back");
             const auto& hero = *game_of(t).hero();
             // Taken before the tenth win, so that the later check sees just what that win's gifts
             // add.
             paint_before = hero.bonus_count("paint");
             change_two_before = hero.bonus_count("change_two");
         }},
        level_won("the tenth level won", 9),
        press_play_and_menu("play and main menu during the tenth reward", "after_win_tenth_reward"),
        story_goes_on("the tenth reward goes on", 9),
        {"main menu during the chapter's end", story_up(), [](const Turn& t) { click_city_button(t, "main_menu"); }},
        story_goes_on("the chapter's end goes on", 9),
        {"the gifts", [](const Turn& t) {
             const auto screen = t.screen_on_view();
             return screen && screen->name() == "msg_gift_bonuses" && screen->is_shown() && t.settled();
         },
         [](const Turn& t) { t.click(512, 100); }},
        // One dialog for each gift.
        {"the second gift", [](const Turn& t) {
             // Both gift dialogs go by the same name, so the name cannot tell the second from the
             // first. The wait of more than 60 turns gives the first one time to go.
             const auto screen = t.screen_on_view();
             return screen && screen->name() == "msg_gift_bonuses" && screen->is_shown() && t.settled() &&
                    t.turns_in_step() > 60;
         },
         [](const Turn& t) { t.click(512, 100); }},
        {"every gift of the chapter held",
         [](const Turn& t) { return city_on_view(t) && game_of(t).levels_manager()->current_index == 10 && t.settled(); },
         [](const Turn& t) {
             // Each bonus must have grown by exactly one, so a gift handed out twice fails as well
             // as a missing one. The wears of the second chapter must be bought, not merely
             // unlocked.
             const auto& hero = *game_of(t).hero();
             require(t,
                     hero.bonus_count("paint") == paint_before + 1 &&
                         hero.bonus_count("change_two") == change_two_before + 1 &&
                         collection_held(hero, "chapter_2", true),
                     L"a gift of the chapter's end is missing");
         }},
        // Left in the middle of the next chapter's first reward: the program quits.
        level_won("the eleventh level won", 10),
        {"quit during the eleventh reward", story_up(), [](const Turn& t) { t.application().quit(); }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Compares the name of the screen on view and also waits until it is shown and settled, so that a
// click at a fixed position finds the dialog in place.
bool dialog_on_view(const Turn& t, const std::string& name) {
    const auto screen = t.screen_on_view();
    return screen && screen->name() == name && screen->is_shown() && t.settled();
}

// Picked up again after a restart: the story of the level of that index, its
// first page closed.
std::vector<Step> resumed_story_steps(const std::string& what, int32_t index) {
    // The first page is closed here, so lists built on this one begin with whatever follows it.
    // The index is the level whose story was left, not the next one.
    return {
        {"continue from the menu", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { game_of(t).continue_game(); }},
        {what + " again", story_up(), [index](const Turn& t) {
             // Both halves matter: the same index with another phase would mean that the story was
             // skipped, and a higher index that the level was counted as done before its story
             // ended.
             require(t,
                     game_of(t).levels_manager()->current_index == index &&
                         game_of(t).progress().phase() == GamePhase::level_out,
                     L"the story left in its middle was lost");
             close_story(t);
         }},
    };
}

// Continues the run that quit during the eleventh reward: index 10 comes back, and closing the
// story must lead to index 11.
std::vector<Step> come_back_steps() {
    std::vector<Step> steps = resumed_story_steps("the eleventh reward", 10);
    steps.push_back(
        {"the chapter unlocked",
         [](const Turn& t) { return city_on_view(t) && game_of(t).levels_manager()->current_index == 11 && t.settled(); },
         [](const Turn& t) {
             // Passing false asks only that the third chapter's wears are unlocked; they need not
             // be bought yet.
             require(t, collection_held(*game_of(t).hero(), "chapter_3", false), L"the story's unlock is missing");
             t.application().quit();
         }});
    return steps;
}

// Set and compared within announcement_back_steps() alone, before and after the click that brings
// the building.
size_t buildings_before = 0;

// The second level's story brings the architect's prize for the first house,
// the third's a building announcement: each left by quitting in its middle.
std::vector<Step> architect_left_steps() {
    std::vector<Step> steps = new_game_from_the_menu_steps();
    const std::vector<Step> more = {
        close_city_dialog("the city's greeting", "story"),
        close_city_dialog("the page at the quest button", "story"),
        {"a house built",
         [](const Turn& t) { return city_on_view(t) && !city_on_view(t)->scenario() && t.settled(); },
         [](const Turn& t) {
             // Enough money to pay for the workers, since a new player's purse may not cover the
             // houses.
             auto& hero = *game_of(t).hero();
             hero.gold = 5000;
             hero.silver = 5000;
             // Opens the dialog directly rather than through a click on the map, so the walk does
             // not depend on where the city is scrolled.
             city_on_view(t)->open_build_resources_dialog("architect_workers", 8);
         }},
        {"the workers' houses", [](const Turn& t) { return dialog_on_view(t, "NeedBuildResourcesDialog"); },
         [](const Turn& t) { t.click(650, 482); }},
        level_won("the second level won", 1),
        {"quit during the second reward", story_up(), [](const Turn& t) { t.application().quit(); }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Starts from the save that architect_left_steps() leaves and ends by quitting in the third
// reward, which announcement_back_steps() needs as its start.
std::vector<Step> architect_back_steps() {
    std::vector<Step> steps = resumed_story_steps("the second reward", 1);
    const std::vector<Step> more = {
        {"the architect's prize", [](const Turn& t) { return dialog_on_view(t, "ArchitectDialog"); },
         [](const Turn& t) {
             // Each run is a process of its own: the count is taken here.
             paint_before = game_of(t).hero()->bonus_count("paint");
             // The picture and the count both come before the click, because the click is what
             // hands over the prize.
             t.screenshot("after_win_architect_back");
             t.click(800, 482);
         }},
        {"the prize held",
         [](const Turn& t) { return city_on_view(t) && game_of(t).levels_manager()->current_index == 2 && t.settled(); },
         [](const Turn& t) {
             // The bonus must have grown by one, and the progress must record the prize for
             // "house".
             require(t,
                     game_of(t).hero()->bonus_count("paint") == paint_before + 1 &&
                         game_of(t).progress().architect_prizes.count("house") == 1,
                     L"the architect's prize is missing");
         }},
        level_won("the third level won", 2),
        {"quit during the third reward", story_up(), [](const Turn& t) { t.application().quit(); }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Last link of the chain: resumes the third reward at index 2 and must end at index 3 with one
// building more.
std::vector<Step> announcement_back_steps() {
    std::vector<Step> steps = resumed_story_steps("the third reward", 2);
    const std::vector<Step> more = {
        {"the announcement", [](const Turn& t) { return dialog_on_view(t, "AvailableBuildingDialog"); },
         [](const Turn& t) {
             t.screenshot("after_win_announcement_back");
             // Counted while the announcement is still open, before the click below lets the
             // building appear.
             buildings_before = game_of(t).hero()->city->buildings().size();
             t.click(650, 570);
         }},
        {"the announced building stands",
         [](const Turn& t) { return city_on_view(t) && game_of(t).levels_manager()->current_index == 3 && t.settled(); },
         [](const Turn& t) {
             // Exactly one more is asked for, so a building put up twice by the restart would fail
             // too.
             require(t, game_of(t).hero()->city->buildings().size() == buildings_before + 1,
                     L"the announced building is missing");
             t.application().quit();
         }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// An empty list stands for a missing provider or manager, so ready conditions can call this at any
// time and simply stay false.
std::vector<std::wstring> names() {
    auto provider = kx::base_game::ProfilesManagerProvider::instance();
    return provider && provider->manager() ? provider->manager()->names() : std::vector<std::wstring>();
}

// These are fixed screen positions, so moving one of the named layers in its layout means changing
// the pair here too.
constexpr int kProfilesX = 800, kProfilesY = 575;  // "profiles -n" on the menu
constexpr int kCreateX = 512, kCreateY = 652;      // "create -n" on the profiles screen
constexpr int kCloseX = 630, kCloseY = 490;        // "close -n" of the create dialog

// Leaves the city while its greeting story is still up, then makes a second profile from the menu.
// The quit waits until two names are listed and the dialog is gone, so the program does not end
// before the profile exists.
std::vector<Step> profile_after_the_city_steps() {
    std::vector<Step> steps = new_game_from_the_menu_steps();
    const std::vector<Step> more = {
        {"main menu during the city's greeting", story_up(), [](const Turn& t) { click_city_button(t, "main_menu"); }},
        {"profiles from the menu", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kProfilesX, kProfilesY); }},
        {"create from the profiles", [](const Turn& t) { return t.screen_name() == "profiles screen" && t.settled(); },
         [](const Turn& t) { t.click(kCreateX, kCreateY); }},
        {"Bob typed", [](const Turn& t) { return create_dialog_on_view(t) && t.settled(); },
         [](const Turn& t) { t.type("Bob"); }},
        {"Bob made", [](const Turn& t) { return t.turns_in_step() > 3; },
         [](const Turn& t) { t.click(kCloseX, kCloseY); }},
        {"quit with Bob",
         [](const Turn& t) { return names().size() == 2 && !create_dialog_on_view(t) && t.settled(); },
         [](const Turn& t) { t.application().quit(); }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

} // namespace

TEST_F(WalkTest, AfterWinStoryRunsToItsEndWithItsGifts) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Clears the folder once, before the first run only. The second run must find the save of the
    // first, so clearing it again would leave nothing to continue.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), after_win_steps()}) steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));

    // No player is created this time: the profile comes from the first run, and the walk goes
    // straight from start-up to the menu.
    steps = start_up_steps();
    for (const Step& step : come_back_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));
}

// Three runs over one folder: the first quits in the second level's story, the next picks that up
// and quits in the third's, and the last finishes it.
TEST_F(WalkTest, AfterWinStoryLeftInItsMiddleStillGivesTheArchitectsPrizeAndTheAnnouncement) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), architect_left_steps()})
        steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));

    // The order is fixed, since each list resumes the story that the run before it left open. The
    // steps are rebuilt from start-up for each run.
    for (const auto& list : {architect_back_steps(), announcement_back_steps()}) {
        steps = start_up_steps();
        steps.insert(steps.end(), list.begin(), list.end());
        expect_clean(run(settings, steps));
    }
}

TEST_F(WalkTest, ProfileMadeAfterLeavingTheCityMidStoryOutlivesARestart) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), profile_after_the_city_steps()})
        steps.insert(steps.end(), list.begin(), list.end());
    // The first run ends with two profiles, the created player and Bob, and the second run starts
    // from the same folder.
    expect_clean(run(settings, steps));

    steps = start_up_steps();
    steps.push_back({"Bob after the restart", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         // Bob must be one of two names, stand first in the list and be the name
                         // the menu shows, so both the stored profile and the choice of current
                         // player are checked after the restart.
                         const auto all = names();
                         require(t, all.size() == 2 && all.front() == L"Bob" &&
                                        menu_on_view(t)->player_name_text()->text() == L"Bob",
                                 L"the profile made from the menu was lost");
                         t.application().quit();
                     }});
    expect_clean(run(settings, steps));
}
