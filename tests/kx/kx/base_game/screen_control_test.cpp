/*
 * Drives a screen control by hand, without a screens manager or a real clock: each update call
 * passes the seconds that go by. Delayed actions added before complete_show wait in a pending
 * list; from then on update counts them down and calls them. Named animations advance in the same
 * update. The closures write to the fixture's log, so the tests see both what ran and in which
 * order.
 */
#include "kx/base_game/BaseGameScreen.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace kx::base_game;
using kx::mathematics::Vector2f;

class ScreenTest : public ::testing::Test {
protected:
    std::function<void()> say(const std::string& what) {
        return [this, what] { log.push_back(what); };
    }

    // Declared before the screen because members are destroyed in reverse order, and the screen
    // was given a plain pointer to this context.
    kx::user_interface::UserInterfaceContext ui{nullptr};
    std::shared_ptr<BaseScreenControl> screen = std::make_shared<BaseScreenControl>(&ui, "s");
    std::vector<std::string> log;
};

TEST_F(ScreenTest, ANewScreenClipsAndHoldsADisabledTooltipsLayerOnTop) {
    EXPECT_TRUE(screen->clip_children);
    EXPECT_FALSE(screen->is_shown());
    EXPECT_EQ(screen->screens_manager(), nullptr);
    ASSERT_TRUE(screen->tooltips_layer());
    EXPECT_EQ(screen->tooltips_layer()->name(), "tooltips");
    EXPECT_EQ(screen->tooltips_layer()->z_order, 3);
    EXPECT_FALSE(screen->tooltips_layer()->is_enabled());
    EXPECT_EQ(screen->tooltips_layer()->parent(), screen.get());
    auto child = std::make_shared<kx::user_interface::BaseControl>("child", &ui);
    screen->add_child(child);
    EXPECT_EQ(screen->children().back(), screen->tooltips_layer());
    screen->set_size(Vector2f(300, 200));
    EXPECT_EQ(screen->tooltips_layer()->size(), Vector2f(300, 200));
    EXPECT_FALSE(screen->running_animation("none"));
}

TEST_F(ScreenTest, DelayedCallsRunWhenDueInOrder) {
    screen->complete_show();
    screen->add_delayed_action(say("zero"), 0.0f);
    screen->update(0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"zero"});

    log.clear();
    // Halves and quarters are exact in binary, so 0.5 - 0.5 is exactly 0 and due. The 0.75 action
    // has 0.25 left after the first step and runs in the second; the 2.0 one still has 1.0 to go
    // and stays in the running list.
    screen->add_delayed_action(say("exact"), 0.5f);
    screen->add_delayed_action(say("older"), 0.75f);
    screen->add_delayed_action(say("newer"), 0.5f);
    screen->add_delayed_action(say("later"), 2.0f);
    screen->update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"exact", "newer"}));
    screen->update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"exact", "newer", "older"}));
    EXPECT_EQ(screen->running_actions().size(), 1u);
}

TEST_F(ScreenTest, AnActionAddedByAnActionRunsInTheNextFrame) {
    screen->complete_show();
    screen->add_delayed_action([this] {
        log.push_back("first");
        screen->add_delayed_action(say("second"), 0.0f);
    }, 0.0f);
    screen->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    screen->update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ScreenTest, PendingActionsWaitForTheShowAndKeepTheirFullDelay) {
    screen->disable();
    screen->add_delayed_action(say("pending"), 1.0f);
    // This call skips the pending list, so its action runs although the screen is not shown.
    screen->add_running_delayed_action(say("running"), 0.0f);
    screen->update(5.0f);
    EXPECT_EQ(log, std::vector<std::string>{"running"});
    ASSERT_EQ(screen->pending_actions().size(), 1u);
    screen->complete_show();
    EXPECT_TRUE(screen->is_shown());
    EXPECT_TRUE(screen->is_enabled());
    EXPECT_TRUE(screen->pending_actions().empty());
    // The 5 seconds before the show do not count: 0.75 leaves 0.25 of the full second, and the
    // next step uses it up.
    screen->update(0.75f);
    EXPECT_EQ(log.size(), 1u);
    screen->update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"running", "pending"}));
}

TEST_F(ScreenTest, RunningAnimationsAdvanceAndMayReplaceEachOther) {
    auto animation = std::make_shared<Animation>();
    auto track = std::make_shared<HierarchyAnimationTrack>("t");
    track->set_own_length(1.0f);
    animation->add_track(track);
    auto a = std::make_shared<AnimationInstance>(animation);
    a->playing = true;
    // Tells later whether the replaced instance is really released. The callback below captures
    // the animation and not a, since a closure holding its own instance would keep it alive.
    std::weak_ptr<AnimationInstance> a_weak = a;
    // Its end replaces both itself and the one after it in name order.
    a->end_callback = [this, animation] {
        auto fresh = std::make_shared<AnimationInstance>(animation);
        screen->running_animations["a"] = fresh;
        screen->running_animations["b"] = fresh;
    };
    auto b = std::make_shared<AnimationInstance>(animation);
    b->playing = true;
    screen->running_animations["a"] = a;
    screen->running_animations["b"] = b;
    a.reset();
    screen->update(2.0f);
    EXPECT_TRUE(a_weak.expired());
    // The callback took b out of the map, but b is still advanced in this update, its 2.0 seconds
    // cut to the track length of 1.0.
    EXPECT_EQ(b->time, 1.0f);
    EXPECT_EQ(screen->running_animation("a"), screen->running_animation("b"));
}

TEST_F(ScreenTest, DestructionCallsNoActionAndNoEndCallback) {
    auto animation = std::make_shared<Animation>();
    auto instance = std::make_shared<AnimationInstance>(animation);
    auto bound = std::make_shared<kx::user_interface::BaseControl>("bound", &ui);
    animation->add_track(std::make_shared<HierarchyAnimationTrack>("t"));
    ASSERT_TRUE(instance->bind("t", bound));
    instance->end_callback = say("end");
    screen->running_animations["idle"] = instance;
    screen->add_delayed_action(say("pending"), 0.0f);
    screen->add_running_delayed_action(say("running"), 0.0f);
    screen.reset();
    // The test still owns the instance, so the silence here means that destroying the screen
    // dropped the callback, and the empty bindings that it also let go of the control.
    instance->fire_end_callback();
    EXPECT_TRUE(instance->bindings.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreenTest, AnotherThreadAppendsWhileTheUiThreadUpdates) {
    screen->complete_show();
    constexpr int kCount = 10000;
    std::vector<int> ran;
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < kCount; ++i) screen->add_running_delayed_action([&ran, i] { ran.push_back(i); }, 0.0f);
        done = true;
    });
    while (!done) screen->update(0.001f);
    loader.join();
    // The loop may leave as soon as done is set, with the last actions still queued; this update
    // runs them. The vector needs no lock, because the actions run inside update, on this thread.
    screen->update(0.0f);
    ASSERT_EQ(ran.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[size_t(i)], i);
}

TEST_F(ScreenTest, TheGameScreenAnswersTheGameDataCallsWithNothing) {
    BaseGameScreen game(&ui, "game");
    GameDataHandler& handler = game;
    handler.save_game_data(nullptr);
    handler.load_game_data(nullptr);
    handler.on_game_data_reset();
    handler.on_profile_created("profile_1");
    EXPECT_NE(game.type_id(), kx::user_interface::BaseButtonControl("b", &ui).type_id());
    EXPECT_EQ(game.type_id(), screen->type_id());
}

} // namespace
