/*
 * Checks how KeyTrack turns a time into a value, for floats, bools, colours and matrices and with
 * linear and stepwise interpolation. The tests cover times between the keys, times outside them
 * under each repeat type, and unusual tracks: empty, with one key, with keys out of order or of
 * zero length. Keys are given as value first, then time.
 */
#include "kx/Exception.h"
#include "kx/image/Color4.h"
#include "kx/mathematics/KeyTrack.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace kx::mathematics;
using kx::image::Color4f;

using LinearFloat = KeyTrack<float, LinearInterpolator<float>>;
using StepFloat = KeyTrack<float, DiscreteInterpolator<float>>;

// Gives 10 at time 0 and 20 at time 1, so the linear result is 10 + 10 * t once the time is
// brought into the range 0 to 1.
template <typename Track>
Track two_keys(int before, int after) {
    Track track;
    track.add_key(10.0f, 0.0f);
    track.add_key(20.0f, 1.0f);
    track.before_repeat_type = before;
    track.after_repeat_type = after;
    return track;
}

TEST(KeyTrack, InterpolationAndRepetitionOnTwoKeys) {
    struct Case {
        int repeat;
        float time;
        float linear;
        float step;
    };
    // Looping wraps the time upwards: -0.25 becomes 0.75 and gives 17.5, while 2.0 becomes 0 and
    // gives 10. Ping-pong mirrors every second pass: 1.25 becomes 0.75, and 2.25 becomes 0.25. The
    // step track holds the earlier key until the later one is reached, so 20 appears only when
    // clamped at 1 or beyond.
    const Case cases[] = {
        {kRepeatClamp, 0.0f, 10.0f, 10.0f},      {kRepeatClamp, 0.25f, 12.5f, 10.0f},
        {kRepeatClamp, 0.999f, 19.99f, 10.0f},   {kRepeatClamp, 1.0f, 20.0f, 20.0f},
        {kRepeatClamp, 3.0f, 20.0f, 20.0f},      {kRepeatClamp, -2.0f, 10.0f, 10.0f},
        {kRepeatLoop, 1.25f, 12.5f, 10.0f},      {kRepeatLoop, -0.25f, 17.5f, 10.0f},
        {kRepeatLoop, 2.0f, 10.0f, 10.0f},       {kRepeatLoop, 3.5f, 15.0f, 10.0f},
        {kRepeatPingPong, 1.25f, 17.5f, 10.0f},  {kRepeatPingPong, 2.25f, 12.5f, 10.0f},
        {kRepeatPingPong, -0.25f, 12.5f, 10.0f}, {kRepeatPingPong, -1.25f, 17.5f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("repeat " + std::to_string(c.repeat) + " at " + std::to_string(c.time));
        EXPECT_NEAR(two_keys<LinearFloat>(c.repeat, c.repeat).value(c.time), c.linear, 1e-4f);
        EXPECT_EQ(two_keys<StepFloat>(c.repeat, c.repeat).value(c.time), c.step);
    }
}

TEST(KeyTrack, EmptyTracksGiveTheZeroOfTheirValueAndOneKeyGivesItsValue) {
    EXPECT_EQ((KeyTrack<Color4f, LinearInterpolator<Color4f>>().value(0.3f)), Color4f(0, 0, 0, 0));
    EXPECT_FALSE((KeyTrack<bool, DiscreteInterpolator<bool>>().value(0.3f)));
    // An empty matrix track gives the default-constructed matrix, which is not the all-zero
    // Matrix4x4f(0.0f).
    EXPECT_EQ((KeyTrack<Matrix4x4f, LinearInterpolator<Matrix4x4f>>().value(0.3f)), Matrix4x4f());
    LinearFloat one;
    one.add_key(7.0f, 5.0f);
    // 9 is no repeat type, but with a single key the type is not consulted, so both times outside
    // the key return 7 without an exception.
    one.after_repeat_type = one.before_repeat_type = 9;
    EXPECT_EQ(one.value(-100.0f), 7.0f);
    EXPECT_EQ(one.value(100.0f), 7.0f);
}

TEST(KeyTrack, MatricesAndColoursMixComponentByComponent) {
    KeyTrack<Matrix4x4f, LinearInterpolator<Matrix4x4f>> m;
    m.add_key(Matrix4x4f(0.0f), 0.0f);
    Matrix4x4f b(0.0f);
    for (int i = 0; i < 16; ++i) b.m[i] = float(i) * 4.0f;
    m.add_key(b, 2.0f);
    // Time 0.5 is a quarter of the way from 0 to 2, so element i becomes 4i * 0.25 = i.
    const Matrix4x4f half = m.value(0.5f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(half.m[i], float(i)) << i;

    KeyTrack<Color4f, LinearInterpolator<Color4f>> c;
    c.add_key(Color4f(0, 1, 0, 1), 0.0f);
    c.add_key(Color4f(1, 0, 0.5f, 0), 1.0f);
    EXPECT_EQ(c.value(0.5f), Color4f(0.5f, 0.5f, 0.25f, 0.5f));
}

TEST(KeyTrack, KeysStayInAddingOrderAndABackwardPairEnclosesNothing) {
    LinearFloat t;
    EXPECT_EQ(t.add_key(1.0f, 0.0f), 0);
    EXPECT_EQ(t.add_key(2.0f, 2.0f), 1);
    EXPECT_EQ(t.add_key(3.0f, 1.0f), 2);
    // Length is last minus first in list order: 1.
    EXPECT_EQ(t.length(), 1.0f);
    // The pair from time 0 to 2 encloses 0.5 at a quarter: 1 + 0.25 * (2 - 1) = 1.25.
    EXPECT_NEAR(t.value(0.5f), 1.25f, 1e-6f);
    // 1.5 lies in no forward pair (2 -> 1 runs backwards): the last key's value.
    EXPECT_EQ(t.value(1.5f), 3.0f);
}

TEST(KeyTrack, AKeyAddedAfterAnEvaluationCountsInTheNextOne) {
    LinearFloat t = two_keys<LinearFloat>(kRepeatLoop, kRepeatLoop);
    // Evaluates once before the third key is added, so a length kept from this call would show up
    // below.
    EXPECT_NEAR(t.value(1.5f), 15.0f, 1e-5f);
    t.add_key(40.0f, 2.0f);
    EXPECT_EQ(t.length(), 2.0f);
    // 2.5 wraps by the new length of 2 to 0.5, halfway between 10 and 20.
    EXPECT_NEAR(t.value(2.5f), 15.0f, 1e-5f);
}

TEST(KeyTrack, LengthZeroAndFarTimesRepeatSafely) {
    for (int repeat : {kRepeatLoop, kRepeatPingPong}) {
        LinearFloat same;
        same.add_key(1.0f, 3.0f);
        same.add_key(2.0f, 3.0f);
        same.before_repeat_type = same.after_repeat_type = repeat;
        // A length of zero leaves nothing to divide or wrap by; the last key's value is expected
        // on both sides.
        EXPECT_EQ(same.value(10.0f), 2.0f);
        EXPECT_EQ(same.value(-10.0f), 2.0f);

        LinearFloat t = two_keys<LinearFloat>(repeat, repeat);
        for (float far : {1e30f, -1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
            const float v = t.value(far);
            // Such times have no meaningful place in the cycle, so only the range of the keys is
            // required. A NaN result fails both comparisons and is caught as well.
            EXPECT_TRUE(v >= 10.0f && v <= 20.0f) << far << " gave " << v;
        }
    }
}

TEST(KeyTrack, AnUnknownRepeatTypeRaisesTheEngineException) {
    LinearFloat t = two_keys<LinearFloat>(3, 3);
    // Between the keys the repeat type plays no part, so the unknown 3 raises only for times
    // outside them.
    EXPECT_EQ(t.value(0.5f), 15.0f);
    for (float outside : {-1.0f, 2.0f}) {
        try {
            t.value(outside);
            FAIL() << "no exception at " << outside;
        } catch (const kx::Exception& e) {
            const std::string text = e.message().to_string();
            // The start and the end of the message are matched separately, leaving the text inside
            // the parentheses open. The spelling must match the thrown text exactly.
            EXPECT_EQ(text.rfind("UNRECHABLE POINT REACHED AT KeyTrack(", 0), 0u) << text;
            EXPECT_NE(text.find(") : Unknown KeyTrackRepeatType!"), std::string::npos) << text;
        }
    }
}

} // namespace
