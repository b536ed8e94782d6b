/*
 * Scripts a player's way from the splash logos to a first profile and the options, then judges the
 * finished run. A step holds a name, a condition to wait for and an action taken once it holds, so
 * the lists depend on their order: an action leads to the view that the next condition looks for.
 * Small lookups turn the screen on view into a typed pointer, or null, and serve both conditions
 * and checks. After a run, expect_clean compares the result with what is allowed and gathers the
 * photographed screens, which TearDown holds against the screens assigned to that test.
 */
#include "walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "cells_game/menus/OptionsScreen.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/AnimatedControl.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace walk {

// expect_clean looks a missing resource up here by its whole string, so an entry has to match the
// reported text exactly.
const std::set<std::string>& allowed_misses() {
    static const std::set<std::string> allowed = {
        // No player has been made yet: the profile list is written with the first profile.
        "3508 default.pm",
    };
    return allowed;
}

// Messages the walk expects, in order.
const std::vector<std::string>& expected_messages() {
    // While the list is empty, a single message in the result makes expect_clean fail.
    static const std::vector<std::string> messages = {};
    return messages;
}

// Gives an empty string when another screen is on view or the splash has no logo at the moment, so
// callers can compare names without a null check.
std::string logo_on_view(const Turn& turn) {
    auto splash = std::dynamic_pointer_cast<kx::cells_game::NewSplashScreen>(turn.screen_on_view());
    if (!splash || !splash->current_logo()) return std::string();
    return splash->current_logo()->name();
}

namespace {

// The logo has faded in and holds at its own colours: a picture taken during
// a fade shows it dimmed or black.
bool logo_at_full(const Turn& turn, const std::string& name) {
    // A match with a real logo name proves that the splash and its logo exist, which is why the
    // chain below dereferences both unchecked.
    if (logo_on_view(turn) != name) return false;
    const auto& colour = std::dynamic_pointer_cast<kx::cells_game::NewSplashScreen>(turn.screen_on_view())
                             ->current_logo()
                             ->world_colour();
    // The weakest channel decides: a colour of (1, 1, 0.9) still counts as fading.
    return std::min({colour.r, colour.g, colour.b}) >= 1.0f;
}

// A logo shown at full has white in it (its name) and more than one colour.
void check_logo_lit(const Turn& turn, const std::string& shot) {
    auto* window = turn.application().window();
    // Without a window the picture stays null and takes the same failure path as a picture with
    // fewer than three channels.
    const auto picture = window ? window->render_to_image(window->client_control()) : nullptr;
    if (!picture || picture->depth() < 3) return turn.application().fail(L"no picture of the splash");
    const auto& pixels = picture->pixels();
    int brightest = 0;
    bool one_colour = true;
    // Steps a whole pixel at a time and reads its first three channels; a fourth does not count.
    // An empty picture skips the loop and is reported as blank.
    for (size_t i = 0; i + 2 < pixels.size(); i += picture->depth()) {
        brightest = std::max({brightest, int(pixels[i]), int(pixels[i + 1]), int(pixels[i + 2])});
        one_colour = one_colour && pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    }
    // Two separate faults: a plain white picture is bright enough but blank, while a varied one
    // whose brightest channel is 128 is dim. When both apply, the message says blank.
    if (one_colour || brightest < 250) {
        turn.application().fail(std::wstring(shot.begin(), shot.end()) + L" is " + (one_colour ? L"blank" : L"dim") +
                                L": its brightest channel is " + std::to_wstring(brightest));
    }
}

// The check and the screenshot come before the click, while the logo is still held at full. The
// name is the logo waited for, the shot is the name of the saved picture.
Step splash_logo_step(const std::string& name, const std::string& shot, int x, int y) {
    return {shot + " at full", [name](const Turn& t) { return logo_at_full(t, name); },
            [shot, x, y](const Turn& t) {
                check_logo_lit(t, shot);
                t.screenshot(shot);
                t.click(x, y);
            }};
}

} // namespace

