// The shipped scenario of the first level on the program's own data: it runs
// without a missing resource, and its greeting draws as the reference picture.
#include "ProgramBody.h"
#include "WindowApplication.h"
#include "../../../kx/kx/system_tools/support/EnvironmentGuard.h"

#include "../../../kx/kx/image/support/golden_picture.h"
#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/image/Image.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/user_interface_pc/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kx::cells_game_application::WindowApplication;

// A bare level screen that makes its scenario layer on construction. The level name it passes,
// "test_level", is the same one the first test hands to scenario_phase, so both must change
// together.
class LevelScreen : public kx::cells_game::BaseGameLevelScreen {
public:
    explicit LevelScreen(kx::cells_game::GameScreen* game) : BaseGameLevelScreen("test_level", game) {
        create_scenario_layer();
    }
};

// Starts the real application for a test and collects in missing the names of resources that could
// not be found. Data home, file system, application and reporter are set up in that order, and
// TearDown takes the last ones down in reverse.
class ScenarioData : public ::testing::Test {
protected:
    // Gone after TearDown: the per-user folder is the test's only.
    kx::test_support::EnvironmentGuard environment_{"XDG_DATA_HOME"};
    void SetUp() override {
        // One home per test: ctest runs the two at once, and each clears its own.
        const fs::path home = fs::path(KX_TEST_OUTPUT_DIR) / "scenario_data" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run left, so that no progress saved then can be read back as
        // this run's own.
        fs::remove_all(home);
        fs::create_directories(home);
        // Has to come before the application is built and initialised, so that start-up code
        // reading the variable finds the test's folder. The 1 overwrites a value that is already
        // set.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        kx::file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<kx::file_system_pc::PCFileSystem>());
        application = std::make_unique<WindowApplication>(L"TARVO", 1024, 768);
        // A failure here leaves SetUp at once: the test body is skipped, but TearDown still runs,
        // with an application that was not initialised and no reporter set.
        ASSERT_TRUE(application->init(nullptr));
        application->set_fullscreen(false);
        // Set after init, so the list holds what is reported from here on. The lambda captures
        // this and must not outlive the fixture.
        kx::resource_manager::set_missing_resource_reporter(
            [this](const kx::resource_manager::ResourceId& id) { missing.push_back(id.name); });
    }
    void TearDown() override {
        // First of all, because the reporter writes into this fixture's missing list; after this
        // line the rest of the teardown can't reach it.
        kx::resource_manager::set_missing_resource_reporter(nullptr);
        // The application goes before the process services it ran on are released.
        application.reset();
        kx::cells_game_application::release_process_services();
    }

    // Gives null for a name with no dialog. The tests look a dialog up again after each update
    // instead of keeping the old pointer, since a step of the scenario can put another one under
    // the same name.
    std::shared_ptr<kx::cells_game::ScenarioDialogControl> dialog(const LevelScreen& screen, const std::string& name) {
        const auto found = screen.dialogs().find(name);
        return found == screen.dialogs().end() ? nullptr : found->second;
    }

    std::unique_ptr<WindowApplication> application;
    std::vector<std::string> missing;
};

