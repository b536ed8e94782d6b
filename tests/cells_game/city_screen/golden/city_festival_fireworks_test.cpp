// The chapter-out festival's fireworks with the shipped frame lists, watched
// frame by frame as a story page over them shows them.

#include "../support/city_screen_access.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/FrameListControl.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kx::cells_game::CityScreen;
using kx::cells_game::FrameListControl;

bool festival_draws(const FrameListControl& frames) {
    if (!frames.is_visible() || frames.frames().empty()) return false;
    return frames.frames()[std::min(frames.shown_frame(), frames.frames().size() - 1)].picture != nullptr;
}

// A show draws a rising rocket, its bloom and then its bursts: it neither
// lights a burst before the rocket has risen nor leaves its spent sparks
// hanging in the air, like scattered sticks, until its next play 5 s on.
// The shows go up in turn, so that a page over the festival has fireworks
// in the air nearly all the time.
TEST(CityFestival, FireworksDrawOnlyRocketsAndBurstsOneShowAfterAnother) {
    kx::test_support::GoldenApplication golden("city_festival_fireworks");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    // A new game's city, with the trade road it starts with.
    game->hero()->city->reset();
    auto city = std::make_shared<CityScreen>(game.get());
    city->rebuild_from_city();
    city->start_festival();
    const auto& shows = kx::cells_game::inside(*city).fireworks();
    ASSERT_GE(shows.size(), 3u) << "the shipped city's festival has too few fireworks";
    std::vector<float> first_play(shows.size(), -1.0f);
    const float step = 1.0f / 30.0f;
    int frames = 0, frames_with_fireworks = 0;
    for (int i = 1; i * step < 8.9f; ++i) {
        city->update(step);
        const float time = static_cast<float>(i) * step;
        bool any = false;
        for (size_t s = 0; s < shows.size(); ++s) {
            const auto& show = shows[s];
            ASSERT_FALSE(show->main_layer->frames().empty()) << "no frames for the festival's fireworks";
            const bool rocket = festival_draws(*show->main_layer);
            bool burst = false;
            for (const auto& b : show->bursts) burst = burst || festival_draws(*b);
            any = any || rocket || burst;
            if (rocket && first_play[s] < 0.0f) first_play[s] = time;
            const float since = first_play[s] < 0.0f ? -1.0f : time - first_play[s];
            if (since > 4.9f) continue; // its next play
            if (since < 0.9f) {
                EXPECT_FALSE(burst) << "a burst lit before its rocket rose, at " << time << " s";
            }
            if (since > 1.3f) {
                EXPECT_FALSE(rocket) << "spent sparks hang in the air at " << time << " s";
            }
            if (since > 2.1f) {
                EXPECT_FALSE(burst) << "a spent burst hangs in the air at " << time << " s";
            }
        }
        if (time < 6.0f) {
            ++frames;
            if (any) ++frames_with_fireworks;
        }
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GE(frames_with_fireworks * 10, frames * 9)
        << "fireworks in the air in " << frames_with_fireworks << " of the first " << frames << " frames";
}

} // namespace
