// The headless walk: the real program from its start, driven by input from a
// table of steps. Every resource look-up that finds nothing fails the walk
// unless the allow-list names it, with its reason.
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/sound_effects.h"
#include "kx/image/Image.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface_pc/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace walk;

namespace {

// A picture asked for between two turns is taken in the next turn and handed
// over once, whole.
std::vector<Step> capture_steps() {
    static long last_turn = 0;
    static long delivered_at = 0;
    static int deliveries = 0;
    static int width = 0, height = 0;
    return {
        {"capture asked on the splash", [](const Turn& t) { return !logo_on_view(t).empty(); },
         [](const Turn& t) {
             auto game = t.application().game_screen();
             game->capture_control = t.application().window()->client_control();
             last_turn = t.number();
             game->capture_callback = [](const std::shared_ptr<kx::image::Image>& picture) {
                 ++deliveries;
                 delivered_at = last_turn + 1;
                 if (picture) {
                     width = picture->width();
                     height = picture->height();
                 }
             };
         }},
        {"capture delivered",
         [](const Turn& t) {
             const bool next_turn = t.number() > last_turn;
             last_turn = t.number();
             return next_turn;
         },
         [](const Turn& t) {
             if (deliveries != 1 || delivered_at != t.number() || width != 1024 || height != 768 ||
                 t.application().game_screen()->has_capture_request()) {
                 t.application().fail(L"the capture was not delivered once, whole, in the next turn");
             }
         }},
    };
}

// A change whose job works `ms` milliseconds on the loader thread and builds
// nothing, so the overlay goes and the screen beneath stays.
void request_idle_change(const Turn& t, int ms) {
    t.application().game_screen()->request_change(
        [ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return kx::cells_game::GameScreen::Screen();
        },
        [](const kx::cells_game::GameScreen::Screen&) {}, false);
}

bool change_over(const Turn& t) { return create_dialog_on_view(t) && t.settled(); }

} // namespace

// A walk meets the same turns whatever the machine's load: a load that keeps
// its thread busy for longer takes no more turns than a quick one.
TEST_F(WalkTest, ALoadTakesTheSameTurnsHoweverLongItsThreadWorks) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    static long quick_turns = 0;
    std::vector<Step> steps = start_up_steps();
    steps.push_back({"quick load", change_over, [](const Turn& t) { request_idle_change(t, 0); }});
    steps.push_back({"slow load", change_over, [](const Turn& t) {
                         quick_turns = t.turns_in_step();
                         request_idle_change(t, 1500);
                     }});
    steps.push_back({"both loads over", change_over, [](const Turn& t) {
                         if (t.turns_in_step() != quick_turns) {
                             t.application().fail(L"a quick load took " + std::to_wstring(quick_turns) +
                                                  L" turns, a slow one " + std::to_wstring(t.turns_in_step()));
                         }
                         t.application().quit();
                     }});
    expect_clean(run(settings, steps));
}

TEST_F(WalkTest, StartUpTwiceOnTheSameUserFiles) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);

    std::vector<Step> steps = start_up_steps();
    for (const Step& step : first_player_steps()) steps.push_back(step);
    const Result first = run(settings, steps);
    expect_clean(first);
    ASSERT_GE(first.segment_loaded, 0) << "the start-up group was never closed";
    // The loading bar's expected size matches what the start-up loads.
    EXPECT_LE(std::abs(first.segment_expected - first.segment_loaded), first.segment_loaded / 10)
        << "expected " << first.segment_expected << " bytes, loaded " << first.segment_loaded;
    for (const char* shot : {"splash_logo_0", "splash_logo_1", "loading", "menu_create_dialog", "create_face_panel",
                             "menu_profile", "options"}) {
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
    }

    settings.output = folder() + "/screenshots_again";
    steps = capture_steps();
    for (const Step& step : start_up_steps()) steps.push_back(step);
    steps.push_back({"menu with the saved player", [](const Turn& t) {
                         auto menu = menu_on_view(t);
                         return menu && menu->player_name_text()->text() == L"Ada";
                     },
                     [](const Turn& t) {
                         // The restart read the stored volumes back.
                         if (std::abs(kx::base_game::MusicThemeManager::instance().volume() - 0.25f) > 0.01f ||
                             std::abs(kx::base_game::sfx_volume() - 0.5f) > 0.01f) {
                             t.application().fail(L"the volumes were not read back");
                         }
                         t.click(kQuitX, kQuitY);
                     }});
    const Result second = run(settings, steps);
    expect_clean(second);
}

