/*
 * Runs the main menu and the options screen on the screen stack of the shared flow fixture. Tests
 * act through layer clicks, command messages or the screens' own handlers, advance time so that
 * fades and delayed checks happen, and then read the top overlay, the visible layers, the hero or
 * the stored files. The volumes live outside the fixture, so the options tests put them back
 * before and after each run.
 */
#include "../game_flow/support/ScreenFlowFixtures.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/game_flow/FastLoadingScreen.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/OptionsScreen.h"
#include "cells_game/menus/ProfilesScreen.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/OptionsBoolParameter.h"
#include "kx/base_game/OptionsFloatParameter.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/TextBox.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using test_support::click;

// Clicks a direct child by name, for a button that is not reached through the layers; the search
// does not go deeper. The first match ends it. A missing name marks the test as failed but lets it
// run on, since ADD_FAILURE is not fatal.
void click_child(const user_interface::BaseControl& parent, const std::string& name) {
    for (const auto& child : parent.children()) {
        if (child->name() == name) {
            std::static_pointer_cast<user_interface::BaseButtonControl>(child)->click();
            return;
        }
    }
    ADD_FAILURE() << "no " << name;
}

// What a release over a hovered box does.
void toggle(user_interface::CheckboxControl& box) {
    // The field is inverted: 0 means checked. From 1 the box goes to 0 and the callback gets true;
    // from 0 it goes to 1 and the callback gets false. The field changes first, so a callback that
    // reads the box finds the new state.
    box.unchecked = box.unchecked == 0 ? 1 : 0;
    if (box.change_callback) box.change_callback(box.unchecked == 0);
}

// The layer has to exist in the scene, as the result of the lookup is dereferenced at once.
bool shown(const base_game::LayeredControls& layers, const std::string& name) {
    return layers.find(name)->is_visible();
}

class MainMenu : public test_support::MenuFlowFixture {
protected:
    // Profiles and scenes must be in place before this call, since the menu is built, pushed and
    // run for 0.6 seconds here.
    std::shared_ptr<MainMenuScreen> show() {
        auto menu = std::make_shared<MainMenuScreen>(game.get());
        screens->push_screen(menu);
        run(0.6f);
        return menu;
    }
};

TEST_F(MainMenu, WithoutProfilesTheCreateDialogKeepsComingBack) {
    auto menu = show();
    EXPECT_TRUE(shown(*menu->layers(), "undefined"));
    for (const char* figure : {"male", "male_face", "female", "female_face"}) {
        EXPECT_FALSE(shown(*menu->layers(), figure)) << figure;
    }
    // The create dialog is looked for only after this extra time on top of the 0.6 seconds of
    // show().
    run(0.2f);
    auto dialog = std::dynamic_pointer_cast<CreateProfileDialog>(top_overlay());
    ASSERT_NE(dialog, nullptr);
    dialog->on_command_message(message(user_interface::kEscape));
    // One second covers both the closing of the dialog and the menu's next check, which must open
    // a new one while there is still no profile.
    run(1.0f);
    dialog = std::dynamic_pointer_cast<CreateProfileDialog>(top_overlay());
    ASSERT_NE(dialog, nullptr) << "opened again";

    dialog->choose_male(true);
    dialog->name_edit()->text_box()->set_text(L"Ada");
    // The handler is called directly. The choice of figure and the name have to be set before it,
    // as they are what the profile is made from.
    dialog->on_create();
    run(1.0f);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(menu->player_name_text()->text(), L"Ada");
    EXPECT_FALSE(shown(*menu->layers(), "undefined"));
    EXPECT_TRUE(shown(*menu->layers(), "male") && shown(*menu->layers(), "male_face"));
    EXPECT_FALSE(shown(*menu->layers(), "female_face"));
    // The face of a new profile uses part 0 of each kind, and no other layer of the face scene may
    // be visible.
    EXPECT_EQ(test_support::shown_layers(*menu->male_face_layers()),
              (std::vector<std::string>{"noses_0", "lips_0", "eyes_0"}));
}

