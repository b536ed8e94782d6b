// The generated story: on a board, a new game moved on to the level that
// brings the locks, its page shown over the held cells with the arrow on a
// lock, closed, the lock breaker's page with the arrow at its button, and the
// board free again; a later board's page whose level name takes two lines;
// the restless cells' page over a trembling cell; the gates' page beside the
// barred cells; in the city, a generated reward's story after the second win
// offering a mini-game.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/city_screen_particles.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace walk;

namespace {

using kx::cells_game::GamePhase;
using kx::cells_game::GameScreen;

std::shared_ptr<kx::cells_game::BaseCellsLevelScreen> board_on_view(const Turn& t) {
    auto level = std::dynamic_pointer_cast<kx::cells_game::BaseCellsLevelScreen>(t.screen_on_view());
    return level && level->is_shown() ? level : nullptr;
}

bool page_up(const Turn& t, const std::string& dialog) {
    auto level = board_on_view(t);
    if (!level) return false;
    const auto found = level->dialogs().find(dialog);
    return found != level->dialogs().end() && found->second->is_visible() && found->second->parent();
}

// The purse before the win the walk plays.
std::pair<int32_t, int32_t> start_purse;

Settings fresh_settings(const std::string& folder) {
    Settings settings;
    settings.folder = folder;
    settings.output = folder + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    return settings;
}

// A new player's new game, its greeting in the city closed.
std::vector<Step> new_game_steps() {
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), new_game_from_the_menu_steps()})
        steps.insert(steps.end(), list.begin(), list.end());
    steps.push_back(close_city_dialog("the city's greeting", "story"));
    steps.push_back(close_city_dialog("the page at the quest button", "story"));
    return steps;
}

} // namespace

TEST_F(WalkTest, AGeneratedBoardPageShowsTheNewElement) {
    const Settings settings = fresh_settings(folder());
    std::vector<Step> steps = new_game_steps();
    const std::vector<Step> board = {
        {"the locks' level next",
         [](const Turn& t) { return city_on_view(t) && !city_on_view(t)->scenario() && t.settled(); },
         [](const Turn& t) {
             t.application().game_screen()->levels_manager()->current_index = 10; // 2_1
             click_city_button(t, "play");
         }},
        {"the board's page", [](const Turn& t) { return page_up(t, "tutorial") && t.settled(); },
         [](const Turn& t) {
             auto level = board_on_view(t);
             if (level->name() != "2_1") t.application().fail(L"the walk did not reach the locks' level");
             if (!level->input_disabled()) t.application().fail(L"the board takes clicks under its page");
             t.screenshot("board_page_locks");
         }},
        close_level_dialog("tutorial"),
        // Then the lock breaker's page, the arrow at its button.
        bonus_page_step("destroy_locks", true),
        {"the board free again",
         [](const Turn& t) {
             auto level = board_on_view(t);
             return level && !level->scenario() && !page_up(t, "tutorial") && t.settled();
         },
         [](const Turn& t) {
             if (board_on_view(t)->input_disabled()) t.application().fail(L"the board stays held after its page");
             t.screenshot("board_after_page");
             t.application().quit();
         }},
    };
    steps.insert(steps.end(), board.begin(), board.end());
    expect_clean(run(settings, steps));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/board_page_locks.png"));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/board_bonus_destroy_locks.png"));
}

// A new game walked to a later board's first page, photographed there.
static std::vector<Step> board_page_steps(int32_t index, const std::string& name, const std::string& shot) {
    std::vector<Step> steps = new_game_steps();
    const std::vector<Step> board = {
        {"the level next", [](const Turn& t) { return city_on_view(t) && !city_on_view(t)->scenario() && t.settled(); },
         [index](const Turn& t) {
             t.application().game_screen()->levels_manager()->current_index = index;
             click_city_button(t, "play");
         }},
        {"the board's page", [](const Turn& t) { return page_up(t, "tutorial") && t.settled(); },
         [name, shot](const Turn& t) {
             if (board_on_view(t)->name() != name) t.application().fail(L"the walk did not reach the page's level");
             t.screenshot(shot);
             t.application().quit();
         }},
    };
    steps.insert(steps.end(), board.begin(), board.end());
    return steps;
}

// A later board whose name takes two lines on the narrow page: the walk's
// checks read the name whole, clear of the lines under it.
TEST_F(WalkTest, ALevelNameOfTwoLinesReadsWholeOnItsBoardPage) {
    const Settings settings = fresh_settings(folder());
    expect_clean(run(settings, board_page_steps(36, "4_7", "board_page_two_line_name")));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/board_page_two_line_name.png"));
}

// A board under three goals: its page leaves the menu button below it free.
TEST_F(WalkTest, ABoardPageUnderThreeGoalsLeavesTheMenuButtonFree) {
    const Settings settings = fresh_settings(folder());
    expect_clean(run(settings, board_page_steps(23, "3_4", "board_page_three_goals")));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/board_page_three_goals.png"));
}

