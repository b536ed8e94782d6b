/*
 * Drives the game through a mahjong layout and a memories board with a queue of named steps, which
 * pair a condition on the current turn with an action. The whole queue is built before the run
 * starts, so the actions fetch the live screen from the turn they are given. A player is created
 * first; then both games follow the same path from the menu through tutorial, play and result to
 * the city and back to the menu. The memories clicks are chosen from the state of the board at
 * that moment, not from a recorded list.
 */
#include "support/city_walk_steps.h"
#include "support/mahjong_walk_steps.h"
#include "support/tutorial_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/BaseMemoriesLevelScreen.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "kx/base_game/AnimatedControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace walk;
using kx::cells_game::BaseMahjongLevelScreen;

namespace {

// Null both when another kind of screen is on view and when the memories screen is not yet shown,
// so it serves as a step's condition. The actions below dereference the result unchecked and rely
// on that condition.
std::shared_ptr<kx::cells_game::BaseMemoriesLevelScreen> memories_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<kx::cells_game::BaseMemoriesLevelScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// A perfect memory: the first unmatched card, then its partner.
bool next_card(const kx::cells_game::BaseMemoriesLevelScreen& screen, int* column, int* row) {
    const auto& game = screen.game();
    // A negative x means that no card is waiting for its partner. Then the symbol test below is
    // skipped and the first unmatched card, going down column 0 before column 1, is taken.
    const auto first = game.first_card();
    for (int c = 0; c < game.lx(); ++c) {
        for (int r = 0; r < game.ly(); ++r) {
            const auto* card = game.card(c, r);
            // The waiting card has to be passed over, as it carries its own symbol and would be
            // picked as its own partner. With (0, 0) turned, the search goes on from (0, 1) to the
            // first unmatched card with the same symbol.
            if (card->matched || (c == first.x && r == first.y)) continue;
            if (first.x >= 0 && card->symbol != game.card(first.x, first.y)->symbol) continue;
            *column = c;
            *row = r;
            return true;
        }
    }
    // No candidate is left, and column and row keep the values the caller gave them.
    return false;
}

} // namespace

// The first mahjong layout and the first memories board from the menu: the
// tutorial page closed, every pair taken by clicks until the result shows,
// then the city and the menu.
TEST_F(WalkTest, MahjongAndMemoriesArePlayedToTheResultAndBack) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // The screenshots folder lies inside this one, so pictures of an earlier run go too.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    const std::vector<Step> player = create_player_steps();
    steps.insert(steps.end(), player.begin(), player.end());
    steps.push_back({"mahjong from the game flow", [](const Turn& t) { return menu_on_view(t) != nullptr; },
                     [](const Turn& t) { t.application().game_screen()->go_to_minigame("mahjong", 0); }});
    steps.push_back(close_tutorial_page<BaseMahjongLevelScreen>("mahjong_tutorial"));
    steps.push_back({"mahjong shown", [](const Turn& t) { return mahjong_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         auto screen = mahjong_on_view(t);
                         // Index 0 must give this layout of 100 slots. A failure does not leave
                         // the action: the tutorial check and the screenshot below still run.
                         if (!screen->error().empty() || screen->board().slot_count() != 100) {
                             t.application().fail(L"the first mahjong layout was not dealt");
                         }
                         if (!tutorial_over<BaseMahjongLevelScreen>(t)) t.application().fail(L"the mahjong tutorial did not end");
                         t.screenshot("mahjong_start");
                     }});
    // 36 tiles and the reshuffle messages the greedy player runs into.
    for (const Step& step : clear_mahjong_steps("mahjong", 130, "mahjong_reshuffle")) steps.push_back(step);
    steps.push_back({"mahjong result", [](const Turn& t) { return minigame_result_shown(t) && t.settled(); },
                     [](const Turn& t) {
                         t.screenshot("mahjong_result");
                         t.click(512, 700);
                     }});
    for (const Step& step : city_to_menu_steps("city after mahjong")) steps.push_back(step);
    steps.push_back({"memories from the game flow", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.application().game_screen()->go_to_minigame("memory", 0); }});
    steps.push_back(close_tutorial_page<kx::cells_game::BaseMemoriesLevelScreen>("memories_tutorial"));
    steps.push_back({"memories shown", [](const Turn& t) { return memories_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         auto screen = memories_on_view(t);
                         if (!screen->error().empty() || screen->game().lx() != 9 || screen->game().ly() != 4) {
                             t.application().fail(L"the first memories board was not dealt");
                         }
                         if (!tutorial_over<kx::cells_game::BaseMemoriesLevelScreen>(t)) {
                             t.application().fail(L"the memories tutorial did not end");
                         }
                         t.screenshot("memories_start");
                     }});
    // 36 clicks make exactly 18 pairs with none to spare: an even click number turns a first card
    // and the odd one after it turns its partner. The size was checked in the step before, and a
    // larger board would not be finished by this loop.
    for (int click = 0; click < 9 * 4; ++click) { // every card of the first board, 9 x 4
        steps.push_back({"memories click " + std::to_string(click),
                         [](const Turn& t) { return memories_on_view(t) && t.settled() && t.turns_in_step() > 12 /* the cards turn */; },
                         [](const Turn& t) {
                             auto screen = memories_on_view(t);
                             int c = 0, r = 0;
                             if (!next_card(*screen, &c, &r)) {
                                 t.application().fail(L"no card left to turn");
                                 return;
                             }
                             // The centre has fractional coordinates, and rounding takes the
                             // nearest pixel: 100.6 becomes 101, where a plain cast would give
                             // 100.
                             const auto centre = screen->card_centre(c, r);
                             t.click(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)));
                         }});
    }
    steps.push_back({"memories result", [](const Turn& t) { return minigame_result_shown(t) && t.settled(); },
                     [](const Turn& t) {
                         t.screenshot("memories_result");
                         t.click(512, 700);
                     }});
    for (const Step& step : city_to_menu_steps("city after memories")) steps.push_back(step);
    // Quits by a click on the menu itself, so the walk also needs the menu to respond after both
    // games.
    steps.push_back({"menu after the mini-games", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    expect_clean(run(settings, steps));
}