TEST_F(MainMenu, TheProfilesScreenOpensAndItsCheckFindsAProfile) {
    // Added before the menu is shown; without a profile the create dialog would sooner or later
    // come up over it.
    profiles().add_profile(L"Ada");
    auto menu = show();
    click(*menu->layers(), "profiles");
    run(0.6f);
    auto screen = std::dynamic_pointer_cast<ProfilesScreen>(top_overlay());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(menu->layers()->find("profiles -n")->renderable(), nullptr);
    screen->select(0);
    // The same second is enough for the create dialog to come back in the test above, so an empty
    // overlay stack here shows that the check found the profile.
    run(1.0f);
    EXPECT_EQ(top_overlay(), nullptr) << "nothing opens over the menu";
}

TEST_F(MainMenu, DeletingTheLastPlayerEmptiesThePortraitBehindTheProfiles) {
    profiles().add_profile(L"Ada");
    auto menu = show();
    ASSERT_FALSE(shown(*menu->layers(), "undefined"));
    ASSERT_EQ(menu->player_name_text()->text(), L"Ada");
    click(*menu->layers(), "profiles");
    run(0.6f);
    auto screen = std::dynamic_pointer_cast<ProfilesScreen>(top_overlay());
    ASSERT_NE(screen, nullptr);
    // Answers the delete question without opening it. Index 0 is the only profile, so the list is
    // empty afterwards and the create dialog has to follow.
    screen->on_delete_answer(0, YesNoCancelDialog::kYes);
    run(0.6f);
    ASSERT_NE(std::dynamic_pointer_cast<CreateProfileDialog>(top_overlay()), nullptr);
    // The menu stays covered, yet it shows through: no portrait, no name.
    EXPECT_TRUE(shown(*menu->layers(), "undefined"));
    for (const char* figure : {"male", "male_face", "female", "female_face"}) {
        EXPECT_FALSE(shown(*menu->layers(), figure)) << figure;
    }
    EXPECT_EQ(menu->player_name_text()->text(), L"");
}

TEST_F(MainMenu, TheCampaignAsksOnlyWhenAGameIsInProgress) {
    profiles().add_profile(L"Ada");
    auto menu = show();
    // A marker: a new game sets the gold to 100, so a 5 that survives would mean that the old game
    // went on.
    game->hero()->gold = 5;
    click(*menu->layers(), "campaign");
    // No time runs between the click and these checks, so the new game, the level change and the
    // loading screen must all come from the click itself.
    EXPECT_TRUE(game->hero()->progress);
    EXPECT_EQ(game->hero()->gold, 100) << "a new game";
    EXPECT_TRUE(game->change_in_progress()) << "on its way to the intro";
    EXPECT_NE(std::dynamic_pointer_cast<FastLoadingScreen>(top_overlay()), nullptr);
}

TEST_F(MainMenu, WithAGameInProgressCancelAndNoAreAnswered) {
    profiles().add_profile(L"Ada");
    auto menu = show();
    // Progress is what makes the menu ask first. The gold of 5 again tells a continued game from a
    // new one.
    game->hero()->progress = true;
    game->hero()->gold = 5;
    click(*menu->layers(), "new_game_button");
    run(0.6f);
    auto question = std::dynamic_pointer_cast<YesNoCancelDialog>(top_overlay());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->name(), "new_game_dialog");
    click(*question->layers(), "cancel");
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
    // Cancel leaves everything as it was, which also lets the same menu be used for the second
    // question below.
    EXPECT_FALSE(game->change_in_progress());
    EXPECT_EQ(game->hero()->gold, 5);

    click(*menu->layers(), "campaign");
    run(0.6f);
    question = std::dynamic_pointer_cast<YesNoCancelDialog>(top_overlay());
    ASSERT_NE(question, nullptr);
    // No means that the old game goes on: a level change starts, but the gold stays at 5 and is
    // not reset to 100.
    click(*question->layers(), "no");
    run(0.2f);
    EXPECT_TRUE(game->change_in_progress()) << "continuing: the city, for now the main menu";
    EXPECT_EQ(game->hero()->gold, 5);
}

TEST_F(MainMenu, NoNetworkSignWithoutAProfile) {
    // The scene draws both signs; behind the new-player dialog neither shows.
    auto menu = show();
    EXPECT_FALSE(shown(*menu->layers(), "fb_sign"));
    EXPECT_FALSE(shown(*menu->layers(), "vk_sign"));
}

