/*
 * Plays the hidden object screen from its level file to its result: which layers of a picture
 * become objects, what a find, a miss, a hint and a skip do, and what is paid at the end. The
 * fixture lays out small scenes, and open() writes the level file before it builds the screen,
 * since the screen takes its level from it. Clicks are then passed straight to the screen and
 * run() lets time pass, so that fades, countdowns and the result can take effect. The hero's gold
 * and silver are compared with their amounts before the game.
 */
#include "../menus/support/MenuFixture.h"
#include "support/minigame_test_support.h"

#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/minigames/BaseHOLevelScreen.h"
#include "cells_game/minigames/HOItemsContainer.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "cells_game/minigames/minigame_screens.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

// Each test gets its own scenes and starting sums from SetUp(); the level file is left to the
// test, which passes it to open().
class HOScreen : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        put_scene("common_minigames_back", {{"back", 0, 0, 1024, 768}, {"skip -n", 900, 700, 100, 40},
                                            {"$hog_borders -0", 0, 0, 10, 10, true}});
        put_scene("hog_back", {{"hint -n", 20, 600, 80, 40}, {"hint -d", 20, 600, 80, 40}, {"timer", 20, 650, 40, 20},
                               {"time", 60, 650, 40, 20}, {"items_count", 120, 600, 60, 40},
                               {"items_container", 200, 600, 700, 100}});
        // Seven layers, four of them objects under kAll: two cups, a vase and a lamp. The shadow
        // belongs to cup1, and "$decor" and "door_x" are there to be excluded.
        put_scene("room", {{"cup1", 10, 10, 30, 30}, {"vase", 100, 10, 30, 30}, {"cup2", 200, 10, 30, 30},
                           {"cup1 -shadow", 12, 12, 30, 30}, {"lamp", 300, 10, 30, 30}, {"$decor", 0, 0, 10, 10},
                           {"door_x", 400, 10, 30, 30}},
                  900, 700);
        put_scene("result_level_minigame", {{"title_won", 262, 200, 500, 64, true}, {"title_given_up", 262, 200, 500, 64, true}, {"gold", 400, 300, 200, 50, true}, {"silver", 400, 380, 200, 50, true},
                                            {"data_0", 400, 460, 200, 40, true}, {"txt_4", 200, 460, 150, 40}});
        put_scene("chapters_signs", {{"sign"}});
        put_scene("building_money", {{"price", 0, 0, 80, 40, true}, {"gold", 80, 0, 40, 40, true}}, 120, 40);
        // Read after the base fixture has made the hero, so the tests check what was added,
        // whatever sum the hero starts with.
        gold_before = game->hero()->gold;
        silver_before = game->hero()->silver;
    }

    std::shared_ptr<BaseHOLevelScreen> open(const std::string& file, uint32_t level = 0) {
        // Must come before the screen is built, or the screen would not see this level.
        put_document("hogs.xml", file);
        auto screen = std::dynamic_pointer_cast<BaseHOLevelScreen>(build_minigame_screen("hog", game.get(), level));
        // Null also when the name "hog" builds some other kind of screen; callers can assert on
        // it.
        if (!screen) return nullptr;
        screens->switch_screen(screen);
        // Lets the change of screens finish, so the first click of a test meets a screen in play.
        // This time also counts towards the hint.
        run(0.6f);
        return screen;
    }
    std::shared_ptr<MinigameResultDialog> result() const {
        // Null while the top overlay is something else or there is none, which is how a test tells
        // that the game still goes on.
        return std::dynamic_pointer_cast<MinigameResultDialog>(top_overlay());
    }
    // The result's title, by the one title layer shown.
    std::string result_title() const {
        const auto dialog = result();
        std::string shown;
        for (const char* name : {"title_won", "title_given_up"}) {
            const auto title = dialog ? dialog->scene()->find(name) : nullptr;
            // Names are joined, so two titles shown at once give a text that equals neither name
            // and fails the check. Without a dialog the text stays empty.
            if (title && title->is_visible()) shown += name;
        }
        return shown;
    }
    static std::shared_ptr<base_game::MaskedControl> layer(const BaseHOLevelScreen& screen, const std::string& name) {
        return screen.picture()->find(name);
    }

    int32_t gold_before = 0;
    int32_t silver_before = 0;
};

