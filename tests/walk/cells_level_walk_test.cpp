// The campaign from the main menu: a new game, the intro skipped, "play" in
// the city, the first hexagon level, its greeting closed, the move its
// tutorial shows and a second one played with the mouse, its bonuses' pages
// read, the result dialog closed, the city and the main menu again.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/cells_level/CellsLevelResultDialog.h"
#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/menus/IntroScreen.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace walk;

namespace {

using kx::cells_game::BaseCellsLevelScreen;

// Null until a level screen is on view and shown; under the result dialog it is null too, which is
// why the board there is reached through the screens stack.
std::shared_ptr<BaseCellsLevelScreen> level_on_view(const Turn& t) {
    auto level = std::dynamic_pointer_cast<BaseCellsLevelScreen>(t.screen_on_view());
    return level && level->is_shown() ? level : nullptr;
}

// Takes board coordinates, not pixels. With move_only the pointer just rests on the cell, which
// previews a move without playing it.
void click_cell(const Turn& t, long x, long y, bool move_only = false) {
    // The position is asked of the game's own layout, so the walk follows if the board's geometry
    // changes; the casts below drop the fraction of a pixel.
    const kx::mathematics::Vector2f p = BaseCellsLevelScreen::cell_position(x, y);
    if (move_only) t.move_to(static_cast<int>(p.x), static_cast<int>(p.y));
    else t.click(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The board under the result has landed its last coins and its purse has
// counted up: a picture taken earlier catches a coin on its way.
bool board_under_result_at_rest(const Turn& t) {
    const auto& stack = t.application().screens_manager()->stack();
    // The result dialog is the screen on view, while the board stays the last entry of the stack.
    // An empty stack or another kind of screen gives false, so a waiting step goes on waiting.
    const auto level = stack.empty() ? nullptr : std::dynamic_pointer_cast<BaseCellsLevelScreen>(stack.back().screen);
    if (!level) return false;
    // A counter that does not exist counts as finished; otherwise a level without one would hold
    // the walk for good.
    const auto counting = [](const auto& counter) { return counter && counter->remaining_time() > 0.0f; };
    return level->flight_count() == 0 && !counting(level->gold_counter()) && !counting(level->silver_counter());
}

} // namespace

// Plays through one list joined from shared and local steps. Their order is the route itself: each
// group starts on the screen where the one before it ended, so none can be moved or dropped alone.
TEST_F(WalkTest, CampaignPlaysTheFirstLevelToItsWin) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Starting from an empty folder makes the player new, so the campaign opens at 1_1, and means
    // the picture checked at the end comes from this run.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    const std::vector<Step> player = create_player_steps();
    steps.insert(steps.end(), player.begin(), player.end());
    const std::vector<Step> level = {
        {"campaign from the menu", [](const Turn& t) { return menu_on_view(t) != nullptr; },
         [](const Turn& t) { t.click(180, 175); }}, // "campaign"
        {"intro skipped",
         [](const Turn& t) {
             auto intro = std::dynamic_pointer_cast<kx::cells_game::IntroScreen>(t.screen_on_view());
             return intro && intro->is_shown() && t.settled();
         },
         [](const Turn& t) { t.click(940, 722); }}, // "skip"
    };
    steps.insert(steps.end(), level.begin(), level.end());
    const std::vector<Step> play = play_from_the_city_steps();
    steps.insert(steps.end(), play.begin(), play.end());
    // These steps make the tutorial's move, so the board is already changed when the second move
    // begins; its cells are chosen for that position.
    const std::vector<Step> tutorial = first_board_tutorial_steps(true);
    steps.insert(steps.end(), tutorial.begin(), tutorial.end());
    const std::vector<Step> moves = {
        {"the second move",
         [](const Turn& t) { return level_on_view(t) && t.settled(); },
         [](const Turn& t) {
             auto level = level_on_view(t);
             if (level->name() != "1_1") t.application().fail(L"the campaign did not open the first level");
             t.screenshot("cells_level_after_first_move");
             // The move goes from cell (11, 10) to (11, 7) in three steps: select, hover, click.
             // The two waits of more than five turns let the game take in the selection and draw
             // the preview before the next input.
             click_cell(t, 11, 10);
         }},
        {"second cell selected", [](const Turn& t) { return t.turns_in_step() > 5; },
         [](const Turn& t) { click_cell(t, 11, 7, true); }},
        // The move previewed: its path, the group it makes and that group's count beside it.
        {"move previewed", [](const Turn& t) { return t.turns_in_step() > 5; },
         [](const Turn& t) {
             t.screenshot("cells_level_move_preview");
             click_cell(t, 11, 7);
         }},
        {"result dialog shown",
         [](const Turn& t) {
             auto dialog = std::dynamic_pointer_cast<kx::cells_game::CellsLevelResultDialog>(t.screen_on_view());
             // The dialog can be settled while coins still fly on the board below it, so both are
             // awaited before the picture.
             return dialog && dialog->is_shown() && t.settled() && board_under_result_at_rest(t);
         },
         [](const Turn& t) {
             // Read while the dialog is still open: the win itself must have moved the phase to
             // level_out, not the click that closes the result.
             if (t.application().game_screen()->progress().phase() != kx::cells_game::GamePhase::level_out) {
                 t.application().fail(L"the win did not move the game phase on");
             }
             if (!board_under_result_at_rest(t)) t.application().fail(L"a coin still flies under the result");
             t.screenshot("cells_level_result");
             t.click(512, 700);
         }},
    };
    steps.insert(steps.end(), moves.begin(), moves.end());
    const std::vector<Step> back = city_to_menu_steps("city after the level");
    steps.insert(steps.end(), back.begin(), back.end());
    steps.push_back({"menu after the level", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    const Result result = run(settings, steps);
    expect_clean(result);
    // The picture is taken only in the result step, so its presence shows that the walk got as far
    // as the win.
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/cells_level_result.png"));
}
