/*
 * Drives the dialog that creates a player and the screen that lists players, then checks the
 * profile list, the hero and the saved files. Tests push an overlay on the screen stack, run some
 * frames, then call handlers directly or click layers by name. They run frames again before
 * checking which overlay is left on top. The game, its one hero and the profile list are shared
 * between the steps of a test, so an action in an overlay shows up in all three. The profile list
 * keeps the current player first, which is why expected names read newest first.
 */
#include "../game_flow/support/ScreenFlowFixtures.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/city_model/City.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/ProfilesScreen.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Profile.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/TextBox.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

#include <iterator>

namespace kx {
namespace cells_game {
namespace {

using test_support::click;

class CreateProfile : public test_support::MenuFlowFixture {
protected:
    std::shared_ptr<CreateProfileDialog> open() {
        auto dialog = std::make_shared<CreateProfileDialog>(game.get());
        screens->push_overlay(dialog);
        run(0.6f);
        return dialog;
    }
    // Replaces the whole text of the field directly, without key messages, so it works whatever
    // control has the focus.
    static void type(CreateProfileDialog& dialog, const std::wstring& name) {
        dialog.name_edit()->text_box()->set_text(name);
    }
};

TEST_F(CreateProfile, OpensAsAHeroineWithTheNameFieldFocusedAndTheFacePanelClosed) {
    auto dialog = open();
    EXPECT_TRUE(dialog->female_check()->is_checked());
    EXPECT_FALSE(dialog->male_check()->is_checked());
    EXPECT_EQ(ui.focus_control(), dialog->name_edit().get());
    EXPECT_FALSE(dialog->face_editor_panel()->is_enabled());
    // The editor's buttons moved into the panel and stayed where they were.
    auto done = dialog->layers()->find("custom_done -n");
    EXPECT_EQ(done->parent(), dialog->face_editor_panel().get());
    EXPECT_EQ(cells_game::control_position(*done), mathematics::Vector2f(10, 10));
    // One layer per part is shown, at index 0. This holds for the mouth too, though the heroine
    // has no mouth variants to step through.
    EXPECT_EQ(test_support::shown_layers(*dialog->female_face_layers()),
              (std::vector<std::string>{"noses_0", "lips_0", "eyes_0"}));
}

TEST_F(CreateProfile, NamesAreTrimmedBlankOnesIgnoredAndDuplicatesCaseSensitive) {
    auto dialog = open();
    type(*dialog, L"   ");
    dialog->on_create();
    EXPECT_TRUE(profiles().names().empty());
    EXPECT_EQ(top_overlay(), dialog);

    type(*dialog, L"  Scribe  ");
    dialog->name_edit()->enter_callback();  // Enter does what "close" does
    EXPECT_EQ(profiles().names(), std::vector<std::wstring>{L"Scribe"});
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);

