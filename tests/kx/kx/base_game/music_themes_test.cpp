/*
 * Checks how a manager fades music themes in and out as they are pushed onto and popped from a
 * stack. Fake sounds record plays, stops, volume and updates, while most tests move the clock
 * themselves and turn the manager by hand, so each fade level can be worked out exactly. A theme
 * fades over one second; a covered one stays on the stack, whereas a popped one moves to a fading
 * list until it is silent. The last test lets the manager run on its own thread, which is why the
 * fake guards its state.
 */
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/PairMusicTheme.h"
#include "kx/base_game/SimpleMusicTheme.h"
#include "kx/sound_system/BaseSound2D.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace kx::base_game;

namespace {

// A sound that keeps what was done to it.
class FakeSound : public kx::sound_system::BaseSound2D {
public:
    explicit FakeSound(float length = 1.0f) : BaseSound2D(nullptr), length_(length) {}

    void load_sound(std::shared_ptr<std::istream>, bool) override {}
    void play() override {
        std::lock_guard<std::mutex> lock(mutex_);
        playing_ = true;
        // Taken at the moment of playing, so a theme that turns looping on too late is caught.
        looped_ = looping();
        ++plays_;
    }
    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        playing_ = false;
        ++stops_;
    }
    void pause() override {}
    void update() override { ++updates_; }
    void set_volume(float volume) override {
        std::lock_guard<std::mutex> lock(mutex_);
        volume_ = volume;
    }
    float volume() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return volume_;
    }
    float length() override { return length_; }
    void set_pan(float) override {}
    float pan() override { return 0.0f; }

    bool playing() {
        std::lock_guard<std::mutex> lock(mutex_);
        return playing_;
    }
    int stops() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stops_;
    }
    int plays() {
        std::lock_guard<std::mutex> lock(mutex_);
        return plays_;
    }
    bool looped() {
        std::lock_guard<std::mutex> lock(mutex_);
        return looped_;
    }
    int updates() const { return updates_; }

private:
    std::mutex mutex_;
    float length_;
    // No volume set yet; differs from 0, which a theme at the start of its fade sets.
    float volume_ = -1.0f;
    bool playing_ = false;
    bool looped_ = false;
    int plays_ = 0;
    int stops_ = 0;
    // Atomic because the test polls it while the music thread is counting.
    std::atomic<int> updates_{0};
};

// A manager on a clock the test moves, turned by hand.
struct ManagerFixture : ::testing::Test {
    // Declared before the manager, whose timer reads it through a reference to the fixture.
    int64_t now_ms = 0;
    // The clock counts 1000 ticks a second, and false keeps the manager from running its own
    // thread.
    MusicThemeManager manager{std::make_shared<kx::system_tools::SimpleTimer>([this] { return now_ms; }, 1000), false};

    void turn(float seconds) {
        // Adding one half rounds to the nearest millisecond, so a float product just below a whole
        // number does not lose one.
        now_ms += static_cast<int64_t>(seconds * 1000.0f + 0.5f);
        manager.turn();
    }
    std::shared_ptr<FakeSound> sound(float length = 1.0f) { return std::make_shared<FakeSound>(length); }
    std::shared_ptr<SimpleMusicTheme> theme(const std::shared_ptr<FakeSound>& s) {
        return std::make_shared<SimpleMusicTheme>(s, true);
    }
};

