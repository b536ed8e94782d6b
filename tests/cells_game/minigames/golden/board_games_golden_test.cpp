// Lines, RemoveEm, the hidden-object room and the quest at their start as a
// returning player sees them (no tutorial), drawn through the real plug-in
// from the program's data against reference pictures: boards from fixed
// seeds, every animation played on in fixed steps.
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/LinesResultDialog.h"
#include "cells_game/minigames/QuestLevelScreen.h"
#include "cells_game/minigames/RemoveEmLevelScreen.h"
#include "cells_game/minigames/RemoveEmResultDialog.h"
#include "cells_game/minigames/minigame_screens.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/image/Image.h"
#include "kx/user_interface/BaseButtonControl.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/dead_buttons.h"
#include "../../menus/golden/golden_application.h"
#include "../../menus/golden/text_contrast.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kx::cells_game::GameScreen;
using Screen = std::shared_ptr<kx::base_game::BaseScreenControl>;

// Shown at full colour, then two seconds in 0.05 s steps: the balls have
// grown in and the flares stand at a fixed time.
void play_in(const Screen& screen) {
    screen->on_will_appear();
    screen->set_colour(kx::image::Color4f(1, 1, 1, 1));
    screen->update_world_colours();
    for (int i = 0; i < 40; ++i) screen->update(0.05f);
}

TEST(BoardGamesGolden, LinesRemoveEmHiddenObjectsAndQuestStart) {
    kx::test_support::GoldenApplication golden("board_games_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    GameScreen* game = golden.application().game_screen().get();
    // A named player: the score panel's top plate shows the player's name.
    kx::base_game::ProfilesManagerProvider::instance()->manager()->add_profile(L"Ada");
    game->hero()->name = L"Ada";
    // Each tutorial is behind the player: the marks are set and each
    // scenario resumes at its last, silent phase.
    game->progress().profile_marks["lines"] = true;
    game->progress().profile_marks["removeem"] = true;
    game->set_scenario_phase("hog", "hog_tutorial", "play");
    game->set_scenario_phase("quest", "quest_tutorial", "free_board");

    const struct {
        const char* name;
        uint32_t seed;
        std::function<Screen()> build;
    } games[] = {
        {"lines_start", 26001, [game] { return std::make_shared<kx::cells_game::LinesLevelScreen>(game); }},
        {"removeem_start", 26002, [game] { return std::make_shared<kx::cells_game::RemoveEmLevelScreen>(game); }},
        {"hog_start", 26003, [game] { return kx::cells_game::build_minigame_screen("hog", game, 0); }},
        {"quest_start", 26004, [game] { return std::make_shared<kx::cells_game::QuestLevelScreen>(game); }},
    };
    for (const auto& entry : games) {
        SCOPED_TRACE(entry.name);
        kx::system_tools::seed_random(entry.seed);
        const Screen screen = entry.build();
        ASSERT_TRUE(screen);
        play_in(screen);
        const std::string name = entry.name;
        kx::test_support::expect_golden_picture(
            window->render_to_image(screen),
            std::string(KX_TEST_SOURCE_DIR) + "/cells_game/minigames/golden/data/" + name + ".png",
            std::string(KX_TEST_OUTPUT_DIR) + "/" + name + ".png");
        EXPECT_EQ(kx::test_support::dead_buttons(*screen), std::set<std::string>());
        EXPECT_EQ(kx::test_support::unreadable_texts(*window, screen), std::vector<std::string>());
    }
}

TEST(BoardGamesGolden, EveryButtonOfTheResultDialogsAnswers) {
    kx::test_support::GoldenApplication golden("board_games_golden_dialogs");
    ASSERT_TRUE(golden.started());
    GameScreen* game = golden.application().game_screen().get();
    // A new best, a score far down: every look the two dialogs take.
    for (const int32_t row : {0, 15}) {
        SCOPED_TRACE(row);
        const Screen removeem = std::make_shared<kx::cells_game::RemoveEmResultDialog>([](bool) {}, game, 300, row);
        const Screen lines = std::make_shared<kx::cells_game::LinesResultDialog>([](bool) {}, game, 300, row, row);
        for (const Screen& dialog : {removeem, lines}) {
            play_in(dialog);
            EXPECT_EQ(kx::test_support::dead_buttons(*dialog), std::set<std::string>());
            EXPECT_EQ(kx::test_support::unreadable_texts(*golden.application().window(), dialog),
                      std::vector<std::string>());
        }
    }
}

} // namespace
