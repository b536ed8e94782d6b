/*
 * Checks the order in which a screens manager notifies its screens and how it keeps its stack and
 * the control tree in step. A stack entry is a container with a screen and, above it, overlays in
 * containers of their own; only the topmost of these is on view. An operation changes the stack at
 * once, sends the first notifications and starts a fade; the rest follows when a later update ends
 * the fade. The recording screens write to one shared log. Interrupted fades, destruction in
 * mid-fade and a long random run are covered too.
 */
#include "kx/base_game/BaseScreensManager.h"
#include "kx/system_tools/FrameLimiter.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include "support/RecordingScreen.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace kx::base_game;
using kx::system_tools::FrameLimiter;
using kx::test_support::RecordingScreen;
using Log = std::vector<std::string>;

class ManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingScreen> screen(const std::string& name) {
        auto s = std::make_shared<RecordingScreen>(&ui, name, &log);
        // Keeps each screen alive after the manager lets go of it, so that the tests can still
        // inspect screens that left.
        all.push_back(s);
        return s;
    }
    void make_manager() {
        manager = std::make_shared<BaseScreensManager>(&ui, screen("A"));
        manager->set_size(kx::mathematics::Vector2f(1024, 768));
    }
    // What one call logs now, and what the end of its fade logs.
    std::pair<Log, Log> run(const std::function<void()>& call) {
        log.clear();
        // Begins a frame, so that is_started() being false after the call shows a reset made by
        // the call itself.
        FrameLimiter::instance().next_frame(0.0f);
        call();
        EXPECT_FALSE(FrameLimiter::instance().is_started()) << "no zero time step after the call";
        const Log now = log;
        log.clear();
        manager->update(0.25f);
        manager->update(0.25f);
        // At exactly 0.5 seconds the fade has its final alpha but has not ended; the end, with its
        // notifications, needs an update that goes past it, which the 0.01 below does.
        EXPECT_TRUE(log.empty());
        FrameLimiter::instance().next_frame(0.0f);
        manager->update(0.01f);
        EXPECT_FALSE(FrameLimiter::instance().is_started()) << "no zero time step after the fade";
        return {now, log};
    }
    std::shared_ptr<RecordingScreen> named(const std::string& name) const {
        for (const auto& s : all)
            if (s->name() == name) return s;
        return nullptr;
    }
    // No fade left, only the screen on view is shown and enabled, and the tree holds exactly the stack's containers.
    void expect_settled() {
        EXPECT_FALSE(manager->fading());
        const auto on_view = manager->screen_on_view();
        for (const auto& s : all) {
            const bool expected = s == on_view;
            EXPECT_EQ(s->is_shown(), expected) << s->name();
            EXPECT_EQ(s->is_enabled(), expected) << s->name();
        }
        const auto& stack = manager->stack();
        ASSERT_EQ(manager->children().size(), stack.size());
        for (size_t i = 0; i < stack.size(); ++i) {
            const auto& entry = stack[i];
            EXPECT_EQ(manager->children()[i], entry.container) << i;
            // The screen is child 0 and the container of overlay k is child k + 1; a leftover from
            // an ended fade would make the count too high.
            ASSERT_EQ(entry.container->children().size(), 1 + entry.overlays.size()) << entry.screen->name();
            EXPECT_EQ(entry.container->children()[0], entry.screen);
            EXPECT_EQ(entry.screen->screens_manager(), manager.get());
            for (size_t k = 0; k < entry.overlays.size(); ++k) {
                EXPECT_EQ(entry.container->children()[k + 1], entry.overlays[k].first);
                ASSERT_EQ(entry.overlays[k].first->children().size(), 1u);
                EXPECT_EQ(entry.overlays[k].first->children()[0], entry.overlays[k].second);
                EXPECT_EQ(entry.overlays[k].second->screens_manager(), manager.get());
            }
        }
    }

    // The context and the log come before the screens and the manager, which are destroyed first
    // and were given pointers to them.
    kx::user_interface::UserInterfaceContext ui{nullptr};
    Log log;
    std::vector<std::shared_ptr<RecordingScreen>> all;
    std::shared_ptr<BaseScreensManager> manager;
};