// An x value matches the start of a layer's name: "door" takes out "door_x" and "$" takes out
// "$decor". Without a count of items the level takes whatever is left.
const char* const kAll = "<hogs><level resource='room' item_scores='5' gold='7' silver='3' hint_time='10'>"
                         "<x value='door'/><x value='$'/></level></hogs>";

TEST_F(HOScreen, TakeAllListsCopiesTogetherAndFindingEverythingPaysOnce) {
    auto screen = open(kAll);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->playable());
    // cup1 and cup2 are one object; the shadow, the decor and the excluded door are none.
    EXPECT_EQ(screen->items_left().size(), 4u);
    // Three rows for four objects, since the digits of cup1 and cup2 are dropped and both go under
    // "cup" with 2 remaining.
    ASSERT_EQ(screen->item_list()->line(0).size(), 3u);
    EXPECT_EQ(screen->item_list()->list().entries()[0].name, "cup");
    EXPECT_EQ(screen->item_list()->list().entries()[0].remaining, 2);
    EXPECT_EQ(layer(*screen, "vase")->hit_margin, 10);
    EXPECT_FALSE(layer(*screen, "$decor")->is_enabled());

    for (const char* name : {"cup1", "vase", "cup2"}) screen->on_scene_click(layer(*screen, name));
    // Three finds at 5 points each. The lamp is still hidden, so no result may show yet.
    EXPECT_EQ(screen->score(), 15);
    EXPECT_EQ(result(), nullptr);
    // Time for the found cup to fade before its layer is checked.
    run(1.0f);
    EXPECT_FALSE(layer(*screen, "cup1")->is_visible());
    EXPECT_FALSE(layer(*screen, "cup1 -shadow")->is_enabled());
    screen->on_scene_click(layer(*screen, "lamp"));
    // Skipping right after the last find must neither pay a second time nor turn the win into a
    // game given up.
    screen->on_skip_clicked();
    ASSERT_NE(result(), nullptr);
    EXPECT_FALSE(test_support::label_left_on(*screen)) << "the lamp's label rises under the result";
    run(1.0f);
    // The score of 4 times 5 is paid as gold, and the level's own 7 gold and 3 silver come on top
    // for finding everything.
    EXPECT_EQ(game->hero()->gold, gold_before + 20 + 7);
    EXPECT_EQ(game->hero()->silver, silver_before + 3);
    EXPECT_TRUE(screen->level_completed);
    EXPECT_EQ(result_title(), "title_won");
}

TEST_F(HOScreen, MissesClimbThroughTheErrorSoundsAndAFindStartsOver) {
    auto screen = open(kAll);
    std::vector<int32_t> sounds;
    // Seven misses for six sounds: the number climbs to 5 and stays there.
    for (int i = 0; i < 7; ++i) {
        screen->play_error_sound();
        sounds.push_back(screen->last_error_sound());
    }
    EXPECT_EQ(sounds, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5}));
    screen->on_scene_click(layer(*screen, "vase"));
    screen->play_error_sound();
    // The find in between has set the climb back, so this miss is the first again and the click
    // below is the second.
    EXPECT_EQ(screen->last_error_sound(), 0);
    // A click on the picture that finds nothing sounds in the next frame.
    screen->error_control()->click();
    run(0.1f);
    EXPECT_EQ(screen->last_error_sound(), 1);
}

