/*
 * Plays the differences game on a small made-up scene and checks where dragged objects land, when
 * the hint is ready and what the hero is paid. The fixture supplies the panel, the picture and the
 * level file, and open() brings a level to the screen. Most tests then call the screen's drag and
 * button handlers directly and run the clock by hand. Positions, child order and outlines show the
 * state of the board, while the result dialog and the hero's purse show how a game ended.
 */
#include "support/MinigameFixture.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/BaseDifferencesLevelScreen.h"
#include "cells_game/minigames/minigame_screens.h"
#include "kx/base_game/DraggingControl.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

// Targets "sun" (500, 100) and "tree" (600, 300); their items lie below the
// picture; "!ghost" has no target.
const char* const kLevels =
    "<differences>"
    "<level resource='garden' gold='7' silver='3'/>"
    "<level resource='garden' direction='-1' ox='10' hint_time='4'/>"
    "<level resource='garden'/>"
    "</differences>";

class DifferencesScreen : public test_support::MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        put_scene("differences_back", {{"hint -n", 900, 100, 80, 40}, {"hint -d", 900, 100, 80, 40},
                                       {"timer", 900, 150, 80, 40}, {"time", 900, 150, 80, 40},
                                       {"direction -0", 480, 10, 60, 30, true}, {"direction -1", 480, 10, 60, 30, true},
                                       {"items_count", 900, 200, 80, 40}});
        // The order of these entries matters: counted from 0, "!sun" is the plane's child 3 and
        // "!tree" its child 5, and the tests expect the holders at those places. An object "!x"
        // belongs to the target "x", and both its start and its goal are read from here.
        put_scene("garden", {{"picture", 0, 0, 900, 450}, {"sun", 500, 100, 50, 50}, {"tree", 600, 300, 40, 80},
                             {"!sun", 100, 500, 50, 50}, {"grass", 0, 600, 900, 100}, {"!tree", 200, 500, 40, 80},
                             {"!ghost", 300, 500, 40, 40}},
                  900, 700);
        put_animation("differences_hint", test_support::fade_animation_bytes("control", {{0.0f, 1.0f}, {0.5f, 0.3f}}));
    }

    // Writes the level file anew on each call, so one test can open several files in turn. The 0.6
    // s run here already count towards the hint's wait, which the timings in the tests allow for.
    std::shared_ptr<BaseDifferencesLevelScreen> open(const std::string& file, uint32_t level = 0) {
        put_document("differences.xml", file);
        auto screen = std::make_shared<BaseDifferencesLevelScreen>("differences", game.get(), level);
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    // The place among the siblings is the drawing order. The control must have a parent; -1 would
    // mean that its parent does not list it.
    static int index_in_parent(const user_interface::BaseControl& control) {
        const auto& siblings = control.parent()->children();
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == &control) return static_cast<int>(i);
        }
        return -1;
    }

    // The target layer: the outline the picture shows where an object is missing.
    static const user_interface::BaseControl& outline(const BaseDifferencesLevelScreen& screen, const std::string& name) {
        // On a miss the failure is recorded and the plane itself returned, because a reference
        // needs something to refer to; the test then runs on and is reported as failed.
        for (const auto& child : screen.plane()->children()) {
            if (child->name() == name) return *child;
        }
        ADD_FAILURE() << "no target " << name;
        return *screen.plane();
    }

    // A drag from where the holder is to the point.
    static void drag(BaseDifferencesLevelScreen& screen, base_game::DraggingControl& holder, const Vector2f& to) {
        // The start has to be announced before the holder moves: the screen takes the position at
        // that moment as the one to return to after a miss.
        screen.on_item_drag_started(holder);
        holder.set_position(to);
        screen.on_item_dropped(holder);
    }
};

