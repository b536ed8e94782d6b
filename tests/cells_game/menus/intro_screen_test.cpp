/*
 * Plays the opening animation for a hero of either sex and counts how often the screen reports its
 * end. The screen can end by running out, by being told to finish, by a right click with cheats
 * on, or by having no animation at all. Whichever comes first, the callback that show installs
 * must run once.
 */
#include "support/MenuFixture.h"

#include "cells_game/menus/IntroScreen.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/user_interface/Message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

class Intro : public test_support::MenuFixture {
protected:
    std::shared_ptr<IntroScreen> show(bool is_male) {
        game->hero()->is_male = is_male;
        auto intro = std::make_shared<IntroScreen>(game.get());
        intro->on_finished = [this] { ++finishes; };
        screens->push_screen(intro);
        return intro;
    }
    int finishes = 0;
};

TEST_F(Intro, PlaysAtHalfSpeedAfterTheFadeInAndFinishesOnce) {
    auto intro = show(true);
    run(0.6f);  // the fade-in, then up to 0.1 s of the animation
    // These steps add 7.8 s to at most 0.1 s already played, just short of 8 s. The next three
    // bring it to at least 8.1 s.
    for (int i = 0; i < 78; ++i) screens->update(0.1f);
    EXPECT_EQ(finishes, 0) << "an animation of 4 s lasts 8 s";
    for (int i = 0; i < 3; ++i) screens->update(0.1f);
    EXPECT_EQ(finishes, 1);
    intro->finish();
    intro->on_cursor_message(message(user_interface::kRightButtonUp), 0);
    EXPECT_EQ(finishes, 1);
}

TEST_F(Intro, SkipAndTheCheatStopWhereTheyAreAndFinishOnce) {
    auto intro = show(true);
    run(0.7f);
    intro->on_cursor_message(message(user_interface::kRightButtonUp), 0);
    EXPECT_EQ(finishes, 0) << "no cheats";
    // The switch is a global reference, so it is turned off again right after the click.
    developer_cheats() = true;
    intro->on_cursor_message(message(user_interface::kRightButtonUp), 0);
    developer_cheats() = false;
    EXPECT_EQ(finishes, 1);
    const float time = intro->running_animation("intro")->time;
    EXPECT_FALSE(intro->running_animation("intro")->playing);
    // Neither another finish nor a further second of updates may report again or move the
    // animation from the time noted above.
    intro->finish();
    intro->update(1.0f);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(intro->running_animation("intro")->time, time);
}

TEST_F(Intro, TheHeroineReplacesTheKingAndHisText) {
    auto hero = show(true);
    auto heroine = show(false);
    // Names the controls placed inside a layer; an empty list means the layer keeps its own
    // picture.
    auto hosted = [](const IntroScreen& screen, const std::string& layer) {
        std::vector<std::string> names;
        for (const auto& child : screen.children()) {
            if (child->name() != layer) continue;
            for (const auto& inner : child->children()) names.push_back(inner->name());
        }
        return names;
    };
    EXPECT_TRUE(hosted(*hero, "king").empty());
    EXPECT_TRUE(hosted(*hero, "text12").empty());
    EXPECT_EQ(hosted(*heroine, "king"), std::vector<std::string>{"woman"});
    EXPECT_EQ(hosted(*heroine, "text12"), std::vector<std::string>{"queen"});
}

TEST_F(Intro, WithoutItsAnimationItEndsAsSoonAsItShows) {
    files->put(resource_manager::Animation, "intro", "");
    // Drops what was already loaded, so that the emptied animation is the one the screen meets.
    manager->context_for_type(resource_manager::Animation)->remove_device_resources(0);
    auto intro = show(true);
    run(0.7f);
    EXPECT_EQ(finishes, 1);
}

} // namespace
} // namespace cells_game
} // namespace kx