    auto again = open();
    type(*again, L"Scribe");
    click(*again->layers(), "close");
    // The message comes up over the dialog at once, and the list still holds one name, so the
    // refused attempt added nothing.
    EXPECT_EQ(top_name(), "msg_same_profile");
    EXPECT_EQ(profiles().names().size(), 1u);
    run(0.6f);
    // Releasing the button on the message dismisses it. The dialog beneath must survive, so that
    // the player can correct the name.
    top_overlay()->on_cursor_message(message(user_interface::kLeftButtonUp), 0);
    run(0.6f);
    EXPECT_EQ(top_overlay(), again);
    type(*again, L"scribe");
    click(*again->layers(), "close");
    // Only the case differs, so this counts as a new name. The profile just created goes in front
    // of the older one.
    EXPECT_EQ(profiles().names(), (std::vector<std::wstring>{L"scribe", L"Scribe"}));
}

// A blank name makes OK do nothing, so OK looks greyed until a name is typed,
// and again when the name is wiped or only blanks are left. The empty field
// says what OK waits for, and stops saying it at the first thing typed.
TEST_F(CreateProfile, OkLooksGreyedWhileTheNameIsBlank) {
    auto dialog = open();
    const auto greyed = dialog->layers()->find("close -d");
    const auto field = dialog->layers()->find("player_name");
    ASSERT_TRUE(greyed && field);
    // The field draws its hint while nothing is typed in it.
    const auto asking = [&dialog] {
        const auto& edit = dialog->name_edit();
        return edit && edit->text().empty() && edit->hint() == L"player_name_hint";
    };
    // The two flags part ways in the third case: three blanks are a blank name, so OK stays
    // greyed, but the field is not empty, so the hint is gone. The last case wipes the name to
    // check that both come back.
    const struct {
        const wchar_t* name;
        bool greyed, asks;
    } cases[] = {{L"", true, true}, {L"Ada", false, false}, {L"   ", true, false}, {L" B ", false, false},
                 {L"", true, true}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        type(*dialog, cases[i].name);
        run(0.1f);
        EXPECT_EQ(greyed->is_visible(), cases[i].greyed) << "case " << i;
        EXPECT_EQ(asking(), cases[i].asks) << "case " << i;
    }
}

TEST_F(CreateProfile, TheNewHeroTakesTheChosenGenderFaceAndAFreshGame) {
    // These leftovers differ from what a new hero has, so any value carried over from the previous
    // player would fail the checks below.
    game->hero()->access_token = "token";
    game->hero()->network_id = "vkontakte";
    game->hero()->gold = 12345;
    auto dialog = open();
    dialog->choose_male(false);
    dialog->on_personalize();
    EXPECT_TRUE(dialog->face_editor_panel()->is_enabled());
    // Stepping left from 0 wraps to the last variant, so the index ends at count minus one.
    click(*dialog->layers(), "custom_nose_left");   // 3 noses: 0 -> 2
    click(*dialog->layers(), "custom_mouth_right"); // 2 mouths: 0 -> 1
    click(*dialog->layers(), "custom_eyes_left");   // 4 eyes: 0 -> 3
    EXPECT_EQ(test_support::shown_layers(*dialog->male_face_layers()),
              (std::vector<std::string>{"noses_2", "lips_1", "eyes_3"}));
    // Closing the panel keeps the chosen face, which on_create then copies into the hero.
    dialog->on_face_done();
    EXPECT_FALSE(dialog->face_editor_panel()->is_enabled());
    type(*dialog, L"Ada");
    dialog->on_create();

    const Hero& hero = *game->hero();
    EXPECT_EQ(hero.name, L"Ada");
    EXPECT_TRUE(hero.is_male);
    EXPECT_EQ(std::vector<int32_t>({hero.nose_index, hero.mouth_index, hero.eyes_index}),
              std::vector<int32_t>({2, 1, 3}));
    EXPECT_EQ(hero.city->name(), L"Heliopolis");
    EXPECT_TRUE(hero.access_token.empty() && hero.network_id.empty());
    EXPECT_EQ(hero.gold, 100) << "a new game";
    EXPECT_FALSE(hero.account_id.empty());
    // The test never saves by itself, so creating the profile must have written the file.
    EXPECT_TRUE(std::filesystem::exists(folder_.native("user/default.pm")));
}

TEST_F(CreateProfile, GenderChoicesResetTheFaceAndAPartWithoutVariantsStaysAtZero) {
    auto dialog = open();
    click(*dialog->layers(), "custom_nose_right");
    EXPECT_EQ(dialog->face().nose, 1u);
    // Choosing the gender that is already set still resets the face, so the nose goes from 1 back
    // to 0.
    dialog->choose_female(true);  // the box already checked
    EXPECT_EQ(dialog->face().nose, 0u);
    // The heroine has no mouths in the configuration.
    click(*dialog->layers(), "custom_mouth_left");
    EXPECT_EQ(dialog->face().mouth, 0u);
    click(*dialog->layers(), "custom_mouth_right");
    click(*dialog->layers(), "custom_random");
    EXPECT_EQ(dialog->face().mouth, 0u);
    EXPECT_LT(dialog->face().eyes, 10u);
    type(*dialog, L"Bea");
    dialog->on_create();
    EXPECT_FALSE(game->hero()->is_male);
}

TEST_F(CreateProfile, EscapeClosesWithoutAProfile) {
    auto dialog = open();
    // A valid name is typed first, so the empty list at the end shows that Escape discards it
    // rather than that there was nothing to create.
    type(*dialog, L"Ada");
    dialog->on_command_message(message(user_interface::kEscape));
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_TRUE(profiles().names().empty());
}

class Profiles : public test_support::MenuFlowFixture {
protected:
    // Adds a profile, which becomes the current one, and fills the shared hero for it. Gold is set
    // after reset_game, which would put back the starting 100. Saving comes last and must happen
    // before the next call, because that call overwrites the same hero.
    void create(const std::wstring& name, bool is_male, int32_t gold) {
        profiles().add_profile(name);
        game->hero()->name = name;
        game->hero()->is_male = is_male;
        game->reset_game();
        game->hero()->gold = gold;
        cells_game::save_profiles();
    }
    std::shared_ptr<ProfilesScreen> open() {
        auto screen = std::make_shared<ProfilesScreen>(game.get());
        screens->push_overlay(screen);
        run(0.6f);
        return screen;
    }
    // Collects the text controls found directly in each row, from top to bottom. The result
    // matches the names only while the name is the sole such text in a row.
    std::vector<std::wstring> row_names(const ProfilesScreen& screen) const {
        std::vector<std::wstring> names;
        for (const auto& row : screen.rows()) {
            for (const auto& child : row->children()) {
                if (auto text = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(child)) {
                    names.push_back(text->text());
                }
            }
        }
        return names;
    }
    // Opens the confirmation for the row at this index and clicks one of its buttons. A failed
    // ASSERT here leaves only this helper, so the calling test carries on.
    void answer_delete(ProfilesScreen& screen, int index, const std::string& button) {
        screen.ask_delete(index);
        run(0.6f);
        auto dialog = std::dynamic_pointer_cast<YesNoCancelDialog>(top_overlay());
        ASSERT_NE(dialog, nullptr);
        click(*dialog->layers(), button);
        run(0.6f);
    }
};

TEST_F(Profiles, RowsFollowTheListFiftyUnitsApart) {
    create(L"Ada", true, 1);
    create(L"Bea", false, 2);
    create(L"Cy", true, 3);
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The rows start at y 279, so Cy is at 279, Bea at 329 and Ada at 379.
        EXPECT_EQ(cells_game::control_position(*screen->rows()[i]), mathematics::Vector2f(211, 279 + 50.0f * i));
        EXPECT_EQ(screen->rows()[i]->size(), mathematics::Vector2f(600, 37));
    }
    EXPECT_EQ(row_names(*screen), (std::vector<std::wstring>{L"Cy", L"Bea", L"Ada"}));
}

// Finds the button among the row's children by its name plus " -n". The cast is unchecked, so that
// name must belong to a button. It returns right after the click and no longer touches the row,
// whose handler has run by then.
void click_row(const ProfilesScreen& screen, size_t row, const std::string& button) {
    ASSERT_LT(row, screen.rows().size());
    for (const auto& child : screen.rows()[row]->children()) {
        if (child->name() == button + " -n") {
            std::static_pointer_cast<user_interface::BaseButtonControl>(child)->click();
            return;
        }
    }
    ADD_FAILURE() << "no " << button;
}

TEST_F(Profiles, SelectingLoadsThatPlayerAndCloses) {
    create(L"Ada", true, 11);
    create(L"Bea", false, 22);
    auto screen = open();
    // Bea was created last and is row 0, so row 1 is Ada. Selecting her moves her to the front and
    // loads her 11 gold and gender into the hero.
    click_row(*screen, 1, "select");
    EXPECT_EQ(profiles().names(), (std::vector<std::wstring>{L"Ada", L"Bea"}));
    EXPECT_EQ(game->hero()->gold, 11);
    EXPECT_TRUE(game->hero()->is_male);
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(Profiles, OnlyYesDeletesAndTheRowsShrink) {
    create(L"Ada", true, 11);
    create(L"Bea", false, 22);
    create(L"Cy", true, 33);
    auto screen = open();
    answer_delete(*screen, 1, "no");
    answer_delete(*screen, 1, "cancel");
    EXPECT_EQ(screen->rows().size(), 3u);
    // Row 1 is Bea, while the current player is Cy in row 0, so the hero must keep Cy's 33 gold.
    answer_delete(*screen, 1, "yes");
    EXPECT_EQ(row_names(*screen), (std::vector<std::wstring>{L"Cy", L"Ada"}));
    EXPECT_EQ(game->hero()->gold, 33) << "the current player stays";
}

TEST_F(Profiles, DeletingTheCurrentPlayerLoadsTheNextOnesOwnData) {
    create(L"Ada", true, 11);
    create(L"Bea", false, 22);
    // Copied before the deletion, to prove later that the current profile itself changed and not
    // just the hero's values.
    const std::string bea_file = profiles().current_profile()->id().name;
    auto screen = open();
    answer_delete(*screen, 0, "yes");
    EXPECT_EQ(profiles().names(), std::vector<std::wstring>{L"Ada"});
    EXPECT_EQ(game->hero()->gold, 11);
    EXPECT_TRUE(game->hero()->is_male);
    EXPECT_NE(profiles().current_profile()->id().name, bea_file);
    EXPECT_EQ(row_names(*screen), std::vector<std::wstring>{L"Ada"});
}

TEST_F(Profiles, DeletingTheLastPlayerWritesNothingMoreAndOpensTheCreateDialog) {
    create(L"Ada", true, 11);
    // The path and contents are taken now, because there is no current profile to ask once the
    // last one is deleted.
    const std::string file = folder_.native("user/" + profiles().current_profile()->id().name);
    const std::string written = folder_.read("user/" + profiles().current_profile()->id().name);
    auto screen = open();
    answer_delete(*screen, 0, "yes");
    EXPECT_TRUE(profiles().names().empty());
    EXPECT_EQ(profiles().current_profile(), nullptr);
    EXPECT_EQ(game->hero()->gold, 100) << "reset";
    // The hero now holds reset values. With no current profile this save must not write them over
    // the old file, which still has to read as it did before.
    cells_game::save_profiles();
    EXPECT_EQ(folder_.read("user/" + std::filesystem::path(file).filename().string()), written);
    EXPECT_TRUE(screen->rows().empty());
    run(0.6f);
    auto dialog = std::dynamic_pointer_cast<CreateProfileDialog>(top_overlay());
    ASSERT_NE(dialog, nullptr);

    // The deleted player's name is free again, so the same name is accepted here without the
    // duplicate message.
    dialog->name_edit()->text_box()->set_text(L"Ada");
    dialog->on_create();
    run(0.6f);
    // The list screen stayed open under the dialog and picks up the new row without being
    // reopened.
    EXPECT_EQ(row_names(*screen), std::vector<std::wstring>{L"Ada"});
    EXPECT_NE(profiles().current_profile(), nullptr);
    EXPECT_FALSE(game->hero()->account_id.empty());
}

} // namespace
} // namespace cells_game
} // namespace kx