TEST_F(DifferencesScreen, ItemsBecomeHoldersInTheirDrawingPlaceAndTheHintCountsDown) {
    auto screen = open(kLevels);
    ASSERT_EQ(screen->error(), "");
    const auto sun = screen->holder("sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(screen->holder("ghost"), nullptr);
    EXPECT_EQ(sun->name(), "!sun");
    EXPECT_EQ(control_position(*sun), Vector2f(100.0f, 500.0f));
    EXPECT_EQ(sun->parent(), screen->plane().get());
    // Wrapping an object in a holder must not change what covers what, so the holder takes the
    // very index its object had in the scene.
    EXPECT_EQ(index_in_parent(*sun), 3);
    EXPECT_EQ(index_in_parent(*screen->holder("tree")), 5);
    // The holder carries the scene position, so the picture inside it sits at the holder's own
    // origin; keeping the offset in both would shift it twice.
    EXPECT_EQ(control_position(*sun->children()[0]), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(screen->board().remaining(), 2);
    EXPECT_EQ(screen->items_count_text()->target_value(), 2);
    EXPECT_TRUE(screen->panel()->find("direction -0")->is_visible());
    EXPECT_FALSE(screen->panel()->find("direction -1")->is_visible());
    EXPECT_FALSE(screen->hint_available());
    EXPECT_TRUE(screen->panel()->find("hint -d")->is_visible());
    // 0.6 s have run: the whole seconds left show 9.
    EXPECT_EQ(screen->time_text()->target_value(), 9);
    // This level names no hint_time, and the figures fit a wait of ten seconds: 0.6 s leave 9.4,
    // shown as 9, and 0.6 + 9.5 = 10.1 s are past the end.
    run(9.5f);
    EXPECT_TRUE(screen->hint_available());
    EXPECT_FALSE(screen->panel()->find("timer")->is_visible());
}

TEST_F(DifferencesScreen, DropsPlaceCloserThanThirtyPixelsElseReturnToTheDragStart) {
    auto screen = open(kLevels);
    const auto sun = screen->holder("sun");
    // About 320 px from the sun's target at (500, 100), so a clear miss.
    drag(*screen, *sun, Vector2f(250.0f, 300.0f));
    EXPECT_EQ(control_position(*sun), Vector2f(100.0f, 500.0f));
    // A second drag starts elsewhere; a drop exactly 30 px off goes back there.
    sun->set_position(Vector2f(150.0f, 520.0f));
    drag(*screen, *sun, Vector2f(530.0f, 100.0f));
    EXPECT_EQ(control_position(*sun), Vector2f(150.0f, 520.0f));
    EXPECT_EQ(index_in_parent(*sun), 3) << "back in its drawing place";
    EXPECT_EQ(screen->score(), 0);
    EXPECT_TRUE(outline(*screen, "sun").is_visible()) << "the outline waits while the sun is away";
    // The offset is about 29.998 px, just under the limit, so the holder snaps to the exact target
    // instead of staying where it was dropped.
    drag(*screen, *sun, Vector2f(500.0f + std::sqrt(899.9f), 100.0f));
    EXPECT_EQ(control_position(*sun), Vector2f(500.0f, 100.0f));
    EXPECT_FALSE(sun->is_enabled());
    EXPECT_FALSE(outline(*screen, "sun").is_visible()) << "the sun is back: its outline goes";
    EXPECT_TRUE(outline(*screen, "tree").is_visible());
    EXPECT_EQ(screen->score(), 2);
    EXPECT_EQ(screen->items_count_text()->target_value(), 1);
    EXPECT_EQ(screen->effect_moves().size(), 1u);
    // About 14 px off in a slanting direction, which counts as placed. This is the last object, so
    // the delay before the result starts here.
    drag(*screen, *screen->holder("tree"), Vector2f(610.0f, 310.0f));
    EXPECT_EQ(screen->board().remaining(), 0);
    // Skip in the one-second delay pays nothing more.
    screen->on_skip_clicked();
    // The result must be absent after 0.8 s and present after 1.1 s, which brackets the delay of
    // one second.
    run(0.8f);
    EXPECT_EQ(result(), nullptr);
    run(0.3f);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->dialog_name(), "differences_0");
    // Two objects at 2 points each give 4 gold, and finishing the level adds its own 7 gold and 3
    // silver.
    EXPECT_EQ(game->hero()->gold, gold_before + 4 + 7);
    EXPECT_EQ(game->hero()->silver, silver_before + 3);
}

// The reward reads as the jigsaw's does: gold and silver side by side on the
// plate of one row (the shipped result scene's geometry).
TEST_F(DifferencesScreen, TheRewardsGoldAndSilverStandInOneRowAsTheJigsaws) {
    // Gold and silver start on different rows here, at y 301 and 365, so the equal heights checked
    // below can only come from the dialog moving them.
    put_scene("result_level_minigame", {{"panel", 262, 221, 500, 326}, {"panel_short", 262, 221, 500, 270, true},
                                        {"panel_shortest", 262, 221, 500, 206, true},
                                        {"gold_icon", 656, 301, 56, 56}, {"gold", 500, 301, 150, 56, true},
                                        {"silver_icon", 656, 365, 56, 56}, {"silver", 500, 365, 150, 56, true},
                                        {"data_0", 530, 437, 120, 40, true}, {"txt_4", 302, 437, 188, 40}});
    auto screen = open(kLevels);
    drag(*screen, *screen->holder("sun"), Vector2f(500.0f, 100.0f));
    drag(*screen, *screen->holder("tree"), Vector2f(600.0f, 300.0f));
    run(1.2f);
    ASSERT_NE(result(), nullptr);
    const auto& scene = *result()->scene();
    EXPECT_TRUE(scene.find("panel_shortest")->is_visible());
    EXPECT_FALSE(scene.find("panel_short")->is_visible());
    const auto gold = scene.find("gold"), silver = scene.find("silver");
    ASSERT_TRUE(gold->is_visible() && silver->is_visible());
    EXPECT_EQ(control_position(*gold).y, control_position(*silver).y);
    EXPECT_LE(control_position(*gold).x + gold->size().x, control_position(*silver).x) << "gold stands left of silver";
}

TEST_F(DifferencesScreen, TheOffsetLevelWrapsAndItsHintPlacesTheLastItemLikeADrop) {
    // The level's ox of 10 shifts the targets to the right: the sun belongs at (510, 100) and the
    // tree at (610, 300).
    auto screen = open(kLevels, 7);  // 7 of 3: the second level
    EXPECT_TRUE(screen->panel()->find("direction -1")->is_visible());
    const auto sun = screen->holder("sun");
    // On the target layer itself: 10 px from the offset target point, placed.
    drag(*screen, *sun, Vector2f(500.0f, 100.0f));
    EXPECT_EQ(control_position(*sun), Vector2f(510.0f, 100.0f));
    const auto tree = screen->holder("tree");
    drag(*screen, *tree, Vector2f(580.0f, 300.0f));  // 30 px from (610, 300)
    EXPECT_EQ(control_position(*tree), Vector2f(200.0f, 500.0f));
    screen->on_hint_clicked();
    EXPECT_EQ(control_position(*tree), Vector2f(200.0f, 500.0f)) << "the hint waits for its countdown";
    // With the 0.6 s spent in open() this passes the level's hint_time of 4 s.
    run(4.0f);
    ASSERT_TRUE(screen->hint_available());
    screen->on_hint_clicked();
    // The click spends the hint and locks the object at once, before it has arrived, so neither a
    // second hint nor a drag can interfere with the flight.
    EXPECT_FALSE(screen->hint_available());
    EXPECT_FALSE(tree->is_enabled());
    // During its flight the object is the last child and is drawn over everything else on the
    // plane; after landing it goes back to index 5.
    EXPECT_EQ(screen->plane()->children().back(), tree);
    run(2.3f);
    EXPECT_EQ(control_position(*tree), Vector2f(610.0f, 300.0f));
    EXPECT_FALSE(outline(*screen, "tree").is_visible()) << "a hint's placing takes the outline too";
    EXPECT_EQ(screen->score(), 4);
    EXPECT_EQ(screen->board().remaining(), 0);
    EXPECT_EQ(index_in_parent(*tree), 5);
    run(1.0f);
    ASSERT_NE(result(), nullptr);
    // The dialog's name carries the wrapped index 1, not the 7 that was asked for.
    EXPECT_EQ(result()->dialog_name(), "differences_1");
    // The score pays 4, and the finished level pays 10 although it names no gold of its own.
    EXPECT_EQ(game->hero()->gold, gold_before + 4 + 10);
}

TEST_F(DifferencesScreen, SkipPaysTheScoreOnlyAndBrokenLevelsLeaveOnlySkip) {
    auto screen = open(kLevels, 2);
    // One object placed gives a score of 2. Skipping pays just that: the level's reward for
    // finishing, gold and silver alike, is left out.
    drag(*screen, *screen->holder("sun"), Vector2f(500.0f, 100.0f));
    screen->on_skip_clicked();
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->dialog_name(), "");
    EXPECT_EQ(game->hero()->gold, gold_before + 2);
    EXPECT_EQ(game->hero()->silver, silver_before);
    drag(*screen, *screen->holder("tree"), Vector2f(600.0f, 300.0f));
    EXPECT_EQ(screen->score(), 2) << "nothing is placed after the end";
    result()->on_close_click();
    run(0.6f);
    // One file has no level at all, the other names a scene that was never put. Both must still
    // open, report an error and let the player leave through skip.
    for (const char* file : {"<differences/>", "<differences><level resource='nowhere'/></differences>"}) {
        auto broken = open(file);
        EXPECT_NE(broken->error(), "") << file;
        EXPECT_EQ(broken->holder("sun"), nullptr);
        broken->on_skip_clicked();
        ASSERT_NE(result(), nullptr);
        result()->on_close_click();
        run(0.6f);
    }
    // Still only the 2 gold of the first game: the two broken levels paid nothing.
    EXPECT_EQ(game->hero()->gold, gold_before + 2);
}

// The first play shows the page; once a click closes it, a player's drag puts
// an object back; a replay shows no page.
TEST_F(DifferencesScreen, TheTutorialPageShowsOnceAndAfterItsCloseADragPlacesAnObject) {
    use_shipped_tutorials();
    auto screen = open(kLevels);
    ASSERT_NE(tutorial_page(*screen), nullptr);
    close_tutorial(*screen);
    // Here the drag goes through the pointer. The sun lies at (100, 500) and its target at (500,
    // 100), so moving by (400, -400) from its centre lands it exactly.
    const Vector2f from = centre_in(*screen->holder("sun"), screen.get());
    drag_between(from, from + Vector2f(400.0f, -400.0f));
    EXPECT_EQ(screen->board().remaining(), 1);

    EXPECT_EQ(tutorial_page(*open(kLevels)), nullptr);
}

TEST_F(DifferencesScreen, GameFlowBuildsTheDifferencesKind) {
    put_document("differences.xml", kLevels);
    EXPECT_NE(std::dynamic_pointer_cast<BaseDifferencesLevelScreen>(
                  build_minigame_screen("differences", game.get(), 0)),
              nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