std::vector<Step> start_up_steps() {
    return {
        splash_logo_step("logo_0.png", "splash_logo_0", 512, 384),
        splash_logo_step("logo_1.png", "splash_logo_1", 300, 200),
        {"loading screen shown", [](const Turn& t) { return t.screen_name() == "loading screen" && t.screen_shown(); },
         [](const Turn& t) { t.screenshot("loading"); }},
    };
}

// Null until the dialog is both on view and shown, so the result serves directly as a step's
// condition.
std::shared_ptr<kx::cells_game::CreateProfileDialog> create_dialog_on_view(const Turn& t) {
    auto dialog = std::dynamic_pointer_cast<kx::cells_game::CreateProfileDialog>(t.screen_on_view());
    return dialog && dialog->is_shown() ? dialog : nullptr;
}

std::shared_ptr<kx::cells_game::MainMenuScreen> menu_on_view(const Turn& t) {
    auto menu = std::dynamic_pointer_cast<kx::cells_game::MainMenuScreen>(t.screen_on_view());
    return menu && menu->is_shown() ? menu : nullptr;
}

// A missing provider or manager counts as no profiles, so a wait for one profile simply goes on.
size_t profile_count() {
    auto provider = kx::base_game::ProfilesManagerProvider::instance();
    return provider && provider->manager() ? provider->manager()->names().size() : 0;
}


// The menu opens the create-profile dialog, which comes back after Escape.
std::vector<Step> create_player_steps() {
    // Static, so the separate step lambdas share it without capturing it. It is weak because a
    // strong pointer would keep the first dialog alive, and the wait for its end below would not
    // finish.
    static std::weak_ptr<kx::cells_game::CreateProfileDialog> first_dialog;
    return {
        {"create dialog over the menu", [](const Turn& t) { return create_dialog_on_view(t) && t.settled(); },
         [](const Turn& t) {
             // Remembered before Escape is pressed, while this dialog is still the one on view.
             first_dialog = create_dialog_on_view(t);
             t.screenshot("menu_create_dialog");
             t.key(kEscape, true);
         }},
        {"Escape released", [](const Turn& t) { return t.turns_in_step() > 2; },
         [](const Turn& t) { t.key(kEscape, false); }},
        {"create dialog again after Escape",
         [](const Turn& t) {
             auto dialog = create_dialog_on_view(t);
             // The expired pointer proves that this is a new dialog and not the first one still
             // showing.
             return dialog && first_dialog.expired();
         },
         [](const Turn& t) {
             // The spaces around the name are deliberate: the last step expects the stored name to
             // be "Ada" without them.
             t.type("  Ada  ");
             t.click(566, 310); // the hero's box
             t.click(630, 430); // "personalize"
         }},
        {"face panel open",
         [](const Turn& t) {
             auto dialog = create_dialog_on_view(t);
             // The clicks that follow use fixed coordinates, so the panel must be enabled and have
             // stopped moving, or they would miss its buttons.
             return dialog && dialog->face_editor_panel() && dialog->face_editor_panel()->is_enabled() &&
                    Turn::at_rest(dialog->face_editor_panel().get()) && t.settled();
         },
         [](const Turn& t) {
             t.screenshot("create_face_panel");
             t.click(692, 276); // nose right
             t.click(566, 436); // eyes left
             t.click(646, 584); // done
         }},
        {"face chosen",
         [](const Turn& t) {
             auto dialog = create_dialog_on_view(t);
             return dialog && !dialog->face_editor_panel()->is_enabled() && t.settled();
         },
         [](const Turn& t) {
             auto dialog = create_dialog_on_view(t);
             // One press right on the nose must give 1 and one press left on the eyes 2. This is
             // checked before "close", while the dialog still holds the choice.
             if (!dialog->male_check()->is_checked() || dialog->face().nose != 1 || dialog->face().eyes != 2) {
                 t.application().fail(L"the hero's box or face was not taken");
             }
             t.click(630, 490); // "close" creates the profile
         }},
        {"menu shows the new hero",
         [](const Turn& t) {
             auto menu = menu_on_view(t);
             // The count must be exactly one, so the walk has to start without profiles.
             return menu && profile_count() == 1 && t.settled();
         },
         [](const Turn& t) {
             auto menu = menu_on_view(t);
             const auto& hero = *t.application().game_screen()->hero();
             // Compares the menu's text and the game's own hero separately, since either could be
             // out of date alone.
             if (menu->player_name_text()->text() != L"Ada" || hero.name != L"Ada" || !hero.is_male ||
                 hero.nose_index != 1 || hero.eyes_index != 2) {
                 t.application().fail(L"the menu does not show the new hero");
             }
             t.screenshot("menu_profile");
         }},
    };
}