TEST_F(ManagerTest, TheFirstScreenIsShownWithinTheConstructor) {
    make_manager();
    EXPECT_EQ(manager->name(), "screens manager");
    // The first screen has no fade: the calls that otherwise wait for the end of one follow at
    // once, and the container starts opaque.
    EXPECT_EQ(log, (Log{"A:attached", "A:disabled", "A:will_appear", "A:enabled", "A:did_appear"}));
    EXPECT_TRUE(named("A")->is_shown());
    EXPECT_TRUE(named("A")->is_enabled());
    ASSERT_EQ(manager->stack().size(), 1u);
    EXPECT_EQ(manager->stack()[0].container->name(), "sc_A");
    EXPECT_EQ(manager->stack()[0].container->colour().a, 1.0f);
}

TEST_F(ManagerTest, EachOperationNotifiesAsTheTableSays) {
    make_manager();
    struct Case {
        const char* what;
        std::function<void()> call;
        Log now;
        Log end;
    };
    // The rows run in order on one manager, each starting from the stack the row before left: A,
    // then A and B, then D and E over B, both popped again, then C in place of B, and back to A. A
    // popped or switched-out screen is detached at once but gets did_disappear only with the end
    // of the fade.
    const Case cases[] = {
        {"push_screen", [&] { manager->push_screen(screen("B")); },
         {"A:disabled", "A:will_disappear", "B:attached", "B:disabled", "B:will_appear"},
         {"A:did_disappear", "B:enabled", "B:did_appear"}},
        {"push_overlay", [&] { manager->push_overlay(screen("D")); },
         {"B:disabled", "B:will_disappear", "D:attached", "D:disabled", "D:will_appear"},
         {"B:did_disappear", "D:enabled", "D:did_appear"}},
        {"push_overlay over an overlay", [&] { manager->push_overlay(screen("E")); },
         {"D:disabled", "D:will_disappear", "E:attached", "E:disabled", "E:will_appear"},
         {"D:did_disappear", "E:enabled", "E:did_appear"}},
        {"pop_overlay", [&] { manager->pop_overlay(); },
         {"E:disabled", "E:will_disappear", "E:detached", "D:will_appear"},
         {"E:did_disappear", "D:enabled", "D:did_appear"}},
        {"pop_overlay of the last", [&] { manager->pop_overlay(); },
         {"D:disabled", "D:will_disappear", "D:detached", "B:will_appear"},
         {"D:did_disappear", "B:enabled", "B:did_appear"}},
        {"switch_screen", [&] { manager->switch_screen(screen("C")); },
         {"B:disabled", "B:will_disappear", "B:detached", "C:attached", "C:disabled", "C:will_appear"},
         {"B:did_disappear", "C:enabled", "C:did_appear"}},
        {"pop_screen", [&] { manager->pop_screen(); },
         {"C:disabled", "C:will_disappear", "C:detached", "A:will_appear"},
         {"C:did_disappear", "A:enabled", "A:did_appear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto logs = run(c.call);
        EXPECT_EQ(logs.first, c.now);
        EXPECT_EQ(logs.second, c.end);
        expect_settled();
    }
    // Screens that left are out of the tree.
    for (const char* gone : {"B", "C", "D", "E"}) {
        // A screen that left may still sit in its own container; what matters is that this
        // container has no parent any more.
        EXPECT_EQ(named(gone)->parent() ? named(gone)->parent()->parent() : nullptr, nullptr) << gone;
        EXPECT_EQ(named(gone)->screens_manager(), nullptr) << gone;
    }
}

TEST_F(ManagerTest, OverlaysGoWithTheirEntryAndAScreenPushedOverOneCoversIt) {
    make_manager();
    run([&] { manager->push_overlay(screen("D")); });
    // The dialog on view is what a new screen covers, and what its pop uncovers.
    auto logs = run([&] { manager->push_screen(screen("B")); });
    EXPECT_EQ(logs.first, (Log{"D:disabled", "D:will_disappear", "B:attached", "B:disabled", "B:will_appear"}));
    logs = run([&] { manager->pop_screen(); });
    EXPECT_EQ(logs.first, (Log{"B:disabled", "B:will_disappear", "B:detached", "D:will_appear"}));
    EXPECT_EQ(logs.second, (Log{"B:did_disappear", "D:enabled", "D:did_appear"}));
    expect_settled();
    // A switch takes the dialog along with the old screen.
    logs = run([&] { manager->switch_screen(screen("C")); });
    // A was already withdrawn under the dialog.
    EXPECT_EQ(logs.first, (Log{"A:will_disappear", "A:detached", "D:disabled", "D:will_disappear",
                               "D:detached", "C:attached", "C:disabled", "C:will_appear"}));
    EXPECT_EQ(logs.second, (Log{"A:did_disappear", "D:did_disappear", "C:enabled", "C:did_appear"}));
    // The whole entry was replaced, dialog included, so one container is left.
    EXPECT_EQ(manager->children().size(), 1u);
    EXPECT_FALSE(named("D")->is_shown());
    expect_settled();
}

TEST_F(ManagerTest, FadesRunHalfASecond) {
    make_manager();
    manager->push_screen(screen("B"));
    const auto in = manager->stack().back().container;
    const auto under = manager->stack()[0].container;
    const float in_alpha[] = {0.0f, 0.5f, 1.0f};
    // 0.25 + 0.25 gives full alpha with the fade still on, and the third update ends it. The
    // container below stays opaque throughout, so only the new one changes.
    for (float alpha : in_alpha) {
        EXPECT_FLOAT_EQ(in->colour().a, alpha);
        EXPECT_EQ(in->colour().r, 1.0f);
        EXPECT_EQ(under->colour().a, 1.0f);
        EXPECT_FALSE(named("B")->is_shown());
        EXPECT_TRUE(manager->fading());
        manager->update(0.25f);
    }
    EXPECT_TRUE(named("B")->is_shown());
    EXPECT_FALSE(manager->fading());

    manager->pop_screen();
    const float out_alpha[] = {1.0f, 0.5f, 0.0f};
    for (float alpha : out_alpha) {
        EXPECT_FLOAT_EQ(in->colour().a, alpha);
        // A popped container leaves the stack at once but stays in the tree until its fade-out has
        // ended.
        EXPECT_EQ(in->parent(), manager.get());
        manager->update(0.25f);
    }
    EXPECT_EQ(in->parent(), nullptr);

    // An overlay sits at the top screen's position, above it, the screen still in the tree.
    named("A")->set_position(kx::mathematics::Vector2f(12, 34));
    auto dialog = screen("D");
    manager->push_overlay(dialog);
    EXPECT_EQ(dialog->local_transform()(3, 0), 12.0f);
    EXPECT_EQ(dialog->local_transform()(3, 1), 34.0f);
    EXPECT_EQ(manager->stack()[0].container->children().back(), manager->stack()[0].overlays[0].first);
    EXPECT_FLOAT_EQ(manager->stack()[0].overlays[0].first->colour().a, 0.0f);
}

TEST_F(ManagerTest, ActionsOfAPushedScreenWaitForItsFade) {
    make_manager();
    auto b = screen("B");
    b->add_delayed_action([&] { log.push_back("action"); }, 0.1f);
    manager->push_screen(b);
    // Being pushed is not enough to start the count: this action waits too, although it has no
    // delay. After the fade it runs in the first 0.05 step, while the 0.1 of the earlier one needs
    // both.
    b->add_delayed_action([&] { log.push_back("second"); }, 0.0f);
    log.clear();
    manager->update(0.3f);
    manager->update(0.3f);
    EXPECT_EQ(log, (Log{"A:did_disappear", "B:enabled", "B:did_appear"}));
    manager->update(0.05f);
    EXPECT_EQ(log.back(), "second");
    manager->update(0.05f);
    EXPECT_EQ(log.back(), "action");
}

TEST_F(ManagerTest, AFadeEndShowsItsScreenOnlyWhileItIsOnView) {
    make_manager();
    auto b = screen("B");
    manager->push_screen(b);
    b->add_delayed_action([&] { log.push_back("b action"); }, 0.0f);
    manager->update(0.2f);
    manager->push_overlay(screen("D"));
    for (int i = 0; i < 8; ++i) manager->update(0.1f);
    // B's fade ended under the dialog: B stays withdrawn with its action waiting.
    EXPECT_FALSE(b->is_shown());
    EXPECT_FALSE(b->is_enabled());
    EXPECT_EQ(b->pending_actions().size(), 1u);
    expect_settled();
    // Now the fades are cut short: X is popped after 0.1 seconds and D another 0.3 later. The 0.8
    // seconds that follow must still bring back B, whose waiting action then runs.
    manager->push_screen(screen("X"));
    manager->update(0.1f);
    manager->pop_screen();
    manager->update(0.3f);
    manager->pop_overlay();
    for (int i = 0; i < 8; ++i) manager->update(0.1f);
    EXPECT_TRUE(b->is_shown());
    EXPECT_NE(std::find(log.begin(), log.end(), "b action"), log.end());
    expect_settled();
}

TEST_F(ManagerTest, AnAbandonedFadeStillRemovesWhatItWouldHaveRemoved) {
    make_manager();
    manager->push_screen(screen("B"));
    manager->push_overlay(screen("D1"));
    manager->push_overlay(screen("D2"));
    manager->update(1.0f);
    manager->update(0.0f);
    log.clear();
    // Both fades are held by A's container; the second abandons the first.
    manager->pop_overlay();
    manager->update(0.1f);
    // The fade-out of the first pop is 0.1 seconds old. Starting the second must take D2 out of
    // the tree itself, as the end that would have done it will not run.
    manager->pop_overlay();
    EXPECT_EQ(named("D2")->parent(), nullptr);
    for (int i = 0; i < 8; ++i) manager->update(0.1f);
    // The abandoned end never ran: no did_disappear for D2.
    EXPECT_EQ(std::count(log.begin(), log.end(), "D2:did_disappear"), 0);
    EXPECT_TRUE(named("B")->is_shown());
    expect_settled();
}

TEST_F(ManagerTest, DestroyingTheManagerMidFadeSendsNothing) {
    make_manager();
    manager->push_screen(screen("B"));
    manager->push_overlay(screen("D"));
    manager->update(0.2f);
    log.clear();
    manager.reset();
    EXPECT_TRUE(log.empty());
    // The fixture's list keeps the screens alive, so they must forget the manager; a pointer left
    // behind would dangle.
    for (const auto& s : all) EXPECT_EQ(s->screens_manager(), nullptr) << s->name();
}

TEST_F(ManagerTest, CallsBelowTheLimitsDoNothing) {
    manager = std::make_shared<BaseScreensManager>(&ui, nullptr);
    // A switch or an overlay needs an entry to work on; with an empty stack neither puts its
    // screen anywhere.
    manager->switch_screen(screen("S"));
    manager->push_overlay(screen("O"));
    manager->pop_screen();
    manager->pop_overlay();
    EXPECT_TRUE(manager->stack().empty());
    EXPECT_TRUE(manager->children().empty());
    manager->push_screen(screen("A"));
    log.clear();
    manager->pop_screen();
    manager->pop_overlay();
    // One entry: an overlay can be pushed but not popped.
    manager->push_overlay(screen("D"));
    log.clear();
    manager->pop_overlay();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->stack().size(), 1u);
    EXPECT_EQ(manager->stack()[0].overlays.size(), 1u);
}

TEST_F(ManagerTest, ARandomRunWithinTheLimitsSettles) {
    make_manager();
    // A fixed seed gives the same sequence in each run, so that a failure can be repeated.
    std::mt19937 random(20261214);
    int made = 0;
    for (int op = 0; op < 400; ++op) {
        const auto& stack = manager->stack();
        // Mirrors the manager's own limits, read before the operation: an overlay is popped only
        // with at least two entries and an overlay on the top one.
        const bool can_pop_overlay = stack.size() >= 2 && !stack.back().overlays.empty();
        switch (random() % 5) {
        case 0:
            manager->push_screen(screen("s" + std::to_string(made++)));
            break;
        case 1:
            manager->switch_screen(screen("s" + std::to_string(made++)));
            break;
        case 2:
            if (stack.size() >= 2) manager->pop_screen();
            break;
        case 3:
            manager->push_overlay(screen("s" + std::to_string(made++)));
            break;
        case 4:
            if (can_pop_overlay) manager->pop_overlay();
            break;
        }
        // None to three frames of up to 0.299 seconds: together they may stay under the 0.5 of a
        // fade or go over it, so some operations interrupt a fade and others find it ended.
        const int frames = int(random() % 4);
        for (int f = 0; f < frames; ++f) manager->update(float(random() % 300) / 1000.0f);
        if (random() % 10 == 0) {
            manager->update(0.6f);
            manager->update(0.0f);
            SCOPED_TRACE("after operation " + std::to_string(op));
            expect_settled();
        }
    }
    manager->update(0.5f);
    // The 0.5 seconds may land exactly on the end of a fade; this extra step goes past it.
    manager->update(0.01f);
    expect_settled();
}

} // namespace