TEST_F(ManagerFixture, AThemeFadesInOverOneSecond) {
    auto music = sound();
    auto a = theme(music);
    manager.push(a);
    EXPECT_TRUE(music->playing());
    EXPECT_TRUE(music->looped());
    EXPECT_EQ(music->volume(), 0.0f) << "starts at level 0";
    turn(0.25f);
    turn(0.25f);
    EXPECT_FLOAT_EQ(a->level(), 0.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // Ten steps of 0.05 bring the level from 0.5 to 1; the turn after them shows that it stops
    // there.
    for (int i = 0; i < 10; ++i) turn(0.05f);
    EXPECT_FLOAT_EQ(a->level(), 1.0f);
    turn(0.05f);
    EXPECT_FLOAT_EQ(a->level(), 1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    // Two turns, then ten, then one more make 13.
    EXPECT_EQ(music->updates(), 13) << "every turn refills";
}

TEST_F(ManagerFixture, TheMusicVolumeScalesThemesOnTheStackOnly) {
    auto a_sound = sound(), b_sound = sound();
    auto a = theme(a_sound);
    manager.set_volume(0.5f);
    manager.push(a);
    turn(1.0f);
    EXPECT_FLOAT_EQ(a_sound->volume(), 0.5f);
    auto b = theme(b_sound);
    manager.push(b);
    turn(1.0f);
    manager.pop();
    // Half way through its fade, b has left the stack but is not silent yet, so it is on the
    // fading list when the volume changes.
    turn(0.5f);
    ASSERT_EQ(manager.fading().size(), 1u);
    manager.set_volume(1.0f);
    EXPECT_FLOAT_EQ(b->volume(), 0.5f) << "fading for good: keeps its volume";
    EXPECT_FLOAT_EQ(a->volume(), 1.0f);
}

TEST_F(ManagerFixture, ACoveredThemeStopsAndComesBackFromTheStart) {
    auto a_sound = sound(), b_sound = sound();
    auto a = theme(a_sound);
    auto b = theme(b_sound);
    manager.push(a);
    turn(1.0f);
    manager.push(b);
    turn(0.5f);
    EXPECT_FLOAT_EQ(a->level(), 0.5f);
    EXPECT_FLOAT_EQ(b->level(), 0.5f);
    // Together with the 0.5 before, this passes the full second, so a reaches 0 and is stopped.
    turn(0.6f);
    EXPECT_EQ(a_sound->stops(), 1);
    EXPECT_EQ(a->level(), 0.0f);
    EXPECT_EQ(manager.stack().size(), 2u) << "a covered theme stays on the stack";

    const int plays = a_sound->plays();
    manager.pop();
    EXPECT_EQ(a_sound->plays(), plays + 1) << "uncovered: plays again";
    EXPECT_TRUE(a->fading_in());
    // Nineteen steps make 0.95 seconds, so b is still just audible; the next step completes the
    // second.
    for (int i = 0; i < 19; ++i) turn(0.05f);
    EXPECT_EQ(manager.fading().size(), 1u);
    turn(0.05f);
    EXPECT_TRUE(manager.fading().empty()) << "silent: dropped";
    EXPECT_EQ(b_sound->stops(), 1);
    EXPECT_NEAR(a->level(), 1.0f, 1e-5);
}

TEST_F(ManagerFixture, LongTurnsFadeAtOnceAndPopOnEmptyDoesNothing) {
    // Popping an empty stack is allowed.
    manager.pop();
    EXPECT_TRUE(manager.stack().empty());
    auto a_sound = sound(), b_sound = sound();
    auto a = theme(a_sound);
    manager.push(a);
    turn(2.0f);
    EXPECT_EQ(a->level(), 1.0f);
    manager.push(theme(b_sound));
    turn(2.0f);
    EXPECT_EQ(a->level(), 0.0f);
    EXPECT_EQ(a_sound->stops(), 1);
}

TEST_F(ManagerFixture, AFadeThatEndsExactlyAtZeroStopsTheSound) {
    auto a_sound = sound();
    manager.push(theme(a_sound));
    turn(1.0f);
    manager.pop();
    // Two halves add up to exactly one second, so the level lands on 0 without passing below it,
    // and the sound must still stop.
    turn(0.5f);
    turn(0.5f);
    EXPECT_EQ(a_sound->stops(), 1);
    EXPECT_FALSE(a_sound->playing());
    EXPECT_TRUE(manager.fading().empty());
}

TEST_F(ManagerFixture, AThemeThatComesBackIsNotSilencedByAnOlderOneSharingItsSound) {
    // The same music popped and pushed again while it fades out.
    auto shared = sound();
    manager.push(theme(shared));
    turn(1.0f);
    manager.pop();
    turn(0.3f);
    // A new theme object around the same sound, while the old one has about 0.7 seconds left to
    // fade.
    auto again = theme(shared);
    manager.push(again);
    // Two seconds take the older theme well past its end. It must leave without stopping the sound
    // or lowering its volume, since the newer theme is using it.
    for (int i = 0; i < 40; ++i) turn(0.05f);
    EXPECT_EQ(shared->stops(), 0);
    EXPECT_TRUE(shared->playing());
    EXPECT_FLOAT_EQ(shared->volume(), 1.0f);
    EXPECT_TRUE(manager.fading().empty());

    // The same music pushed over itself.
    manager.push(theme(shared));
    for (int i = 0; i < 40; ++i) turn(0.05f);
    EXPECT_EQ(shared->stops(), 0);
    EXPECT_FLOAT_EQ(shared->volume(), 1.0f);
}

TEST(PairMusicTheme, DrivesBothSoundsAndLastsAsLongAsTheLonger) {
    auto first = std::make_shared<FakeSound>(30.0f);
    auto second = std::make_shared<FakeSound>(45.0f);
    PairMusicTheme pair(first, second, true);
    EXPECT_EQ(pair.length(), 45.0f);
    // Set before anything plays, so resuming has to start the sounds at this level.
    pair.set_level(0.5f);
    pair.resume();
    EXPECT_TRUE(first->playing() && second->playing());
    EXPECT_TRUE(first->looped() && second->looped());
    EXPECT_FLOAT_EQ(second->volume(), 0.5f);
    pair.update(0.05f);
    EXPECT_EQ(second->updates(), 1);
    pair.stop();
    EXPECT_EQ(second->stops(), 1);

    PairMusicTheme without_first(nullptr, second, true);
    without_first.play();
    // The single play is the one from the pair above; this call adds none.
    EXPECT_EQ(second->plays(), 1) << "nothing without a first sound";
    // Without a first sound the length falls back to 1, although the second lasts 45 seconds.
    EXPECT_EQ(without_first.length(), 1.0f);
    SimpleMusicTheme without_sound(nullptr, true);
    without_sound.resume();
    EXPECT_EQ(without_sound.length(), 1.0f);
}

TEST(MusicThread, TurnsOnItsOwnAndEndsAtOnceOnShutdown) {
    // Built without a timer or flag, so this manager turns on its own thread.
    MusicThemeManager manager;
    auto music = std::make_shared<FakeSound>();
    manager.push(std::make_shared<SimpleMusicTheme>(music, true));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for two turns but gives up after ten seconds, so a thread that never runs fails the
    // test instead of hanging it.
    while (music->updates() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(music->updates(), 2);
    manager.set_volume(0.5f);
    manager.shutdown();
    EXPECT_FALSE(music->playing());
    EXPECT_TRUE(manager.stack().empty());
    // Read after the shutdown; a thread still running during the pause would raise the count.
    const int updates = music->updates();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(music->updates(), updates) << "the thread has ended";
}

} // namespace
