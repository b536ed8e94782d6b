/*
 * Drives the splash and loading screens by hand, passing time only through update(), and checks
 * what they show. The splash tests write logo names into an options registry, build the screen
 * from them and count the calls to its end handler. The loading tests store a small scene and a
 * matching animation in memory before building the screen, then compare the bar's horizontal scale
 * with the progress set. In both fixtures the data has to be in place before the screen is
 * constructed.
 */
#include "../player/support/FakeGameRun.h"
#include "../player/support/GameDataFixture.h"

#include "cells_game/menus/LoadingScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationResourceContext.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/user_interface/AnimatedControl.h"
#include "kx/user_interface/Message.h"

#include <cmath>

namespace {

using kx::cells_game::NewSplashScreen;

class SplashTest : public kx::test_support::GameDataFixture {
protected:
    // The registry outlives the fixture, so the entry is erased here; otherwise the next test
    // would find these logos.
    ~SplashTest() override { kx::base_game::OptionsFile::registry().erase("developer"); }

    std::shared_ptr<NewSplashScreen> splash_with(const std::map<int, std::string>& logos) {
        auto options = std::make_shared<kx::base_game::OptionsFile>();
        // The map key becomes the number in the option name, so keys 0 and 2 leave a gap at 1.
        for (const auto& logo : logos) {
            options->string_parameter("splash.logo_" + std::to_string(logo.first), "")->value = logo.second;
        }
        kx::base_game::OptionsFile::registry()["developer"] = options;
        auto splash = std::make_shared<NewSplashScreen>(&game_run);
        // The handler is attached after construction, so ends counts only what is reported from
        // then on.
        splash->on_end = [this] { ++ends; };
        return splash;
    }
    // Runs the splash for a while in steps of 1/100 s.
    void run(NewSplashScreen& splash, float seconds) {
        // Rounding keeps a product just under a whole number from losing a step: 2.05 s gives 205
        // updates.
        for (int i = 0; i < int(std::lround(seconds * 100)); ++i) splash.update(0.01f);
    }
    std::string logo(const NewSplashScreen& splash) const {
        return splash.current_logo() ? splash.current_logo()->name() : std::string("none");
    }
    float brightness(const NewSplashScreen& splash) const { return splash.current_logo()->colour().r; }

