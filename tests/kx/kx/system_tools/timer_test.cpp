/*
 * Checks a frame limiter and an accumulating timer against counters that the tests move by hand,
 * and the limiter against the real clock as well. In the fake runs the limiter gets a counter and
 * a sleep function that share one clock, so a wait splits into time slept and time spent reading
 * the counter. The first next_frame call has no earlier frame to measure and returns 0, so tests
 * that measure a frame make one call beforehand.
 */
#include "kx/system_tools/FrameLimiter.h"
#include "kx/system_tools/SimpleTimer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

using kx::system_tools::FrameLimiter;
using kx::system_tools::SimpleTimer;

namespace {

// A fake clock in microseconds whose sleeps advance it.
struct FakeClock {
    int64_t now = 1000000;
    std::vector<int64_t> sleeps;
    int64_t spin_step = 50;  // each counter read while spinning costs this much
};

// Both lambdas hold a reference to the clock, so it has to outlive the limiter; the tests declare
// it first for that reason.
FrameLimiter make_limiter(FakeClock& clock) {
    return FrameLimiter(
        [&clock] {
            // Moving on at each read lets a wait that polls the counter come to an end; with a
            // clock that stood still it would loop forever.
            clock.now += clock.spin_step;
            return clock.now;
        },
        1000000,
        [&clock](int64_t us) {
            clock.sleeps.push_back(us);
            clock.now += us;
        });
}

TEST(FrameLimiterTest, FirstCallAndCallAfterResetReturnZero) {
    FakeClock clock;
    FrameLimiter limiter = make_limiter(clock);
    EXPECT_EQ(limiter.next_frame(1.0f / 70.0f), 0.0f);
    // Without the reset, this 100 ms gap would count as a long frame.
    clock.now += 100000;
    limiter.reset();
    EXPECT_EQ(limiter.next_frame(1.0f / 70.0f), 0.0f);
}

TEST(FrameLimiterTest, QuickFramesWaitForTheMinimumInWholeMilliseconds) {
    FakeClock clock;
    FrameLimiter limiter = make_limiter(clock);
    limiter.next_frame(1.0f / 70.0f);
    // 1/70 s is about 14.29 ms, which goes up to the next whole millisecond, 15.
    EXPECT_FLOAT_EQ(limiter.next_frame(1.0f / 70.0f), 0.015f);
    // It slept most of the wait instead of spinning the whole time.
    ASSERT_FALSE(clock.sleeps.empty());
    EXPECT_GE(clock.sleeps.front(), 12000);
    EXPECT_LT(clock.sleeps.front(), 15000);
}

TEST(FrameLimiterTest, SleepsAllButAboutAMillisecondOfTheWait) {
    const struct {
        float minimum;
        // The last two minimums are whole milliseconds already and must not grow by one through
        // float rounding.
        float frame;
    } cases[] = {{1.0f / 70.0f, 0.015f}, {1.0f / 60.0f, 0.017f}, {0.015f, 0.015f}, {0.02f, 0.02f}};
    for (const auto& c : cases) {
        FakeClock clock;
        FrameLimiter limiter = make_limiter(clock);
        limiter.next_frame(c.minimum);
        const int64_t start = clock.now;
        EXPECT_FLOAT_EQ(limiter.next_frame(c.minimum), c.frame) << c.minimum;
        int64_t slept = 0;
        for (int64_t us : clock.sleeps) {
            slept += us;
        }
        // Time not slept came from counter reads of 50 microseconds, so the bounds of 500 and 1100
        // allow 10 to 22 reads.
        const int64_t spun = clock.now - start - slept;
        EXPECT_LE(spun, 1100) << c.minimum;
        EXPECT_GE(spun, 500) << c.minimum << ": a late wake-up would overrun the frame";
    }
}

TEST(FrameLimiterTest, LongFrameReturnsItsTruncatedLength) {
    FakeClock clock;
    FrameLimiter limiter = make_limiter(clock);
    limiter.next_frame(1.0f / 70.0f);
    // The next read adds spin_step itself, so the limiter sees exactly 250700 microseconds, cut to
    // 250 ms. That is past the minimum, so no sleep follows.
    clock.now += 250700 - clock.spin_step;
    EXPECT_FLOAT_EQ(limiter.next_frame(1.0f / 70.0f), 0.25f);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FrameLimiterTest, FixedStepNeitherReadsTheClockNorWaitsUntilSwitchedOff) {
    FakeClock clock;
    FrameLimiter limiter = make_limiter(clock);
    limiter.next_frame(1.0f / 70.0f);
    limiter.set_fixed_step(0.015f);
    EXPECT_EQ(limiter.next_frame(1.0f / 70.0f), 0.0f);
    const int64_t reads_from = clock.now;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.next_frame(1.0f / 70.0f), 0.015f);
    clock.now += 250000;  // a slow frame does not lengthen the step
    EXPECT_EQ(limiter.next_frame(1.0f / 70.0f), 0.015f);
    // A single counter read would have added another 50.
    EXPECT_EQ(clock.now, reads_from + 250000);
    EXPECT_TRUE(clock.sleeps.empty());

