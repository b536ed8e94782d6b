/*
 * Walks from the menu to the city preview, on to the hero preview and back, asking both previews
 * for a wallpaper and looking for the written bitmaps on disk. The first step replaces the
 * process's PATH with a folder holding a recording script, and this has to happen before a
 * wallpaper button is clicked. After such a click the next step waits until no capture request is
 * pending, then counts files by the end of their names.
 */
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/previews/CityPreviewScreen.h"
#include "cells_game/previews/HeroPreviewScreen.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace walk;

namespace {

namespace fs = std::filesystem;

// Null for a screen of another type and for one that is not shown yet, so a condition can test it
// directly; the actions that dereference it depend on such a condition.
template <typename Screen>
std::shared_ptr<Screen> shown(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// The only desktop tool the game can reach: a script that records its arguments.
void install_fake_desktop_tool() {
    // PATH and the script both use this folder, so it is made absolute to stay valid from any
    // working directory.
    const fs::path tools = fs::absolute("fake_tools");
    fs::create_directories(tools);
    const fs::path tool = tools / "gsettings";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable. It still works with the narrowed PATH, because the shell is named by
    // its full path and echo is built into it. Calls are appended, one line for each.
    std::ofstream(tool) << "#!/bin/sh\necho \"$@\" >> '" << (tools / "calls.txt").string() << "'\n";
    ::chmod(tool.c_str(), 0755);
    ::setenv("PATH", tools.c_str(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
}

// Counts files whose name ends in the suffix and has something before it. The length test must
// come first because the subtraction is unsigned: for the 19 characters of "_city_wallpaper.bmp",
// an 18-character name would give the same value that rfind returns for "not found", and would
// count as a match.
size_t wallpapers_written(const std::string& suffix) {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::current_path()))
        if (entry.path().filename().string().size() > suffix.size() &&
            entry.path().filename().string().rfind(suffix) == entry.path().filename().string().size() - suffix.size())
            ++count;
    return count;
}

// Where the preview's opening scroll left the new game's statue on the screen.
bool statue_in_sight(const kx::cells_game::CityPreviewScreen& preview) {
    // The cell position is relative to the ground, so the ground's own position, which scrolling
    // changes, is added. A statue at x 500 on a ground at -300 stands at 200 and is in sight; with
    // the ground at -600 it stands at -100 and is not. The first statue decides, and a layout
    // without one gives false.
    for (const auto& building : preview.layout.buildings) {
        if (!building->state || building->state->name != "statue") continue;
        const auto at = kx::cells_game::city_cell_position(building->state->x, building->state->y) +
                        kx::cells_game::control_position(*preview.ground);
        return at.x > 0.0f && at.y > 0.0f && at.x < preview.size().x && at.y < preview.size().y;
    }
    return false;
}

// Button centres of "city_preview_buttons" and of "hero_preview_buttons", whose two stand closed up in the middle.
constexpr int kBackX = 910, kHeroX = 710, kWallpaperX = 512, kButtonsY = 723;
// These two lie 99 to either side of 512, the x of the city preview's wallpaper button, so the
// hero page needs its own values; the row's y is shared.
constexpr int kHeroBackX = 611, kHeroWallpaperX = 413;

} // namespace

TEST_F(WalkTest, PreviewsOfTheCurrentGameAndTheirWallpapers) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    const std::vector<Step> first = create_player_steps();
    steps.insert(steps.end(), first.begin(), first.end());
    const std::vector<Step> more = {
        // The cabinet is not built yet: the current game's snapshot goes to the preview directly.
        {"city preview requested", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) {
             install_fake_desktop_tool();
             // The node is filled from the running game before it is handed over, so the preview
             // is given the new player's town.
             auto saved = std::make_shared<kx::xml_parser::XMLNode>("game_data");
             t.application().game_screen()->write_snapshot_data(*saved);
             t.application().game_screen()->go_to_city_preview(saved);
         }},
        // The preview may take a while to load on a busy machine: wait for its
        // opening scroll to end, not for a count of turns.
        {"city preview shown",
         [](const Turn& t) {
             const auto preview = shown<kx::cells_game::CityPreviewScreen>(t);
             return preview && preview->movers.empty() && t.settled();
         },
         [](const Turn& t) {
             t.screenshot("city_preview");
             if (!statue_in_sight(*shown<kx::cells_game::CityPreviewScreen>(t)))
                 t.application().fail(L"the preview opened away from the city");
             t.click(kWallpaperX, kButtonsY);
         }},
        {"city wallpaper written",
         [](const Turn& t) {
             return !t.application().game_screen()->has_capture_request() && t.settled();
         },
         [](const Turn& t) {
             // Exactly one is expected, so a second file below the working directory fails the
             // walk just as a missing one does.
             if (wallpapers_written("_city_wallpaper.bmp") != 1) t.application().fail(L"no city wallpaper");
             t.click(kHeroX, kButtonsY);
         }},
        {"hero preview shown",
         [](const Turn& t) { return shown<kx::cells_game::HeroPreviewScreen>(t) && t.settled(); },
         [](const Turn& t) {
             t.screenshot("hero_preview");
             t.click(kHeroWallpaperX, kButtonsY);
         }},
        {"hero wallpaper written",
         [](const Turn& t) {
             return !t.application().game_screen()->has_capture_request() && t.settled();
         },
         [](const Turn& t) {
             // The suffix keeps the city wallpaper written earlier out of this count.
             if (wallpapers_written("_hero_wallpaper.bmp") != 1) t.application().fail(L"no hero wallpaper");
             t.click(kHeroBackX, kButtonsY);
         }},
        {"city preview again",
         [](const Turn& t) { return shown<kx::cells_game::CityPreviewScreen>(t) && t.settled(); },
         [](const Turn& t) {
             t.screenshot("city_preview_again");
             t.click(kBackX, kButtonsY);
         }},
        {"menu again", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.application().quit(); }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const Result result = run(settings, steps);
    expect_clean(result);
}
