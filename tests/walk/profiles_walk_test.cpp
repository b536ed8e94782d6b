// The walk through the player's profiles: a same-name refusal, a heroine,
// choosing, full screen, the intro as the heroine, deleting down to nobody,
// and a restart that reads it all back.
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/IntroScreen.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/OptionsScreen.h"
#include "cells_game/menus/ProfilesScreen.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include "cells_game/screen_kit/YesNoCancelDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace walk;

namespace {

// Clicks go to fixed points, so a control that moves in its layout has to be moved here too. Each
// pair is an x and a y, and the quoted names are those of the controls hit.
constexpr int kProfilesX = 800, kProfilesY = 575;  // "profiles -n" on the menu
constexpr int kIntroX = 180, kIntroY = 547;        // "intro -n"
constexpr int kCreateX = 512, kCreateY = 652;      // "create -n" on the profiles screen
constexpr int kCloseX = 630, kCloseY = 490;        // "close -n" of the create dialog
constexpr int kFemaleX = 566, kFemaleY = 254;      // "female_check"
// A press takes two events: t.key with true for down, then with false for up.
constexpr int kBackspace = 42;                     // SDL scancode

// Null unless the screen on view is the profiles screen and it reports itself shown, so the steps
// use the result as a yes or no before they read its rows.
std::shared_ptr<kx::cells_game::ProfilesScreen> profiles_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<kx::cells_game::ProfilesScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// The same rule for a screen class the caller names: a different class on view, or one not yet
// shown, gives null and the step goes on waiting.
template <class Screen> std::shared_ptr<Screen> shown(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// Asks the manager afresh at each call, so a step sees the list as it stands after the last click.
// A missing provider or manager also gives an empty list, so emptiness alone does not prove that
// the last player was deleted.
std::vector<std::wstring> names() {
    auto provider = kx::base_game::ProfilesManagerProvider::instance();
    return provider && provider->manager() ? provider->manager()->names() : std::vector<std::wstring>();
}

// The index in the manager's list serves as the row number on the screen, which holds while the
// rows follow that order. An unlisted name gives -1, and row_y would turn that into a point 32 px
// above kFirstRowY, so ask for a name known to be there.
int row_of(const std::wstring& name) {
    const auto all = names();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The centre of a row's "select" or "delete" button.
int row_y(int row) { return static_cast<int>(kx::cells_game::ProfilesScreen::kFirstRowY) + 18 + 50 * row; }
// The columns work out at x 256 for select and x 781 for delete. Together with row_y they give the
// click: row 0 lies 18 px under kFirstRowY, row 1 lies 68 px under it.
constexpr int kSelectX = 211 + 45, kDeleteX = 211 + 570;

// Without a menu on view this gives an empty text, which matches none of the names the steps wait
// for. Callers wrap the result in std::wstring, because == between two wchar_t pointers would
// compare addresses and not letters.
const wchar_t* menu_name(const Turn& t) {
    auto menu = menu_on_view(t);
    return menu ? menu->player_name_text()->text().c_str() : L"";
}

// Reads the stored option and not the window's state. The default is false, so a parameter that
// was never written counts as windowed and the checks for full screen fail.
bool fullscreen_option() {
    auto* options = kx::base_game::OptionsFile::get_or_create(kx::base_game::OptionsFile::registry(), "config");
    return options && options->bool_parameter("graphics.fullscreen", false)->value;
}

// Each step holds a name, a condition to wait for and an action to take once it is met. The action
// of one step brings about the condition of the next, so the order matters. The list expects to
// start at the menu with Ada as the one player.
std::vector<Step> profile_steps() {
    return {
        {"profiles from the menu", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kProfilesX, kProfilesY); }},
        {"profiles screen with Ada", [](const Turn& t) { return profiles_on_view(t) && t.settled(); },
         [](const Turn& t) {
             // One row is the starting point for the counts below: it stays at one after the
             // refusal and becomes two with Bea.
             if (profiles_on_view(t)->rows().size() != 1) t.application().fail(L"the profiles screen lacks Ada's row");
             t.screenshot("profiles_one");
             t.click(kCreateX, kCreateY);
         }},
        {"create dialog over the profiles", [](const Turn& t) { return create_dialog_on_view(t) && t.settled(); },
         [](const Turn& t) {
             // The name has to match the existing player's exactly, since the refusal is what
             // comes next.
             t.type("Ada");
         }},
        {"Ada typed again", [](const Turn& t) { return t.turns_in_step() > 3; },
         [](const Turn& t) {
             t.screenshot("create_ada_again");
             t.click(kCloseX, kCloseY);
         }},
        {"the same name is refused",
         [](const Turn& t) { return shown<kx::base_game::ClickDialogScreen>(t) && t.settled(); },
         [](const Turn& t) {
             // The wait accepts whichever click dialog comes up, so its name is checked here. The
             // count of names shows that the refused Ada was not stored behind the message.
             if (shown<kx::base_game::ClickDialogScreen>(t)->name() != "msg_same_profile" || names().size() != 1) {
                 t.application().fail(L"a second Ada was not refused with msg_same_profile");
             }
             t.screenshot("msg_same_profile");
             // Dismisses the message; the next step expects the create dialog under it again.
             t.click(512, 384);
         }},
        {"back in the create dialog", [](const Turn& t) { return create_dialog_on_view(t) && t.settled(); },
         [](const Turn& t) { t.key(kBackspace, true); }},
        // Keys inside one dialog: counted turns let each reach it.
        {"backspace 1", [](const Turn& t) { return t.turns_in_step() > 2; }, [](const Turn& t) { t.key(kBackspace, false); }},
        {"backspace 2", [](const Turn& t) { return t.turns_in_step() > 2; }, [](const Turn& t) { t.key(kBackspace, true); }},
        {"backspace 3", [](const Turn& t) { return t.turns_in_step() > 2; }, [](const Turn& t) { t.key(kBackspace, false); }},
        {"backspace 4", [](const Turn& t) { return t.turns_in_step() > 2; }, [](const Turn& t) { t.key(kBackspace, true); }},
        {"backspace 5", [](const Turn& t) { return t.turns_in_step() > 2; }, [](const Turn& t) { t.key(kBackspace, false); }},
        {"name cleared", [](const Turn& t) { return t.turns_in_step() > 3; },
         [](const Turn& t) {
             // Both inputs go out in one turn, and the next step gives the dialog more than three
             // turns to take them before it is closed.
             t.type("Bea");
             t.click(kFemaleX, kFemaleY);
         }},
        {"heroine chosen", [](const Turn& t) { return t.turns_in_step() > 3; },
         [](const Turn& t) { t.click(kCloseX, kCloseY); }},
        {"two rows", [](const Turn& t) { return profiles_on_view(t) && names().size() == 2 && t.settled(); },
         [](const Turn& t) {
             // Creating a profile also makes it the current one, so the hero must already be
             // female here although no row was selected yet.
             if (profiles_on_view(t)->rows().size() != 2 || t.application().game_screen()->hero()->is_male) {
                 t.application().fail(L"Bea the heroine has no row of her own");
             }
             t.screenshot("profiles_two");
             // The row is looked up by name because the new profile may have changed the order.
             // With Ada second in the list, row_of gives 1 and the click lands 68 px under
             // kFirstRowY.
             t.click(kSelectX, row_y(row_of(L"Ada")));
         }},
        {"menu with Ada chosen", [](const Turn& t) { return menu_on_view(t) && std::wstring(menu_name(t)) == L"Ada"; },
         [](const Turn& t) {
             const auto& hero = *t.application().game_screen()->hero();
             // The name on the menu alone would not show that the hero was swapped. Sex and nose
             // index come from Ada's own data, and her name must now lead the list, which the
             // delete step relies on when it clicks row 0.
             if (!hero.is_male || hero.nose_index != 1 || names().front() != L"Ada") {
                 t.application().fail(L"choosing Ada did not load her hero");
             }
             t.click(180, 423);  // "options_button"
         }},
        {"options for full screen", [](const Turn& t) { return shown<kx::cells_game::OptionsScreen>(t) && t.settled(); },
         [](const Turn& t) {
             // The box is ticked and the screen closed in the same turn; whether the tick was kept
             // is read from the options at the next menu.
             t.click(466, 277);  // "fs_check"
             t.click(512, 549);  // "close"
         }},
        {"full screen kept", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) {
             if (!fullscreen_option()) t.application().fail(L"full screen was not stored");
             t.click(kProfilesX, kProfilesY);
         }},
        {"delete Ada, the current player", [](const Turn& t) { return profiles_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kDeleteX, row_y(0)); }},
        {"delete question",
         [](const Turn& t) { return shown<kx::cells_game::YesNoCancelDialog>(t) && t.settled(); },
         [](const Turn& t) {
             t.screenshot("delete_question");
             t.click(382, 444);  // "yes"
         }},
        {"Bea is left", [](const Turn& t) { return profiles_on_view(t) && names().size() == 1 && t.settled(); },
         [](const Turn& t) {
             const auto& hero = *t.application().game_screen()->hero();
             // The list, the loaded hero and the rows on the screen must all agree on Bea. Her sex
             // is checked as well as her name, so Ada's male hero under Bea's name would be
             // caught.
             if (names().front() != L"Bea" || hero.is_male || hero.name != L"Bea" || profiles_on_view(t)->rows().size() != 1) {
                 t.application().fail(L"the player left after deleting Ada is not Bea with her own data: " +
                                      names().front() + L" " + hero.name + (hero.is_male ? L" male" : L" female"));
             }
             // One row is left, so row 0 needs no lookup.
             t.click(kSelectX, row_y(0));
         }},
        {"menu with Bea", [](const Turn& t) { return menu_on_view(t) && std::wstring(menu_name(t)) == L"Bea"; },
         [](const Turn& t) {
             t.screenshot("menu_bea");
             t.click(kIntroX, kIntroY);
         }},
        {"intro as the heroine",
         [](const Turn& t) {
             // The story opens on an empty sky: wait until the heroine has walked in and her words show.
             const auto intro = shown<kx::cells_game::IntroScreen>(t);
             const auto story = intro ? intro->running_animation("intro") : nullptr;
             // The animation is null until the intro is on view, so that is tested before its time
             // is read. Three seconds in, the screenshot has the heroine in it.
             return story && story->time >= 3.0f && t.settled();
         },
         [](const Turn& t) {
             t.screenshot("intro_heroine");
             t.click(940, 722);  // "skip"
         }},
        {"menu after the intro", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kProfilesX, kProfilesY); }},
        {"delete the last player", [](const Turn& t) { return profiles_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kDeleteX, row_y(0)); }},
        {"delete question again",
         [](const Turn& t) { return shown<kx::cells_game::YesNoCancelDialog>(t) && t.settled(); },
         [](const Turn& t) { t.click(382, 444); }},
        {"create dialog with nobody left",
         [](const Turn& t) { return create_dialog_on_view(t) && names().empty() && t.settled(); },
         [](const Turn& t) {
             // The condition asks for the dialog and an empty list together: deleting the last
             // player must lead straight to creating a new one.
             t.screenshot("create_nobody_left");
             t.type("Cy");
         }},
        {"Cy typed", [](const Turn& t) { return t.turns_in_step() > 3; },
         [](const Turn& t) { t.click(kCloseX, kCloseY); }},
        {"Cy on the profiles", [](const Turn& t) { return profiles_on_view(t) && names().size() == 1 && t.settled(); },
         [](const Turn& t) { t.click(kSelectX, row_y(0)); }},
        {"quit from the menu", [](const Turn& t) { return menu_on_view(t) && std::wstring(menu_name(t)) == L"Cy"; },
         [](const Turn& t) { t.click(kQuitX, kQuitY); }},
    };
}

} // namespace