TEST_F(HOScreen, TheHintCountsDownThenFindsAWantedObject) {
    auto screen = open(kAll);
    EXPECT_FALSE(screen->hint_available());
    run(5.0f);
    EXPECT_FALSE(screen->hint_available());
    // Of the 10 seconds at least 5 have passed, so the text may show 5 at the most.
    EXPECT_LE(screen->time_text()->shown_value(), 5);
    // Together with the 5 seconds above this makes 10.2, just past the hint time even if opening
    // the screen is not counted.
    run(5.2f);
    EXPECT_TRUE(screen->hint_available());
    const size_t before = screen->items_left().size();
    screen->on_hint_clicked();
    // The hint makes the find itself: one object fewer and its 5 points scored, with no click on
    // the picture.
    EXPECT_EQ(screen->items_left().size(), before - 1);
    EXPECT_EQ(screen->score(), 5);
    // Used up, the hint has to wait through its time again.
    EXPECT_FALSE(screen->hint_available());
}

TEST_F(HOScreen, SkipPaysTheScoreOnlyAndABrokenFileLeavesOnlySkip) {
    auto screen = open(kAll);
    screen->on_skip_clicked();
    // The second click stands for an impatient player and must not upset the result.
    screen->on_skip_clicked();
    run(1.0f);
    ASSERT_NE(result(), nullptr);
    // Nothing was found, so the score is 0, and the level's 7 gold and 3 silver are not paid for a
    // skip.
    EXPECT_EQ(game->hero()->gold, gold_before);
    EXPECT_EQ(game->hero()->silver, silver_before);
    EXPECT_EQ(result_title(), "title_given_up") << "a game given up is not praised";

    // Three ways to fail: no level at all, a level whose picture does not exist, and text that is
    // not XML. The screen is built each time, but with nothing to play.
    for (const char* file : {"<hogs/>", "<hogs><level resource='missing'/></hogs>", "not xml <"}) {
        auto broken = open(file);
        ASSERT_NE(broken, nullptr) << file;
        EXPECT_FALSE(broken->playable()) << file;
        EXPECT_TRUE(broken->items_left().empty()) << file;
    }
}

TEST_F(HOScreen, ACountPicksCopiesTogetherAndTheLevelWrapsAround) {
    // Level 3 of a file with two levels wraps to index 1 (3 mod 2), the one with a picture; index
    // 0 would not be playable.
    auto screen = open("<hogs><level resource='missing'/><level resource='room' items='1'/></hogs>", 3);
    ASSERT_TRUE(screen->playable());
    const size_t taken = screen->items_left().size();
    // The pick is random, so both outcomes are right: one object, or both cups, because copies are
    // never split up.
    EXPECT_TRUE(taken == 1 || taken == 2) << taken;
    if (taken == 2) {
        EXPECT_EQ(screen->item_list()->list().entries()[0].name, "cup");
    }
    auto all = open("<hogs><level resource='room' items='50'/></hogs>");
    // Six and not four, as this level has no x values: "$decor" and "door_x" count as objects
    // here. The shadow still does not.
    EXPECT_EQ(all->items_left().size(), 6u) << "more than there are takes them all";
}

TEST_F(HOScreen, TheFirstGameShowsTheTutorialMessageAndPlayGoesOnOnceItIsClosed) {
    // The scenario and its panel must be in place before open(), which starts the tutorial.
    put_document("scenario.xml", test_support::shipped_scenarios_text());
    put_scene("tutorial_panel_small", {{"frame", 560, 396, 390, 208}, {"close -n", 838, 561, 100, 34}});
    auto screen = open(kAll);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->dialogs().count("tutorial"), 1u);
    // A pointer of the test's own, which keeps the message alive after the screen drops it from
    // dialogs().
    const auto message = screen->dialogs().at("tutorial");
    ASSERT_TRUE(message->panel_layers());
    test_support::click(*message->panel_layers(), "close");
    run(1.0f);
    EXPECT_TRUE(screen->dialogs().empty());
    EXPECT_EQ(screen->scenario(), nullptr) << "the tutorial has ended";
    // Play must work as usual after the message: the vase scores its 5 points.
    screen->on_scene_click(layer(*screen, "vase"));
    EXPECT_EQ(screen->score(), 5);

    // The same game object goes on, so what it remembers of the first tutorial holds for this
    // second screen.
    auto again = open(kAll);
    EXPECT_TRUE(again->dialogs().empty()) << "the message shows on the first game only";
    EXPECT_EQ(again->scenario(), nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