    // Back on the clock the first frame starts anew instead of counting the fixed frames.
    limiter.set_fixed_step(0.0f);
    EXPECT_EQ(limiter.next_frame(1.0f / 70.0f), 0.0f);
    EXPECT_FLOAT_EQ(limiter.next_frame(1.0f / 70.0f), 0.015f);
    EXPECT_FALSE(clock.sleeps.empty());
}

TEST(FrameLimiterTest, RealClockFramesAreAtLeastTheMinimum) {
    FrameLimiter limiter;
    limiter.next_frame(1.0f / 70.0f);
    for (int i = 0; i < 3; ++i) {
        float t = limiter.next_frame(1.0f / 70.0f);
        EXPECT_GE(t, 0.015f - 1e-6f);
        float ms = t * 1000.0f;
        // Adding 0.5 and truncating gives the nearest whole number, so this checks that real
        // frames are whole milliseconds too.
        EXPECT_NEAR(ms, static_cast<float>(static_cast<int>(ms + 0.5f)), 1e-3f);
    }
}

// CPU time of the calling thread; time spent asleep does not count, which separates spinning from
// sleeping.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(FrameLimiterTest, RealClockFramesSpinLittle) {
    // Time this thread spends running can only shrink under load, so the
    // bound holds on a busy machine too.
    FrameLimiter limiter;
    limiter.next_frame(1.0f / 70.0f);
    const int frames = 10;
    const double before = thread_cpu_seconds();
    for (int i = 0; i < frames; ++i) {
        limiter.next_frame(1.0f / 70.0f);
    }
    EXPECT_LT((thread_cpu_seconds() - before) / frames, 0.0013);
}

TEST(SimpleTimerTest, AccumulatesAndIgnoresABackwardCounter) {
    int64_t counter = 0;
    SimpleTimer timer([&counter] { return counter; }, 1000);  // 1000 counts a second
    counter = 5;
    EXPECT_EQ(timer.update(), 5000u);
    counter = 7;
    EXPECT_EQ(timer.update(), 7000u);
    EXPECT_EQ(timer.previous_total(), 5000u);
    counter = 4;  // went backwards
    // The result is 7000 minus three counts, but the stored total stays at 7000.
    EXPECT_EQ(timer.update(), 4000u);
    EXPECT_EQ(timer.total(), 7000u);
    counter = 6;
    // Counting resumes from the backward reading: 6 - 4 is two counts, added to 7000.
    EXPECT_EQ(timer.update(), 9000u);
    timer.restart();
    counter = 100;
    timer.restart();
    counter = 101;
    // Each restart moves the starting point to the current counter and keeps the total, so the 94
    // counts from 6 to 100 are lost and only the last one is added to 9000.
    EXPECT_EQ(timer.update(), 10000u);
}

} // namespace