// Two runs share one folder: the first plays the whole walk and leaves Cy with full screen on, the
// second starts the game again on what the first one stored.
TEST_F(WalkTest, ProfilesHeroineIntroAndDeletion) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Clears profiles and options of earlier runs, and the screenshots too, as they lie inside the
    // folder. It must stay before the first run and must not be repeated before the second, which
    // needs the stored data.
    std::filesystem::remove_all(settings.folder);

    std::vector<Step> steps = start_up_steps();
    // Ada is created by these steps, so they have to come before the profile steps that count on
    // her.
    for (const Step& step : create_player_steps()) steps.push_back(step);
    for (const Step& step : profile_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));

    // A restart reads back full screen and the one player left.
    settings.output = folder() + "/screenshots_again";
    // The player steps are left out this time, because a stored player should bring the game to
    // the menu by itself.
    steps = start_up_steps();
    steps.push_back({"menu with Cy after the restart", [](const Turn& t) { return menu_on_view(t) != nullptr; },
                     [](const Turn& t) {
                         // The whole list is compared, so an Ada or Bea that came back from the
                         // disk would fail the restart just as a lost Cy would.
                         if (std::wstring(menu_name(t)) != L"Cy" || names() != std::vector<std::wstring>{L"Cy"} ||
                             !fullscreen_option()) {
                             t.application().fail(L"the restart did not read back the player and full screen");
                         }
                         t.click(kQuitX, kQuitY);
                     }});
    expect_clean(run(settings, steps));
}