    // Takes the address of the base fixture's ui, which is constructed before this member.
    kx::test_support::FakeGameRun game_run{&ui};
    int ends = 0;
};

// The missing number 1 is passed over, and logos_left() still counts the logo on show. The change
// is checked at 4.05 s; the end has not come at 7.90 s, has come by 8.10 s and is not reported
// again.
TEST_F(SplashTest, LogosNamedByTheOptionsShowInOrderForFourSecondsEach) {
    auto splash = splash_with({{0, "a.png"}, {2, "c.png"}});
    EXPECT_EQ(splash->logos_left(), 2u);
    EXPECT_EQ(logo(*splash), "a.png");
    run(*splash, 2.0f);
    EXPECT_NEAR(brightness(*splash), 1.0f, 1e-3f) << "held at full colour";
    run(*splash, 2.05f);
    EXPECT_EQ(logo(*splash), "c.png");
    run(*splash, 3.85f);
    EXPECT_EQ(ends, 0);
    run(*splash, 0.2f);
    EXPECT_EQ(ends, 1);
    run(*splash, 1.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(SplashTest, ClickFadesTheLogoOutFromWhereItIs) {
    auto splash = splash_with({{0, "a.png"}, {1, "b.png"}});
    run(*splash, 0.5f);
    // Half of a one-second fade-in gives sin(pi/4), about 0.71.
    EXPECT_NEAR(brightness(*splash), std::sin(0.25f * float(M_PI)), 0.02f);  // ease-out, halfway
    const float at_click = brightness(*splash);
    splash->on_cursor_message(kx::user_interface::Message::at(0, 10, 10), 1);
    EXPECT_FALSE(splash->skippable());
    run(*splash, 0.12f);
    // The skip fades over 0.25 s from the brightness at the click: after 0.12 s, 52% of it is
    // left, about 0.37.
    EXPECT_NEAR(brightness(*splash), at_click * (1.0f - 0.12f / 0.25f), 0.03f);
    splash->on_cursor_message(kx::user_interface::Message::at(0, 10, 10), 1);  // during the skip: nothing
    // The skip has now run 0.27 s, past its 0.25 s. Had the second click restarted it, only 0.15 s
    // would have passed and the first logo would still be up.
    run(*splash, 0.15f);
    EXPECT_EQ(logo(*splash), "b.png");
}

TEST_F(SplashTest, LateClicksAndRightClicksDoNotSkip) {
    auto splash = splash_with({{0, "a.png"}, {1, "b.png"}});
    splash->on_cursor_message(kx::user_interface::Message::at(2, 10, 10), 1);
    splash->on_cursor_message(kx::user_interface::Message::at(3, 10, 10), 1);
    EXPECT_TRUE(splash->skippable());
    run(*splash, 3.8f);
    splash->on_cursor_message(kx::user_interface::Message::at(0, 10, 10), 1);
    // This reaches 3.95 s, and the next run 4.05 s, so the logo changes around its normal four
    // seconds despite the click.
    run(*splash, 0.15f);
    EXPECT_EQ(logo(*splash), "a.png");
    run(*splash, 0.1f);
    EXPECT_EQ(logo(*splash), "b.png");
}

TEST_F(SplashTest, WithoutLogosItEndsAtTheFirstUpdate) {
    auto splash = splash_with({});
    EXPECT_EQ(ends, 0);
    splash->on_cursor_message(kx::user_interface::Message::at(0, 10, 10), 1);
    splash->update(0.01f);
    splash->update(0.01f);
    EXPECT_EQ(ends, 1);
}

class LoadingTest : public kx::test_support::GameDataFixture {
protected:
    // The scene, both panels and both animations are stored first, because the screen is built
    // from them on the last line.
    LoadingTest() {
        manager->set_context(kx::resource_manager::Animation,
                             std::make_shared<kx::base_game::AnimationResourceContext>(files));
        kx::base_game::UISceneDescription scene;
        scene.set_dimensions(1024, 768);
        kx::base_game::UISceneItem bar;
        bar.name = "bar";
        bar.placement = {100, 50, 300, 70};
        bar.source = {0, 0, 200, 20};
        bar.alpha = 255;
        scene.add_item(bar);
        std::ostringstream scene_bytes;
        scene.save(scene_bytes);
        files->put(kx::resource_manager::UiScene, "loading", scene_bytes.str());
        put_scene("left_side_panel", 100, 768);
        put_scene("right_side_panel", 100, 768);

        kx::base_game::Animation animation;
        auto track = std::make_shared<kx::base_game::HierarchyAnimationTrack>("bar");
        track->add_visibility_key(true, 0.0f);
        auto at = [](float sx) {
            auto m = kx::mathematics::Matrix4x4f::scaling(sx, 1.0f);
            // Row 3 holds the translation; it repeats the bar's top left corner (100, 50), so only
            // the width changes.
            m(3, 0) = 100.0f;
            m(3, 1) = 50.0f;
            return m;
        };
        // Key times equal the scale, so animation time can be read as the loaded fraction: time
        // 0.25 gives scale 0.25.
        track->add_transform_key(at(0.0f), 0.0f);
        track->add_transform_key(at(1.0f), 1.0f);
        track->add_transform_key(at(2.0f), 2.0f);  // never shown: progress stops at 1
        animation.add_track(track);
        std::ostringstream animation_bytes;
        animation.save(animation_bytes);
        files->put(kx::resource_manager::Animation, "loading", animation_bytes.str());
        files->put(kx::resource_manager::Animation, "loading_shadow", animation_bytes.str());
        screen = std::make_shared<kx::cells_game::LoadingScreen>(&game_run);
    }
    float bar_width_scale() {
        for (const auto& child : screen->children()) {
            if (child->name() == "bar") return child->local_transform()(0, 0);
        }
        ADD_FAILURE() << "no bar";
        // No progress gives a negative scale, so the caller's comparison fails too.
        return -1.0f;
    }
    kx::test_support::FakeGameRun game_run{&ui};
    std::shared_ptr<kx::cells_game::LoadingScreen> screen;
};

TEST_F(LoadingTest, ProgressIsShownAtTheNextUpdateAsTheLoadedFraction) {
    struct Case {
        uint32_t loaded, expected;
        float shown;
    };
    const Case cases[] = {
        {250000, 1000000, 0.25f},
        {1500000, 1000000, 1.0f},
        {3000000000u, 4000000000u, 0.75f},  // above 2^31: read unsigned
        {0, 1000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        screen->set_progress(c.loaded, c.expected);
        EXPECT_NEAR(screen->pending_progress(), c.shown, 1e-6f);
        // No time passes in this update, so the bar can move only because of the progress set.
        screen->update(0.0f);
        EXPECT_NEAR(bar_width_scale(), c.shown, 1e-4f);
    }
    screen->set_progress(500, 0);  // no expected size: nothing changes
    // A negative value means that no progress is waiting; the bar keeps the 0 from the last case.
    EXPECT_LT(screen->pending_progress(), 0.0f);
    screen->update(0.0f);
    EXPECT_NEAR(bar_width_scale(), 0.0f, 1e-4f);
}

// The shadow animation plays by itself, while the main one stays stopped because progress sets its
// position. The ASSERT lines end the test before a null pointer is used.
TEST_F(LoadingTest, SidePanelsAndTheShadowAnimationAreMade) {
    EXPECT_TRUE(screen->left_panel());
    EXPECT_TRUE(screen->right_panel());
    ASSERT_TRUE(screen->running_animation("shadow"));
    EXPECT_TRUE(screen->running_animation("shadow")->playing);
    ASSERT_TRUE(screen->animation_instance);
    EXPECT_FALSE(screen->animation_instance->playing);
}

} // namespace