// The restless cells' board: its page opens over one trembling, the arrow on
// it; the walk's checks find the tip on that cell, clear of the page.
TEST_F(WalkTest, TheRestlessCellsPagePointsAtOneTrembling) {
    const Settings settings = fresh_settings(folder());
    std::vector<Step> steps = board_page_steps(40, "5_1", "board_page_restless");
    steps.back().act = [act = steps.back().act](const Turn& t) {
        if (board_on_view(t) && board_on_view(t)->nervous_count() == 0)
            t.application().fail(L"no cell trembles under the restless cells' page");
        act(t);
    };
    expect_clean(run(settings, steps));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/board_page_restless.png"));
}

// The gates' board: the shut cells under their bars, beside the page that names them.
TEST_F(WalkTest, TheGatesPageShowsTheBarredCells) {
    const Settings settings = fresh_settings(folder());
    expect_clean(run(settings, board_page_steps(30, "4_1", "board_page_gates")));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/board_page_gates.png"));
}

TEST_F(WalkTest, AGeneratedRewardOffersAMinigameAfterTheSecondWin) {
    const Settings settings = fresh_settings(folder());
    std::vector<Step> steps = new_game_steps();
    const std::vector<Step> offer = {
        {"3_3 won, the second win since the last game",
         [](const Turn& t) { return city_on_view(t) && !city_on_view(t)->scenario() && t.settled(); },
         [](const Turn& t) {
             GameScreen& game = *t.application().game_screen();
             // The house the mahjong offer stands beside, out of the way.
             auto house = std::make_shared<kx::cells_game::BuildingState>("house");
             house->x = 5;
             house->y = 5;
             game.hero()->city->buildings().push_back(house);
             game.levels_manager()->current_index = 22;
             game.progress().levels_since_minigame = 1;
             // Won as the board wins it: the level's reward goes into the purse.
             const auto& level = game.levels_manager()->current_level();
             start_purse = {game.hero()->gold, game.hero()->silver};
             kx::cells_game::win_level(*game.hero(), game.progress(),
                                       kx::cells_game::LevelWin{kx::cells_game::Money{level.gold, level.silver}, {}, {}, {}, {}});
             game.dispatch_game_phase();
         }},
        {"the reward's page",
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (!city || t.turns_in_step() < 60) return false;
             const auto story = city->dialogs().find("story");
             return story != city->dialogs().end() && story->second->is_visible();
         },
         [](const Turn& t) {
             // The page says the reward is in the purse: the counters show it there.
             auto city = city_on_view(t);
             const auto& hero = *t.application().game_screen()->hero();
             const auto& gold = inside(*city).gold_text();
             const auto& silver = inside(*city).silver_text();
             if (hero.gold + hero.silver <= start_purse.first + start_purse.second || !gold || !silver ||
                 gold->text() != std::to_wstring(hero.gold) || silver->text() != std::to_wstring(hero.silver))
                 t.application().fail(L"the reward's page speaks of the purse, but the counters read " +
                                      (gold ? gold->text() : L"?") + L" / " + (silver ? silver->text() : L"?"));
             t.screenshot("city_generated_reward");
             // The sparks of the signs at the screen's top stay on the screen over their whole flight.
             const auto inside_screen = [&](const kx::user_interface::BaseControl& parent,
                                            const kx::mathematics::Vector2f& origin) {
                 for (const auto& child : parent.children()) {
                     auto effect = std::dynamic_pointer_cast<kx::base_game::AnimatedControl>(child);
                     if (!effect || (child->name() != "level sign effect" && child->name() != "chapter sign effect"))
                         continue;
                     const auto extent = kx::cells_game::particle_effect_extent(*effect);
                     if (origin.x + extent.low.x < 0 || origin.y + extent.low.y < 0 ||
                         origin.x + extent.high.x > city->size().x || origin.y + extent.high.y > city->size().y)
                         t.application().fail(L"a sign's sparkle leaves the screen");
                 }
             };
             inside_screen(*city, {0, 0});
             if (const auto sign = inside(*city).chapter_sign()) inside_screen(*sign, kx::cells_game::control_position(*sign));
             const auto story = city_on_view(t)->dialogs().at("story");
             if (const auto close = story->panel_layers()->find("close -n")) click_centre(t, *close);
         }},
        {"the offer",
         [](const Turn& t) {
             const auto screen = t.screen_on_view();
             return screen && screen->name() == "StartMinigameDialog" && screen->is_shown() && t.settled();
         },
         [](const Turn& t) {
             t.screenshot("city_generated_offer");
             t.application().quit();
         }},
    };
    steps.insert(steps.end(), offer.begin(), offer.end());
    expect_clean(run(settings, steps));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/city_generated_offer.png"));
}
