/*
 * Walks the running program through two mini-games as a player would, with steps that each pair a
 * condition on the current turn with an action. The helpers turn the screen on view into a typed
 * pointer or a yes/no answer, so a condition can wait for a screen and the action can then read
 * its state. Order matters: a count or point stored by one step is checked by a later one, and the
 * tutorial pages must be closed before free play. The first test plays both games once; the second
 * repeats the hidden-object game for several seeds and rooms, each in a full run from start-up to
 * quit.
 */
#include "support/city_walk_steps.h"
#include "support/tutorial_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/CabinetScreen.h"
#include "cells_game/minigames/BaseHOLevelScreen.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/minigames/RemoveEmLevelScreen.h"
#include "cells_game/minigames/RemoveEmTooltips.h"
#include "cells_game/minigames/minigame_support.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

using namespace walk;
using kx::cells_game::BaseHOLevelScreen;
using kx::cells_game::RemoveEmLevelScreen;

namespace {

// The removeem button of the main menu's scene.
constexpr int kRemoveEmX = 180, kRemoveEmY = 361;
// The RemoveEm board's "main_menu" button and the mini-games' "skip".
constexpr int kBoardMenuX = 905, kBoardMenuY = 584;
constexpr int kSkipX = 944, kSkipY = 730;
// The tutorial message's "close": the narrow page stands left of the board.
constexpr int kTutorialCloseX = 180, kTutorialCloseY = 726;

// Null while another screen is on view or this one is not yet shown, so the result serves both as
// a step's condition and as its access to the board.
std::shared_ptr<RemoveEmLevelScreen> removeem_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<RemoveEmLevelScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// Casts to the base class, so a screen of a derived hidden-object class is accepted too.
std::shared_ptr<BaseHOLevelScreen> hog_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<BaseHOLevelScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

bool cabinet_shown(const Turn& t) {
    auto cabinet = std::dynamic_pointer_cast<kx::cells_game::CabinetScreen>(t.screen_on_view());
    return cabinet && cabinet->is_shown();
}

bool result_shown(const Turn& t) {
    auto dialog = std::dynamic_pointer_cast<kx::cells_game::MinigameResultDialog>(t.screen_on_view());
    return dialog && dialog->is_shown();
}

// A place counts as a ball when its group number is zero or more; negative numbers are left out.
// The walk takes this count before and after a click, so it depends on the board alone and not on
// the score.
int balls_on(const RemoveEmLevelScreen& screen) {
    int balls = 0;
    for (int32_t group : screen.game().group_of_place()) balls += group >= 0 ? 1 : 0;
    return balls;
}

// Rounds to the nearest pixel, where a plain cast would cut the fraction: 179.6 becomes 180, not
// 179.
void click_at(const Turn& t, const kx::mathematics::Vector2f& point) {
    t.click(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

// An object to find whose centre a click reaches: it answers there and no
// live layer above it does.
BaseHOLevelScreen::Item reachable_item(const BaseHOLevelScreen& screen) {
    // The order of this list decides what lies above: layers after the item count as covering it,
    // layers before it do not.
    const auto& layers = screen.picture()->controls();
    for (const auto& item : screen.items_left()) {
        // The item must answer at its own centre, since that is where the click will land; one
        // whose shape leaves the centre empty is passed over.
        if (!item->is_enabled() || !item->hit_test(item->size() * 0.5f)) continue;
        // Taken in the parent's space, so that a layer's position can be subtracted from it below.
        const auto centre = kx::cells_game::centre_in(*item, item->parent());
        bool covered = false;
        bool above = false;
        for (const auto& layer : layers) {
            // The item itself is skipped once it has raised the flag; tested like the others, it
            // would answer at its own centre and count as covered by itself.
            if (layer == item) {
                above = true;
                continue;
            }
            if (!above || !layer->is_visible() || !layer->is_enabled()) continue;
            // The subtraction moves the point into the layer's own space: a centre at (300, 200)
            // over a layer placed at (280, 150) is tested at (20, 50).
            if (layer->hit_test(centre - kx::cells_game::control_position(*layer))) covered = true;
        }
        if (!covered) return item;
    }
    // Null when no remaining object can be clicked at its centre; the caller must check for it.
    return nullptr;
}

} // namespace

// RemoveEm from the main menu's button: the tutorial's group removed by a click, then
// to the cabinet by the board's own button; the hidden-object game from the
// game flow: one object found, skipped to the result, back to the menu.
TEST_F(WalkTest, RemoveEmGroupAndHiddenObjectAreFound) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // The steps below create a player and expect first-visit tutorials, so nothing from an earlier
    // run may remain. The screenshots lie inside this folder and go with it; a folder that does
    // not exist is no error.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    const std::vector<Step> player = create_player_steps();
    steps.insert(steps.end(), player.begin(), player.end());

    // Static, so the steps' lambdas can share these values without capturing them: one step
    // writes, a later one reads.
    static int balls_before = 0;
    static kx::mathematics::Vector2f pointed;
    steps.push_back({"removeem button", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kRemoveEmX, kRemoveEmY); }});
    steps.push_back({"removeem shown", [](const Turn& t) { return removeem_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         auto screen = removeem_on_view(t);
                         t.screenshot("removeem_start");
                         // Counted before the click, or the comparison in the next step would have
                         // nothing to measure against.
                         balls_before = balls_on(*screen);
                         // The first visit's tutorial lets only its own group take the click.
                         click_at(t, kx::cells_game::centre_in(*screen->place_control({6, 11}), screen.get()));
                     }});
    steps.push_back({"removeem group removed",
                     [](const Turn& t) {
                         auto screen = removeem_on_view(t);
                         // The pointer is tested first, so the moves are not asked of a missing
                         // screen. The moves must have ended too, or the balls would be counted in
                         // mid-change.
                         return screen && screen->running_moves() == 0 && t.settled() && t.turns_in_step() > 60 /* the page fades in */;
                     },
                     [](const Turn& t) {
                         auto screen = removeem_on_view(t);
                         // Both signs are required: points were given and fewer balls remain. An
                         // unchanged count fails even if the score rose.
                         if (screen->score() <= 0 || balls_on(*screen) >= balls_before) {
                             t.application().fail(L"the clicked group was not removed");
                         }
                         t.screenshot("removeem_group_removed");
                         t.click(kTutorialCloseX, kTutorialCloseY);
                     }});
    steps.push_back({"removeem tutorial closed",
                     [](const Turn& t) {
                         // Waits for the progress mark as well as the screen, since the board is
                         // already on view while the page is still open.
                         return removeem_on_view(t) && t.application().game_screen()->progress().profile_marks["removeem"] &&
                                t.settled();
                     },
                     [](const Turn& t) {
                         // The pointer rests on a ball of a group worth points, long enough for the hover delay.
                         auto screen = removeem_on_view(t);
                         const auto& groups = screen->game().group_of_place();
                         for (size_t i = 0; i < groups.size(); ++i) {
                             // A group number found once on the whole board is a lone ball, so at
                             // least two places must share it.
                             if (groups[i] < 0 || std::count(groups.begin(), groups.end(), groups[i]) < 2) continue;
                             // Places run row by row, twelve to a row: index 138 gives column 138
                             // % 12 = 6 and row 138 / 12 = 11, the place clicked in the tutorial.
                             const RemoveEmLevelScreen::Cell place{static_cast<int32_t>(i % 12), static_cast<int32_t>(i / 12)};
                             const auto point = kx::cells_game::centre_in(*screen->place_control(place), screen.get());
                             t.move_to(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
                             // Keeps the unrounded centre for the next step, which measures the
                             // tooltip's distance from it.
                             pointed = point;
                             return;
                         }
                         // Reached only when the loop found no group of two or more, as a match
                         // returns at once.
                         t.application().fail(L"the board has no group left to point at");
                     }});
    steps.push_back({"the group's points", [](const Turn& t) { return removeem_on_view(t) && t.turns_in_step() > 40; },
                     [](const Turn& t) {
                         const auto& tips = removeem_on_view(t)->points_tooltips();
                         // Shown under a resting pointer, it stands beside the pointer, not where it last stood.
                         const auto beside = [](const auto& tip) {
                             // Entries may be null or hidden; neither counts, wherever it last
                             // stood.
                             if (!tip || !tip->shown) return false;
                             const auto at = kx::cells_game::control_position(*tip) - pointed;
                             // Each axis is checked alone and must be under 80: an offset of (40,
                             // -40) passes, (90, 0) does not.
                             return std::abs(at.x) < 80.0f && std::abs(at.y) < 80.0f;
                         };
                         if (std::none_of(tips.begin(), tips.end(), beside))
                             t.application().fail(L"the pointer on a group shows not its points beside it");
                         t.screenshot("removeem_points_tooltip");
                         t.click(kBoardMenuX, kBoardMenuY);
                     }});

    // Waiting for the cabinet proves that the board's own button led there, before the next game
    // is started directly.
    steps.push_back({"cabinet after RemoveEm, hidden objects from the game flow",
                     [](const Turn& t) { return cabinet_shown(t) && t.settled(); },
                     [](const Turn& t) { t.application().game_screen()->go_to_minigame("hog", 0); }});
    // The first game's message, raised to the top like the other tutorials', closed by its button.
    steps.push_back(close_tutorial_page<BaseHOLevelScreen>("hog_tutorial"));
    steps.push_back({"hidden objects tutorial closed", tutorial_closed<BaseHOLevelScreen>,
                     [](const Turn& t) {
                         auto screen = hog_on_view(t);
                         t.screenshot("hog_start");
                         // An unplayable screen is treated like one without a reachable object, so
                         // the step fails instead of clicking through a null item.
                         const auto item = screen->playable() ? reachable_item(*screen) : nullptr;
                         if (!item) {
                             t.application().fail(L"no hidden object a click can reach");
                             return;
                         }
                         click_at(t, kx::cells_game::centre_in(*item, screen.get()));
                     }});
    steps.push_back({"hidden object found", [](const Turn& t) { return hog_on_view(t) && t.settled() && t.turns_in_step() > 40 /* the object flies off */; },
                     [](const Turn& t) {
                         auto screen = hog_on_view(t);
                         // A score above zero is not enough; the error sound must also still be
                         // negative, so a click answered as a mistake fails.
                         if (screen->score() <= 0 || screen->last_error_sound() >= 0) {
                             t.application().fail(L"the clicked object was not found");
                         }
                         t.screenshot("hog_found");
                         // One find is enough here, so the rest of the game is skipped to reach
                         // its result.
                         t.click(kSkipX, kSkipY);
                     }});
    steps.push_back({"hidden objects result", [](const Turn& t) { return result_shown(t) && t.settled(); },
                     [](const Turn& t) {
                         t.screenshot("hog_result");
                         t.click(512, 700);
                     }});
    for (const Step& step : city_to_menu_steps("city after the hidden objects")) steps.push_back(step);
    steps.push_back({"menu after the mini-games", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    expect_clean(run(settings, steps));
}

// The first hidden-object game's page, whatever objects the draw hides: the
// page stands clear of every object of the room, the list and Hint (the page
// check of every screenshot), for draws of every room.
TEST_F(WalkTest, HiddenObjectTutorialPageLeavesEveryDrawInView) {
    // Room 0 is drawn with two different seeds, rooms 1 and 2 with one each.
    const struct {
        const char* seed;
        int level;
    } draws[] = {{"2", 0}, {"5", 0}, {"3", 1}, {"4", 2}};
    for (const auto& draw : draws) {
        // Names the draw in a failure message, as the same steps run for each one.
        SCOPED_TRACE(std::string("seed ") + draw.seed + ", level " + std::to_string(draw.level));
        Settings settings;
        // The seed is part of the path, so draws with different seeds keep separate profiles and
        // pictures.
        settings.folder = folder() + "/seed_" + draw.seed;
        settings.output = settings.folder + "/screenshots";
        settings.random_seed = draw.seed;
        std::filesystem::remove_all(settings.folder);
        std::vector<Step> steps = start_up_steps();
        const std::vector<Step> player = create_player_steps();
        steps.insert(steps.end(), player.begin(), player.end());
        // Copied so that the step's lambda holds the number itself.
        const int level = draw.level;
        steps.push_back({"hidden objects from the menu", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                         [level](const Turn& t) { t.application().game_screen()->go_to_minigame("hog", level); }});
        steps.push_back(close_tutorial_page<BaseHOLevelScreen>("hog_tutorial"));
        // Skips at once without looking for an object: this test is about the page, and the rest
        // only brings the program to its end.
        steps.push_back({"hidden objects tutorial closed", tutorial_closed<BaseHOLevelScreen>,
                         [](const Turn& t) { t.click(kSkipX, kSkipY); }});
        steps.push_back({"hidden objects result", [](const Turn& t) { return result_shown(t) && t.settled(); },
                         [](const Turn& t) { t.click(512, 700); }});
        for (const Step& step : city_to_menu_steps("city after the hidden objects")) steps.push_back(step);
        steps.push_back({"menu after the hidden objects", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                         [](const Turn& t) { t.click(kQuitX, kQuitY); }});
        expect_clean(run(settings, steps));
    }
}