std::vector<Step> first_player_steps() {
    std::vector<Step> steps = create_player_steps();
    const std::vector<Step> more = {
        {"options from the menu", [](const Turn& t) { return menu_on_view(t) != nullptr; },
         [](const Turn& t) { t.click(180, 423); }}, // "options_button"
        {"options shown",
         [](const Turn& t) {
             auto options = std::dynamic_pointer_cast<kx::cells_game::OptionsScreen>(t.screen_on_view());
             return options && options->is_shown();
         },
         [](const Turn& t) {
             t.screenshot("options");
             // The click lands at x = 525, and 57 / 228 = 0.25 is the volume checked in the next
             // step.
             t.click(452 + 16 + 57, 487); // music: 57 of the slider's 228 units of travel
             t.click(452 + 16 + 114, 437); // effects: half
             t.click(512, 549);            // "close"
         }},
        {"menu after the options", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) {
             // The tolerance of 0.01 allows for about two units of slider travel, as one unit is 1
             // / 228, or roughly 0.0044.
             if (std::abs(kx::base_game::MusicThemeManager::instance().volume() - 0.25f) > 0.01f ||
                 std::abs(kx::base_game::sfx_volume() - 0.5f) > 0.01f) {
                 t.application().fail(L"the volumes were not taken from the sliders");
             }
             t.click(kQuitX, kQuitY);
         }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

std::string WalkTest::folder() const {
    // Named after the running test, so this must be called while a test runs: outside one,
    // GoogleTest has no current test info.
    return std::string(KX_TEST_OUTPUT_DIR) + "/walk/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Uses EXPECT checks, so one failure does not hide the later ones and the screens are still
// gathered.
void WalkTest::expect_clean(const Result& result) {
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal << "\n" << result.crash_report;
    EXPECT_EQ(result.exit_code, 0);
    // front() is evaluated only when the check fails, that is, when the list has an element.
    EXPECT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_EQ(result.messages, expected_messages());
    EXPECT_EQ(result.screen_faults, std::vector<std::string>());
    // Adds to what earlier calls gathered, so a test with several runs is judged on their screens
    // together.
    photographed_.insert(result.screens.begin(), result.screens.end());
    for (const std::string& miss : result.misses) {
        EXPECT_TRUE(allowed_misses().count(miss)) << "missing resource: " << miss;
    }
}

void WalkTest::TearDown() {
    const std::string walk = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Kept for a look when the list of shipped screens is brought up to date.
    std::ofstream kept(folder() + "/photographed.txt");
    for (const std::string& screen : photographed_) kept << screen << "\n";
    for (const auto& [screen, photographer] : shipped_screen_walks()) {
        // Screens assigned to other walks are skipped. A test that gathered no screens fails for
        // every screen assigned to it.
        if (photographer == walk) {
            EXPECT_TRUE(photographed_.count(screen)) << "the shipped screen \"" << screen << "\" was never photographed";
        }
    }
}

} // namespace walk