TEST_F(MainMenu, NetworkSignsNeedAnAccessToken) {
    profiles().add_profile(L"Ada");
    auto menu = show();
    const struct {
        const char* token;
        const char* network;
        bool fb, vk;
    } cases[] = {{"t", "facebook", true, false}, {"t", "vkontakte", false, true}, {"t", "other", false, false},
                 {"", "facebook", false, false}, {"", "vkontakte", false, false}};
    for (const auto& c : cases) {
        game->hero()->access_token = c.token;
        game->hero()->network_id = c.network;
        // Called by hand so that the menu reads the hero again; token and network changed after it
        // was shown. One menu serves all rows, so a sign switched on by one row must be switched
        // off again by the next.
        menu->on_will_appear();
        EXPECT_EQ(shown(*menu->layers(), "fb_sign"), c.fb) << c.token << " " << c.network;
        EXPECT_EQ(shown(*menu->layers(), "vk_sign"), c.vk) << c.token << " " << c.network;
    }
}

TEST_F(MainMenu, QuitSavesAndEnds) {
    profiles().add_profile(L"Ada");
    auto menu = show();
    click(*menu->layers(), "quit_game_button");
    // The fixture counts the requests to quit; exactly one is expected, together with the profile
    // file on disk.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(std::filesystem::exists(folder_.native("user/default.pm")));
}

TEST_F(MainMenu, LinesAsksForItsLevel) {
    auto menu = show();
    click(*menu->layers(), "lines");
    // Only the request for a level change is checked; the level itself is not loaded in this test.
    EXPECT_TRUE(game->change_in_progress());
}

TEST_F(MainMenu, RemoveEmAsksForItsLevel) {
    auto menu = show();
    click(*menu->layers(), "removeem");
    EXPECT_TRUE(game->change_in_progress());
}

TEST_F(MainMenu, MissingLayersAndAnimationsAreLoggedNotFollowed) {
    // Replaces the menu's scene by one with a single layer, before the menu is built from it.
    // Everything else the menu looks up is then absent.
    put_scene("main_menu", {{"campaign -n"}});
    auto menu = show();
    EXPECT_FALSE(events.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "main menu screen lacks the layer \"player_name\""), events.end());
    // A second appearance goes through the lookups again and must also get by without the layers.
    menu->on_will_appear();
}

class Options : public test_support::MenuFlowFixture {
protected:
    // The base comes first because it makes the game that the hook is set on. The volumes are
    // shared by the whole process, so a value left by another test would otherwise show up in the
    // sliders.
    void SetUp() override {
        MenuFlowFixture::SetUp();
        game->fullscreen_hook = [this](bool full) { switches.push_back(full); };
        base_game::sfx_volume() = 1.0f;
        base_game::MusicThemeManager::instance().set_volume(1.0f);
    }
    // Undoes the shared state while the fixture's objects still exist; the base takes them down
    // last.
    void TearDown() override {
        base_game::sfx_volume() = 1.0f;
        base_game::MusicThemeManager::instance().set_volume(1.0f);
        ui.set_custom_cursors(false);
        MenuFlowFixture::TearDown();
    }
    // Gives null when something other than the options screen is on top.
    std::shared_ptr<OptionsScreen> open() {
        game->show_options();
        run(0.6f);
        return std::dynamic_pointer_cast<OptionsScreen>(top_overlay());
    }
    // Gets the set from the shared registry by name, so a test and the screen work on the same
    // parameters.
    base_game::OptionsFile& config() {
        return *base_game::OptionsFile::get_or_create(base_game::OptionsFile::registry(), "config");
    }
    // Each call of the fullscreen hook, in order. An empty list means that no switch was asked
    // for.
    std::vector<bool> switches;
};

TEST_F(Options, OpensWithTheBoxesAndSlidersOfTheRunningProgram) {
    // The values differ from the 1.0 of SetUp and from each other, so a slider that ignores the
    // running volume, or reads the wrong one, is noticed.
    base_game::sfx_volume() = 0.4f;
    base_game::MusicThemeManager::instance().set_volume(0.7f);
    ui.set_custom_cursors(true);
    auto options = open();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->fs_check_box()->is_checked()) << "a window (no device)";
    EXPECT_FALSE(options->h_check_box()->is_checked());
    EXPECT_TRUE(options->cc_check_box()->is_checked());
    EXPECT_FLOAT_EQ(options->sfx_slider()->value(), 0.4f);
    EXPECT_FLOAT_EQ(options->music_slider()->value(), 0.7f);
    EXPECT_EQ(cells_game::control_position(*options->music_slider()), mathematics::Vector2f(300, 360));
}

