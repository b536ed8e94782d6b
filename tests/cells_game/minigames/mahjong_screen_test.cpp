/*
 * Drives a mahjong level screen as a player would, by clicks, skips and passing time, and checks
 * its tiles, its score and the hero's money. open() supplies a level as XML text, makes a new
 * screen the current one and lets it settle, so a test starts on a dealt board. A playable level
 * starts at a score of 100, which is paid as gold when the level ends; clearing the board adds the
 * layout's own gold and silver, while skipping does not. The hero outlives a single screen, so
 * payments are measured against amounts noted beforehand.
 */
#include "support/MinigameFixture.h"

#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/minigames/minigame_screens.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/user_interface/Message.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

// One row of four tiles of one symbol: the two ends are free at the start.
const char* const kRow = R"(<mahjong><groups/>
  <layout lx='4' ly='1' lz='1' gold='7' silver='3'><layer><column data='1'/><column data='1'/><column data='1'/><column data='1'/></layer></layout>
</mahjong>)";

class MahjongScreen : public test_support::MinigameFixture {
protected:
    // The base SetUp has to run first, because put_animation works on what the fixture has
    // prepared.
    void SetUp() override {
        MinigameFixture::SetUp();
        // The markers fall on the second and third keys, and the fade reaches 0 at 0.6 seconds. A
        // run of 1 second is therefore long enough for a taken tile to play to its end.
        put_animation("mahjong_slot", test_support::fade_animation_bytes(
                                          "control", {{0.0f, 0.5f}, {0.2f, 1.0f}, {0.4f, 0.8f}, {0.6f, 0.0f}},
                                          {{"activate", 0.2f}, {"select", 0.4f}}));
    }

    // The document must be in place before the screen goes live, as level 0 is read from it.
    // Calling this again in one test replays the level with the same game and hero.
    std::shared_ptr<BaseMahjongLevelScreen> open(const std::string& file) {
        put_document("mahjong.xml", file);
        auto screen = std::make_shared<BaseMahjongLevelScreen>("mahjong", game.get(), 0);
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    // The row is one tile high and one layer deep, so x alone names a tile.
    static MahjongPosition at(int x) { return MahjongPosition(x, 0, 0); }

};

TEST_F(MahjongScreen, FreeEndsAreLiveAndTwoPairsClearTheBoardAndPayOnce) {
    auto screen = open(kRow);
    ASSERT_EQ(screen->error(), "");
    ASSERT_NE(screen->scores_text(), nullptr);
    EXPECT_EQ(screen->scores_text()->text(), L"100");
    // A tile with a neighbour on both sides is locked, which leaves only x = 0 and x = 3 enabled.
    const bool live[] = {true, false, false, true};
    for (int x = 0; x < 4; ++x) {
        ASSERT_NE(screen->tile(at(x)), nullptr);
        EXPECT_EQ(screen->tile(at(x))->is_enabled(), live[x]) << x;
    }
    // Select, deselect, select again.
    screen->on_tile_click(at(0));
    EXPECT_EQ(screen->selected(), at(0));
    screen->on_tile_click(at(0));
    // A negative x in selected() stands for no selection.
    EXPECT_LT(screen->selected().x, 0);
    screen->on_tile_click(at(0));
    screen->on_tile_click(at(3));
    // A matched pair adds 10 to the starting 100, and one label starts to rise for it.
    EXPECT_EQ(screen->score().score(), 110);
    EXPECT_EQ(screen->effect_moves().size(), 1u);
    // The inner tiles come free at once, before the taken ends have finished fading, so play need
    // not wait for the animation.
    EXPECT_TRUE(screen->tile(at(1))->is_enabled());
    EXPECT_TRUE(screen->tile(at(2))->is_enabled());
    EXPECT_EQ(result(), nullptr);
    run(1.0f);
    EXPECT_EQ(screen->tile(at(0)), nullptr) << "taken tiles go after their end look";
    screen->on_tile_click(at(1));
    screen->on_tile_click(at(2));
    ASSERT_NE(result(), nullptr);
    // The score is 100 + 10 + 10 = 120, and the layout adds 7 gold and 3 silver. No time has to
    // run between the last pair and the payment.
    EXPECT_EQ(game->hero()->gold, gold_before + 120 + 7);
    EXPECT_EQ(game->hero()->silver, silver_before + 3);
    // Skip in the completion's wake pays nothing more.
    screen->on_skip_clicked();
    EXPECT_EQ(game->hero()->gold, gold_before + 127);
}

// The message a stuck board shows speaks of the deal it leads to, not of the
// cell level's lost board that the same scene also tells of.
TEST_F(MahjongScreen, AStuckBoardsMessageOffersAShuffleAndItsClickDealsAgain) {
    // Both controls fill the same box, so showing the two together would print one text over the
    // other.
    put_scene("msg_restart_level", {{"panel", 302, 284, 420, 200}, {"shuffle", 302, 284, 420, 200, true}});
    auto screen = open(kRow);
    // The row itself is not stuck, as its ends match, so the message is asked for directly.
    screen->show_restart_message();
    run(0.6f);
    auto message = std::dynamic_pointer_cast<base_game::ClickDialogScreen>(top_overlay());
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->layered_controls()->find("panel")->is_visible()) << "no \"start the level again\"";
    EXPECT_TRUE(message->layered_controls()->find("shuffle")->is_visible());
    // Releasing the left button is what dismisses the message, and the run after it gives the new
    // deal time to appear.
    message->on_cursor_message(user_interface::Message::of_kind(user_interface::kLeftButtonUp), 0);
    run(0.6f);
    for (int x = 0; x < 4; ++x) EXPECT_NE(screen->tile(at(x)), nullptr) << "the same tiles, dealt again";
}