TEST_F(ScenarioData, TheFirstLevelsGreetingRunsToItsEndOnceWithoutAMissingResource) {
    auto game = application->game_screen();
    auto screen = std::make_shared<LevelScreen>(game.get());
    screen->start_scenario("level_1_1", true);
    const auto story = dialog(*screen, "story");
    ASSERT_TRUE(story);
    EXPECT_TRUE(kx::cells_game::is_button_visible(*story->panel_layers(), "close"));
    story->panel_layers()->find("close -n")->click();
    // A click alone is not enough to see the next step: the screen has to be updated before the
    // tutorial dialog is looked up.
    screen->update(1.0f);
    const auto tutorial = dialog(*screen, "tutorial");
    ASSERT_TRUE(tutorial);
    EXPECT_TRUE(tutorial->is_tutorial());
    EXPECT_FALSE(kx::cells_game::is_button_visible(*tutorial->panel_layers(), "skip"));
    tutorial->panel_layers()->find("close -n")->click();
    screen->update(1.0f);
    // The move it shows, a page waiting for each cell's click; then the two bonuses' pages.
    for (const char* cell : {"cell_apply_5_10", "cell_apply_5_7"}) {
        // The page must be there before its event is fired; otherwise the event would have nothing
        // waiting for it.
        ASSERT_TRUE(dialog(*screen, "tutorial")) << cell;
        screen->fire_event(cell);
        screen->update(1.0f);
    }
    for (const char* button : {"next", "close"}) {
        const auto page = dialog(*screen, "tutorial");
        ASSERT_TRUE(page) << button;
        // Checked before the click because find also returns layers that are not shown, so a click
        // that works does not prove that the player could see the button.
        EXPECT_TRUE(kx::cells_game::is_button_visible(*page->panel_layers(), button)) << button;
        page->panel_layers()->find(std::string(button) + " -n")->click();
        screen->update(1.0f);
    }
    EXPECT_FALSE(screen->scenario());
    EXPECT_TRUE(screen->scenario_layer()->children().empty());
    // The greeting is behind the player: a retry of the level shows nothing.
    EXPECT_NE(game->scenario_phase("test_level", "level_1_1"), "greeting");
    // The second start follows the finished greeting on the same screen and game, so an empty
    // result must come from the phase the game has kept.
    screen->start_scenario("level_1_1", false);
    screen->update(1.0f);
    EXPECT_FALSE(screen->scenario());
    EXPECT_TRUE(screen->dialogs().empty());
    // Compared with an empty list, not tested for emptiness, so that a failure prints the missing
    // names.
    EXPECT_EQ(missing, std::vector<std::string>());
}

TEST_F(ScenarioData, AHeroinesGreetingDrawsAsTheReferencePicture) {
    auto game = application->game_screen();
    // A heroine with a letter outside ASCII in her name makes the picture cover the female wording
    // and the font's wider range together.
    game->hero()->is_male = false;
    game->hero()->name = L"\u00C5sa";
    auto screen = std::make_shared<LevelScreen>(game.get());
    screen->start_scenario("level_1_1", true);
    screen->update(1.0f); // the panel animation at its end
    ASSERT_TRUE(dialog(*screen, "story"));
    const std::shared_ptr<kx::image::Image> picture = application->window()->render_to_image(screen);
    // Asked after the drawing, so that resources first needed while rendering count too.
    EXPECT_EQ(missing, std::vector<std::string>());
    ASSERT_TRUE(picture);

    // Skip and Close are one kind of button: their plates show one gold, taken
    // at the left end of each, clear of the caption.
    const auto plate_colour = [&](const std::string& layer) {
        const auto control = dialog(*screen, "story")->panel_layers()->find(layer);
        std::array<int, 3> colour{};
        if (!control) return colour;
        // Row 3 of the matrix holds the translation. A layer drawn at (700, 600) is sampled at
        // (708, 610).
        const auto& m = control->world_transform();
        const int x = static_cast<int>(m(3, 0)) + 8, y = static_cast<int>(m(3, 1)) + 10;
        const int w = picture->width(), h = picture->height();
        // Keeps the index below inside the pixel buffer when a layer lies partly or wholly off the
        // picture.
        if (x < 0 || y < 0 || x >= w || y >= h) return colour;
        // Rows are stored bottom up with four values to a pixel. In a 1024 x 768 picture, y = 610
        // is row 768 - 1 - 610 = 157, and with x = 708 the first channel is at (157 * 1024 + 708)
        // * 4 = 645904.
        for (int c = 0; c < 3; ++c) colour[c] = picture->pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4 + c)];
        return colour;
    };
    const std::array<int, 3> skip = plate_colour("skip -t"), close = plate_colour("close -n");
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(skip[c], close[c], 8) << "channel " << c << " of the Skip plate against the Close plate's";

    kx::test_support::expect_golden_picture(
        picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/screen_kit/golden/data/greeting.png",
        std::string(KX_TEST_OUTPUT_DIR) + "/scenario_greeting.png");
}

} // namespace