TEST_F(Options, SlidersActAtOnceAndTheirEndsClamp) {
    auto options = open();
    // The value is (x - 16) / 200, held between 0 and 1. A press at 116 gives 100 / 200 = 0.5, and
    // 231 would give 1.075 and is cut to 1.
    const struct {
        int32_t x;
        float value;
    } cases[] = {{0, 0.0f}, {16, 0.0f}, {116, 0.5f}, {216, 1.0f}, {231, 1.0f}};
    for (const auto& c : cases) {
        user_interface::Message press = message(user_interface::kLeftButtonDown);
        press.x = c.x;
        options->music_slider()->on_cursor_message(press, options->music_slider()->hit_mode);
        options->sfx_slider()->on_cursor_message(press, options->sfx_slider()->hit_mode);
        EXPECT_FLOAT_EQ(base_game::MusicThemeManager::instance().volume(), c.value) << c.x;
        EXPECT_FLOAT_EQ(base_game::sfx_volume(), c.value) << c.x;
        // The release ends the press, so the next row does not start with a slider still held.
        options->music_slider()->on_cursor_message(message(user_interface::kLeftButtonUp), 0);
        options->sfx_slider()->on_cursor_message(message(user_interface::kLeftButtonUp), 0);
    }
}

TEST_F(Options, ClosingSwitchesOnlyForAChangedBoxAndStoresTheSet) {
    struct Case {
        int toggles;
        bool escape;
        std::vector<bool> switches;
    };
    // Two toggles bring the box back to where it started, so no switch may happen although it was
    // touched. Escape has to apply a changed box just as the close button does.
    const Case cases[] = {{1, false, {true}}, {2, false, {}}, {1, true, {true}}, {0, true, {}}};
    for (const Case& c : cases) {
        switches.clear();
        // The row before may have stored true, which would let the check of the stored value go
        // wrong for a row without a switch.
        config().bool_parameter("graphics.fullscreen", false)->value = false;
        auto options = open();
        for (int i = 0; i < c.toggles; ++i) toggle(*options->fs_check_box());
        // Changed while the screen is open and without a slider event. A screen that stored the
        // volumes it opened with would write 1 in the first row and not these numbers.
        base_game::sfx_volume() = 0.5f;
        base_game::MusicThemeManager::instance().set_volume(0.25f);
        if (c.escape) options->on_command_message(message(user_interface::kEscape));
        else click_child(*options, "close -n");
        run(0.6f);
        EXPECT_EQ(top_overlay(), nullptr);
        EXPECT_EQ(switches, c.switches) << c.toggles << " " << c.escape;
        EXPECT_EQ(config().bool_parameter("graphics.fullscreen", false)->value, !c.switches.empty());
        const std::string stored = folder_.read("user/config.dat");
        EXPECT_NE(stored.find("sound.music_volume=0.25"), std::string::npos) << stored;
        EXPECT_NE(stored.find("sound.sfx_volume=0.5"), std::string::npos) << stored;
    }
}

TEST_F(Options, TheCursorBoxSwitchesAtOnceAndShowsTheDefaultCursor) {
    std::vector<std::string> asked;
    ui.cursor_manager()->set_path_resolver([&asked](const std::string& name) {
        asked.push_back(name);
        return std::wstring();
    });
    auto options = open();
    toggle(*options->cc_check_box());
    EXPECT_FALSE(ui.cursor_manager()->system_cursor_mode());
    ASSERT_FALSE(asked.empty());
    // Only the last name is fixed, so earlier lookups while the screen opens do no harm.
    EXPECT_EQ(asked.back(), "default.cur");
    // Stores without closing. The default passed below is false, so a true can only come from what
    // was stored.
    options->apply();
    EXPECT_TRUE(config().bool_parameter("system.custom_cursors", false)->value);
}

} // namespace
} // namespace cells_game
} // namespace kx
