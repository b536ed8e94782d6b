/*
 * Follows an artefact's page from the request to the game flow, through the loading overlay, to
 * the click that shuts it, and checks that the screen beneath outlives the trip.
 */
#include "support/ScreenFlowFixtures.h"

#include "cells_game/game_flow/FastLoadingScreen.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kx {
namespace cells_game {
namespace {

// An artefact's page the game flow builds for a city dialog.
class ArtefactPageFlow : public test_support::CityDialogFlowFixture {
protected:
    bool top_overlay_is(const std::string& name) const {
        const auto top = top_overlay();
        return top && top->name() == name;
    }
};

TEST_F(ArtefactPageFlow, GameFlowBuildsTheArtefactPageOnTheLoaderThreadAndPushesIt) {
    game->show_artefact_description(4, false);
    ASSERT_EQ(top_overlay(), std::static_pointer_cast<base_game::BaseScreenControl>(game->kept_fast_loading_screen));
    // The page is built on another thread, so each update is followed by a short real sleep. The
    // count bounds the wait at 3000 rounds of 2 ms, at least 6 seconds.
    for (int i = 0; i < 3000 && !top_overlay_is("ArtefactDescriptionDialog"); ++i) {
        screens->update(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto dialog = top_overlay();
    ASSERT_EQ(dialog->name(), "ArtefactDescriptionDialog");
    // Artefact 4 shows page_5, one above the index passed in.
    EXPECT_NE(descendant(*dialog, "page_5"), nullptr);
    // The screen beneath stays; "close" shuts the page.
    run(0.6f);
    std::static_pointer_cast<base_game::MaskedControl>(descendant(*dialog, "close -n"))->click();
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(screens->stack().back().screen->name(), "base");
}

} // namespace
} // namespace cells_game
} // namespace kx
