// The headless walk: the real program from its start, driven by input from a
// table of steps. Every resource look-up that finds nothing fails the walk
// unless the allow-list below names it, with its reason.
#include "support/Walk.h"

#include "WindowApplication.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/user_interface/AnimatedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

const std::set<std::string>& allowed_misses() {
    static const std::set<std::string> allowed = {
        // No player has been made yet: the profile list is written with the first profile.
        "3508 default.pm",
    };
    return allowed;
}

// Messages the walk expects, in order.
const std::vector<std::string>& expected_messages() {
    static const std::vector<std::string> messages = {"TARVO: The main menu is not built yet."};
    return messages;
}

std::string logo_on_view(const walk::Turn& turn) {
    auto splash = std::dynamic_pointer_cast<kx::cells_game::NewSplashScreen>(turn.screen_on_view());
    if (!splash || !splash->current_logo()) return std::string();
    return splash->current_logo()->name();
}

// The walk from the start: both logos skipped by a click once they are
// half faded in, then the loading screen until the start-up ends the run.
// Each screen's issue adds its steps after these.
std::vector<walk::Step> start_up_steps() {
    return {
        {"first logo fading in", [](const walk::Turn& t) { return logo_on_view(t) == "logo_0.png" && t.turns_in_step() > 30; },
         [](const walk::Turn& t) {
             t.screenshot("splash_logo_0");
             t.click(512, 384);
         }},
        {"second logo fading in", [](const walk::Turn& t) { return logo_on_view(t) == "logo_1.png" && t.turns_in_step() > 30; },
         [](const walk::Turn& t) {
             t.screenshot("splash_logo_1");
             t.click(300, 200);
         }},
        {"loading screen shown", [](const walk::Turn& t) { return t.screen_name() == "loading screen" && t.screen_shown(); },
         [](const walk::Turn& t) { t.screenshot("loading"); }},
    };
}

// A picture asked for between two turns is taken in the next turn and handed
// over once, whole.
std::vector<walk::Step> capture_steps() {
    static long last_turn = 0;
    static long delivered_at = 0;
    static int deliveries = 0;
    static int width = 0, height = 0;
    return {
        {"capture asked on the splash", [](const walk::Turn& t) { return !logo_on_view(t).empty(); },
         [](const walk::Turn& t) {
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
         [](const walk::Turn& t) {
             const bool next_turn = t.number() > last_turn;
             last_turn = t.number();
             return next_turn;
         },
         [](const walk::Turn& t) {
             if (deliveries != 1 || delivered_at != t.number() || width != 1024 || height != 768 ||
                 t.application().game_screen()->has_capture_request()) {
                 t.application().fail(L"the capture was not delivered once, whole, in the next turn");
             }
         }},
    };
}

class Walk : public ::testing::Test {
protected:
    std::string folder() const {
        return std::string(KX_TEST_OUTPUT_DIR) + "/walk/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    void expect_clean(const walk::Result& result) {
        EXPECT_TRUE(result.exited) << "ended by signal " << result.signal << "\n" << result.crash_report;
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_TRUE(result.failures.empty()) << result.failures.front();
        EXPECT_EQ(result.messages, expected_messages());
        for (const std::string& miss : result.misses) {
            EXPECT_TRUE(allowed_misses().count(miss)) << "missing resource: " << miss;
        }
    }
};

TEST_F(Walk, StartUpTwiceOnTheSameUserFiles) {
    walk::Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);

    const walk::Result first = walk::run(settings, start_up_steps());
    expect_clean(first);
    ASSERT_GE(first.segment_loaded, 0) << "the start-up group was never closed";
    // The loading bar's expected size matches what the start-up loads.
    EXPECT_LE(std::abs(first.segment_expected - first.segment_loaded), first.segment_loaded / 10)
        << "expected " << first.segment_expected << " bytes, loaded " << first.segment_loaded;
    for (const char* shot : {"splash_logo_0", "splash_logo_1", "loading"}) {
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
    }

    settings.output = folder() + "/screenshots_again";
    std::vector<walk::Step> steps = capture_steps();
    for (const walk::Step& step : start_up_steps()) steps.push_back(step);
    const walk::Result second = walk::run(settings, steps);
    expect_clean(second);
}

} // namespace
