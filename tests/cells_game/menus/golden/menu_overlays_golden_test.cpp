// The menu's still overlays as the player sees them, drawn through the real
// plug-in from the program's data, against reference pictures.
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/OptionsScreen.h"
#include "cells_game/menus/ProfilesScreen.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include "golden_application.h"

#include <gtest/gtest.h>


namespace {

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_menu_golden(picture, "menu_" + name, "");
}

// Drawn at full colour, as the screens manager leaves a screen once shown.
void settle(const std::shared_ptr<kx::base_game::BaseScreenControl>& screen) {
    screen->on_will_appear();
    screen->set_colour(kx::image::Color4f(1, 1, 1, 1));
    screen->update_world_colours();
    screen->update(0.0f);
}

TEST(MenuOverlaysGolden, ProfilesQuestionsOptionsAndCreateDialog) {
    kx::test_support::GoldenApplication golden("menu_overlays_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    auto game = golden.application().game_screen();
    auto profiles = kx::base_game::ProfilesManagerProvider::instance()->manager();
    profiles->add_profile(L"Bea");
    profiles->add_profile(L"Ada");

    auto list = std::make_shared<kx::cells_game::ProfilesScreen>(game.get());
    settle(list);
    ASSERT_EQ(list->rows().size(), 2u);
    expect_golden(window->render_to_image(list), "profiles");

    auto question = std::make_shared<kx::cells_game::YesNoCancelDialog>(game->context(), "msg_delete_profile",
                                                                        list->size(), kx::mathematics::Vector2f());
    settle(question);
    expect_golden(window->render_to_image(question), "delete_question");

    auto same = std::make_shared<kx::base_game::ClickDialogScreen>(game->context(), "msg_same_profile", list->size(),
                                                                   kx::mathematics::Vector2f());
    settle(same);
    expect_golden(window->render_to_image(same), "same_profile");

    auto options = std::make_shared<kx::cells_game::OptionsScreen>(game.get());
    settle(options);
    expect_golden(window->render_to_image(options), "options");

    auto create = std::make_shared<kx::cells_game::CreateProfileDialog>(game.get());
    settle(create);
    expect_golden(window->render_to_image(create), "create_dialog");
}

} // namespace
