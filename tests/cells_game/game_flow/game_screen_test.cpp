/*
 * Checks how the game-flow screen changes screens while a builder runs on a loader thread. An
 * overlay fades in, its first update once shown starts the thread, the result is queued for the UI
 * thread, and the next update passes it to the finish callback or tells the asker that nothing
 * came. The tests move the screens on by hand with chosen time steps, so the order of the updates
 * matters, and use real sleeps only around the thread. Further tests cover captures, quitting,
 * missing game documents, coin prices and side panels.
 */
#include "support/GameFixture.h"

#include "cells_game/player/CoinsManager.h"
#include "cells_game/screen_kit/CommonScreenControl.h"
#include "cells_game/game_flow/FastLoadingScreen.h"
#include "kx/Exception.h"
#include "kx/image/Image.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

using kx::cells_game::GameScreen;
using Screen = GameScreen::Screen;
using kx::test_support::shown_messages;

// Lets the test hold a builder on the loader thread and see where it runs.
class Gate {
public:
    // Called on the loader thread: notes which thread it is, then blocks until open is called. The
    // wait gives the mutex up, so the test can use the other methods meanwhile, and the check of
    // open_ means that opening the gate early is not lost.
    void enter() {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        thread_ = std::this_thread::get_id();
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Gives up after 30 seconds, so a thread that never starts fails the test and does not hang
    // it. A failed assertion leaves this method only, and the caller goes on.
    void wait_entered() {
        std::unique_lock<std::mutex> lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(30), [this] { return entered_; }));
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool entered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    std::thread::id thread() {
        std::lock_guard<std::mutex> lock(mutex_);
        return thread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
    std::thread::id thread_;
};

class ChangeTest : public kx::test_support::GameFixture {
protected:
    ChangeTest() {
        make_game();
        make_manager();
        next = std::make_shared<kx::base_game::BaseScreenControl>(&ui, "next");
        // As in the game, a screen lies over the game-flow screen.
        current = std::make_shared<kx::base_game::BaseScreenControl>(&ui, "current");
        screens->push_screen(current);
        screens->update(0.3f);
        screens->update(0.3f);
    }
    // Waits until the job has handed its result to the UI thread (queued on
    // the game-flow screen) and returned.
    void wait_for_job_end() {
        // Both conditions are needed: a queued action shows that the result was handed over, and a
        // frame sleep of 0 shows that the job has returned, as it is 28 while one runs. The wait
        // is bounded at 3000 rounds of 10 ms, about 30 seconds.
        for (int i = 0; i < 3000 && (game->running_actions().empty() || game->frame_sleep_ms() != 0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(game->running_actions().empty()) << "the job handed nothing back";
        ASSERT_EQ(game->frame_sleep_ms(), 0u);
    }
    // The overlay fades in; its first update once shown starts the thread.
    void show_overlay() {
        screens->update(0.3f);
        screens->update(0.3f);
        screens->update(0.01f);
    }
    std::shared_ptr<kx::base_game::BaseScreenControl> next;
    std::shared_ptr<kx::base_game::BaseScreenControl> current;
};

TEST_F(ChangeTest, ThreadStartsAfterTheOverlayHasFadedInAndTheScreenComesOnTheNextUpdate) {
    Gate gate;
    int finishes = 0;
    int abandoned = 0;
    game->request_change(
        [&] {
            gate.enter();
            return Screen(next);
        },
        [&](const Screen& screen) {
            ++finishes;
            screens->switch_screen(screen);
        },
        false, [&] { ++abandoned; });
    ASSERT_TRUE(game->kept_fast_loading_screen);
    EXPECT_EQ(screens->screen_on_view(), game->kept_fast_loading_screen);
    // The two steps add up to 0.45, still short of the end of the fade. The 0.1 after the check
    // brings it to 0.55, which is enough.
    screens->update(0.25f);
    screens->update(0.2f);
    EXPECT_FALSE(gate.entered()) << "the thread started before the overlay covered the screen";
    screens->update(0.1f);   // the fade ends
    screens->update(0.01f);  // the overlay's first update once shown
    // From here to gate.open the builder is held on its thread, so the checks between them see a
    // change that is surely still running.
    gate.wait_entered();
    EXPECT_NE(gate.thread(), std::this_thread::get_id());
    EXPECT_EQ(game->frame_sleep_ms(), 28u);

    // A second request while the first runs changes nothing.
    const size_t overlays = screens->stack().back().overlays.size();
    game->request_change([] { return Screen(); }, [](const Screen&) {}, false);
    EXPECT_EQ(screens->stack().back().overlays.size(), overlays);

    gate.open();
    wait_for_job_end();
    EXPECT_EQ(finishes, 0) << "the finish must wait for the UI thread";
    screens->update(0.01f);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(abandoned, 0);
    EXPECT_FALSE(game->change_in_progress());
    screens->update(0.5f);
    screens->update(0.01f);
    EXPECT_EQ(screens->screen_on_view(), next);
}

TEST_F(ChangeTest, BuilderWithoutAScreenOrWithAnErrorTakesTheOverlayAway) {
    struct Case {
        const char* name;
        GameScreen::Builder build;
        // How many messages the player is shown. A builder that returns no screen ends quietly,
        // while an exception, the engine's own or a standard one, is reported once. It has to be
        // caught on the loader thread, because an exception that leaves a thread's function ends
        // the program.
        size_t messages;
    };
    const Case cases[] = {
        {"nothing built", [] { return Screen(); }, 0},
        {"engine error", []() -> Screen { KX_THROW_UNREACHABLE("no level record"); }, 1},
        {"out of memory", []() -> Screen { throw std::bad_alloc(); }, 1},
        {"logic error", []() -> Screen { throw std::logic_error("bad index"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown_messages().clear();
        bool finished = false;
        int abandoned = 0;
        game->request_change(c.build, [&](const Screen&) { finished = true; }, false, [&] {
            EXPECT_FALSE(game->change_in_progress()) << "another change may start from here";
            ++abandoned;
        });
        show_overlay();
        wait_for_job_end();
        EXPECT_EQ(abandoned, 0) << "told on the UI thread";
        screens->update(0.01f);
        EXPECT_FALSE(finished);
        EXPECT_EQ(abandoned, 1) << "the screen that asked is told, so it can go on";
        EXPECT_FALSE(game->change_in_progress());
        EXPECT_EQ(shown_messages().size(), c.messages);
        // Used here for its time steps alone, which give the overlay time to go.
        show_overlay();
        EXPECT_EQ(screens->screen_on_view(), current) << "the current screen stays";
    }
}

// A screen switched in while the overlay fades in takes the overlay with it
// before its job starts: the next change must still be possible.
TEST_F(ChangeTest, OverlayTakenAwayBeforeItsJobLeavesNoChangeInProgress) {
    bool built = false;
    game->request_change(
        [&] {
            built = true;
            return Screen(next);
        },
        [](const Screen&) {}, false);
    screens->update(0.1f);
    auto other = std::make_shared<kx::base_game::BaseScreenControl>(&ui, "other");
    // The switch comes 0.1 into the fade, before the overlay's first update once shown, so the job
    // is never started and nothing will come back to end the change.
    screens->switch_screen(other);
    show_overlay();
    EXPECT_FALSE(built);
    EXPECT_FALSE(game->change_in_progress());

    int finishes = 0;
    // If the lost change still counted as running, this request would be ignored like any second
    // request, and the finish would never be called.
    game->request_change([&] { return Screen(next); }, [&](const Screen&) { ++finishes; }, false);
    EXPECT_TRUE(game->change_in_progress());
    show_overlay();
    wait_for_job_end();
    screens->update(0.01f);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(game->change_in_progress());
}

TEST_F(ChangeTest, ManyRequestsInARowNeverRunTwoThreads) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    int finishes = 0;
    for (int round = 0; round < 20; ++round) {
        // Of three requests in a row the first is taken and the other two are ignored, so 20
        // rounds give 20 finishes and not 60.
        for (int i = 0; i < 3; ++i) {
            game->request_change(
                [&] {
                    // Each builder counts itself in, notes the peak and yields before counting
                    // itself out, which gives an overlapping builder the chance to raise the peak
                    // to 2.
                    most = std::max(most.load(), ++running);
                    std::this_thread::yield();
                    --running;
                    return Screen(std::make_shared<kx::base_game::BaseScreenControl>(&ui, "screen"));
                },
                [&](const Screen& screen) {
                    ++finishes;
                    screens->switch_screen(screen);
                },
                false);
        }
        show_overlay();
        wait_for_job_end();
        screens->update(0.01f);
        show_overlay();
    }
    EXPECT_EQ(finishes, 20);
    EXPECT_EQ(most.load(), 1);
}

TEST_F(ChangeTest, DestructionWaitsForTheLoaderThread) {
    std::atomic<bool> done{false};
    // The job sets the flag after 50 ms of sleep, so a destructor that did not wait would leave it
    // false at the check.
    game->start_loader_thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        done = true;
    });
    screens.reset();
    game.reset();
    EXPECT_TRUE(done.load());
}

// At shutdown the file systems go as soon as the game-flow screen has gone:
// a job started from the loader thread itself must not outlive the screen,
// nor the job that started it.
TEST_F(ChangeTest, DestructionWaitsForAJobStartedOnTheLoaderThreadAndForItsStarter) {
    std::atomic<bool> starter_done{false};
    std::atomic<bool> next_done{false};
    Gate next_started;
    game->start_loader_thread([&] {
        // Started from inside a running job, so for a while there may be two. The screen has to
        // wait for both, not just for the one started last.
        game->start_loader_thread([&] { next_done = true; });
        // The gate makes sure the second job has been started before the test destroys the screen.
        // The sleep after it keeps the first job running into the destruction.
        next_started.enter();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        starter_done = true;
    });
    next_started.wait_entered();
    next_started.open();
    screens.reset();
    game.reset();
    EXPECT_TRUE(starter_done.load()) << "the starting job was left running";
    EXPECT_TRUE(next_done.load());
    EXPECT_EQ(GameScreen::loader_jobs_running(), 0);
    // A job left running still uses the test's flags.
    for (int i = 0; i < 300 && !starter_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(ChangeTest, CaptureRequestIsClearedBeforeItsCallbackRuns) {
    auto picture = std::make_shared<kx::image::Image>(kx::mathematics::Vector2l(4, 4));
    // Starts as true, so the test also fails if the callback is never called.
    bool request_left = true;
    std::shared_ptr<kx::image::Image> received;
    game->capture_control = next;
    game->capture_callback = [&](const std::shared_ptr<kx::image::Image>& image) {
        // Looks at the request from inside the callback. If it were cleared only afterwards, a new
        // capture asked for in a callback would be wiped out with the old one.
        request_left = game->has_capture_request() || static_cast<bool>(game->capture_callback);
        received = image;
    };
    ASSERT_TRUE(game->has_capture_request());
    game->deliver_capture(picture);
    EXPECT_FALSE(request_left);
    EXPECT_EQ(received, picture);
}

TEST_F(ChangeTest, CloseRequestQuitsAndDesignOffsetCentres) {
    game->on_close_request();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(GameScreen::design_size(), kx::mathematics::Vector2f(1024, 768));
    EXPECT_EQ(game->design_offset(), kx::mathematics::Vector2f(0, 0));
    GameScreen wide(&ui, 1280.0f, 960.0f);
    // The room left over is split evenly: (1280 - 1024) / 2 = 128 and (960 - 768) / 2 = 96.
    EXPECT_EQ(wide.design_offset(), kx::mathematics::Vector2f(128, 96));
    EXPECT_EQ(game->progress().phase_name(), "level_in");
    EXPECT_EQ(game->frame_sleep_ms(), 0u);
}

// Makes no game by itself, unlike ChangeTest, so a test can arrange the files first.
class StartTest : public kx::test_support::GameFixture {};

TEST_F(StartTest, MissingGameDocumentsStopTheStart) {
    for (const char* missing : {"game.xml", "hero.xml", "levels.xml"}) {
        SCOPED_TRACE(missing);
        // All three documents are put back in each round, because the round before removed one.
        // With a single one missing, the error can be tied to it.
        files->put(kx::resource_manager::CommonXml, "game.xml", "<root/>");
        files->put(kx::resource_manager::CommonXml, "hero.xml", kx::test_support::hero_xml());
        files->put(kx::resource_manager::CommonXml, "levels.xml", kx::test_support::levels_xml());
        files->remove(kx::resource_manager::CommonXml, missing);
        // Drops what was loaded already, so that the documents are read again. One kept from the
        // previous round would hide the missing file.
        manager->context_for_type(kx::resource_manager::CommonXml)->remove_device_resources(0);
        try {
            make_game();
            ADD_FAILURE() << "no error";
        } catch (const kx::Exception& error) {
            EXPECT_NE(error.message().to_string().find(missing), std::string::npos);
        }
    }
}

TEST_F(StartTest, CoinPricesTakeTheLastEntryAndOneForAnUnknownContext) {
    // Gold and silver have separate lists. The later entry for cells wins, 4 over 3, an entry
    // without a price counts as 0, and a context that is not listed costs 1.
    files->put(kx::resource_manager::CommonXml, "coins.xml",
               "<root><gold><a context='cells' price='3'/><b context='cells' price='4'/><c context='quest'/></gold>"
               "<silver><a price='7'/></silver></root>");
    auto coins = kx::cells_game::CoinsManager::create();
    EXPECT_EQ(kx::cells_game::CoinsManager::instance(), coins);
    EXPECT_EQ(coins->gold_price("cells"), 4);
    EXPECT_EQ(coins->gold_price("quest"), 0);
    EXPECT_EQ(coins->gold_price("lines"), 1);
    EXPECT_EQ(coins->silver_price(""), 7);
    EXPECT_EQ(coins->silver_price("cells"), 1);
    // The instance is shared, so it is taken away again and later tests do not find these prices.
    kx::cells_game::CoinsManager::set_instance(nullptr);
}

TEST_F(StartTest, SidePanelsLieOutsideTheScreen) {
    put_scene("left_side_panel", 200, 768);
    put_scene("right_side_panel", 180, 768);
    kx::cells_game::CommonScreenControl screen(&ui, "screen");
    screen.set_size(kx::mathematics::Vector2f(1024, 768));
    screen.place_side_panels(screen);  // nothing made yet: nothing happens
    EXPECT_FALSE(screen.left_panel());
    EXPECT_TRUE(screen.clip_children) << "a screen clips its children";
    screen.create_side_panels(screen, screen);
    EXPECT_FALSE(screen.clip_children) << "the panels outside it would be cut away";
    ASSERT_TRUE(screen.left_panel() && screen.right_panel());
    EXPECT_EQ(screen.left_panel()->size(), kx::mathematics::Vector2f(200, 768));
    // Element (3, 0) is the shift along x. The left panel is moved by its own width, -200, so that
    // its right edge meets the screen's edge at 0, and the right panel begins at the screen's
    // width, 1024.
    EXPECT_EQ(screen.left_panel()->local_transform()(3, 0), -200.0f);
    EXPECT_EQ(screen.right_panel()->local_transform()(3, 0), 1024.0f);
    // The screen reports the same type id as its base, so code that goes by the id treats it as a
    // plain screen control.
    EXPECT_EQ(screen.type_id(), kx::base_game::BaseScreenControl(&ui, "plain").type_id());
}

} // namespace