// The note speaks of the tiles left: none lies dimmed under its shade or
// under the rising label of a pair just taken.
TEST_F(MahjongScreen, TheShuffleNoteLeavesTheTilesInFullLightAndEndsTheLabels) {
    put_scene("msg_restart_level", {{"panel", 302, 284, 420, 200}, {"shuffle", 302, 284, 420, 200, true}});
    auto screen = open(kRow);
    screen->on_tile_click(at(0));
    screen->on_tile_click(at(3));
    // Makes sure a label really is rising; without one the last check of this test would prove
    // nothing.
    ASSERT_FALSE(screen->effect_moves().empty());
    screen->show_restart_message();
    run(0.6f);
    auto message = std::dynamic_pointer_cast<base_game::ClickDialogScreen>(top_overlay());
    ASSERT_NE(message, nullptr);
    for (const auto& child : message->children()) {
        if (child->name() == "background") {
            EXPECT_FALSE(child->is_visible()) << "a shade over the tiles";
        }
    }
    // A label may still be among the children, as long as it is hidden.
    for (const auto& child : screen->children())
        EXPECT_FALSE(child->name() == "money effect" && child->is_visible()) << "a label over the tiles";
}

// Skipping pays the 100 points reached so far and no silver. The dialog is kept so that the end
// can show that a second skip opened no other one, and the two clicks would have scored 110 had
// play gone on.
TEST_F(MahjongScreen, SkipPaysTheRunningScoreOnceAndStopsPlay) {
    auto screen = open(kRow);
    screen->on_skip_clicked();
    auto dialog = result();
    ASSERT_NE(dialog, nullptr);
    screen->on_skip_clicked();
    screen->on_tile_click(at(0));
    screen->on_tile_click(at(3));
    EXPECT_EQ(game->hero()->gold, gold_before + 100);
    EXPECT_EQ(game->hero()->silver, silver_before);
    EXPECT_EQ(screen->score().score(), 100);
    EXPECT_EQ(result(), dialog);
}

TEST_F(MahjongScreen, ScoreFallsEveryPeriodWhileNoScenarioRuns) {
    auto screen = open(kRow);
    screen->on_update(4.9f);
    EXPECT_EQ(screen->score().score(), 100);
    screen->on_update(0.2f);
    EXPECT_EQ(screen->score().score(), 99);
}

TEST_F(MahjongScreen, UnplayableLevelsLeaveOnlySkipWithNoScore) {
    // In turn: no layout at all, a layout of zero width, and three tiles, an odd count that cannot
    // be cleared in pairs.
    const char* files[] = {
        "<mahjong/>",
        "<mahjong><groups/><layout lx='0' ly='1' lz='1'/></mahjong>",
        "<mahjong><groups/><layout lx='3' ly='1' lz='1'><layer><column data='1'/><column data='1'/><column data='1'/></layer></layout></mahjong>",
    };
    for (const char* file : files) {
        // Emptied for each level, so that the last event checked below comes from this opening and
        // not from the one before.
        events.clear();
        auto screen = open(file);
        EXPECT_NE(screen->error(), "") << file;
        EXPECT_EQ(screen->score().score(), 0);
        EXPECT_EQ(screen->tile(at(0)), nullptr);
        ASSERT_FALSE(events.empty());
        EXPECT_NE(events.back().find("\"mahjong.xml\" level 0"), std::string::npos) << events.back();
        EXPECT_EQ(result(), nullptr) << "an empty board does not end the level";
        // Read again on each round, because the same hero goes through all three levels.
        const int32_t gold = game->hero()->gold;
        screen->on_skip_clicked();
        EXPECT_EQ(game->hero()->gold, gold);
        ASSERT_NE(result(), nullptr);
        // The dialog has to be gone before the next level opens, or the check there that no result
        // is shown would meet this one.
        result()->on_close_click();
        run(0.6f);
    }
}

// The first play shows the page and holds the falling score; a click on its
// close lets the game run on; a replay shows no page.
TEST_F(MahjongScreen, TheTutorialPageHoldsTheScoreUntilClosedAndShowsOnlyOnce) {
    // Has to come before open(), since the page is expected to be up as soon as the screen is.
    use_shipped_tutorials();
    auto screen = open(kRow);
    ASSERT_NE(tutorial_page(*screen), nullptr);
    screen->on_update(6.0f);
    EXPECT_EQ(screen->score().score(), 100);
    close_tutorial(*screen);
    // The 6 seconds under the page are not made up for later: 11 seconds in all would cost two
    // points, but only one is lost.
    screen->on_update(5.0f);
    EXPECT_EQ(screen->score().score(), 99);
    // Clicks by position instead of calling on_tile_click, which also shows that the closed page
    // no longer catches the input. The pair lifts 99 to 109.
    for (int x : {0, 3}) click_at(screen->tile_centre(*screen->tile(at(x))));
    EXPECT_EQ(screen->score().score(), 109);

    auto replay = open(kRow);
    EXPECT_EQ(tutorial_page(*replay), nullptr);
    EXPECT_EQ(replay->scenario(), nullptr);
}

// Both calls use the same game and level, so the null can only come from the kind.
TEST_F(MahjongScreen, UnknownKindBuildsNoScreen) {
    EXPECT_EQ(build_minigame_screen("chess", game.get(), 0), nullptr);
    EXPECT_NE(build_minigame_screen("mahjong", game.get(), 0), nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
