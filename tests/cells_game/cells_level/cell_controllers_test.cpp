/*
 * Steps three controllers that move a control over time and compares its position with values
 * worked out by hand: a walk along points, a tremble around a base place and a push away from a
 * centre. Each test builds a bare control, hands it to a controller and calls update() with chosen
 * time steps. Where a controller takes a callback, the tests also count the calls, since an end
 * must be reported once.
 */
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/cells_level/NoisedControlModifier.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kx::cells_game::CellMoveController;
using kx::cells_game::ExplosionWaveController;
using kx::cells_game::NoisedControlModifier;
using kx::mathematics::Vector2f;
using kx::user_interface::BaseControl;

std::shared_ptr<BaseControl> control_at(const Vector2f& p) {
    auto c = std::make_shared<BaseControl>("cell", nullptr);
    c->set_position(p);
    return c;
}

// Row 3 of the transform holds the translation, with x in column 0 and y in column 1.
Vector2f position(const BaseControl& c) { return Vector2f(c.local_transform()(3, 0), c.local_transform()(3, 1)); }

// The do-while wrapper makes the macro a single statement, and the position is read once for both
// checks.
#define EXPECT_AT(control, px, py)                                                                                     \
    do {                                                                                                               \
        const Vector2f at_ = position(*(control));                                                                     \
        EXPECT_NEAR(at_.x, (px), 1e-3f);                                                                               \
        EXPECT_NEAR(at_.y, (py), 1e-3f);                                                                               \
    } while (false)

// Every segment takes the same share of the time, whatever its length.
TEST(CellMove, WalksEachSegmentInEqualTimeAndCallsBackOnceAtTheEnd) {
    auto c = control_at(Vector2f());
    int calls = 0;
    CellMoveController move(c, 1.0f, [&] { ++calls; });
    move.add_point(Vector2f(0, 0));
    move.add_point(Vector2f(10, 0));
    move.add_point(Vector2f(10, 40));
    // One second over two segments gives each 0.5 s, so a step of 0.25 s covers half of one: 5 of
    // the first 10 units, then 20 of the next 40. The fifth step comes after the end and must
    // neither move the control nor call back again.
    const struct {
        float x, y;
        bool active;
    } steps[] = {{5, 0, true}, {10, 0, true}, {10, 20, true}, {10, 40, false}, {10, 40, false}};
    for (const auto& s : steps) {
        move.update(0.25f);
        EXPECT_AT(c, s.x, s.y);
        EXPECT_EQ(move.active(), s.active);
    }
    EXPECT_EQ(calls, 1);
}

TEST(CellMove, SinglePointsZeroDurationsAndLargeStepsLandOnTheLastPoint) {
    // A single point is reached at the first update, but the controller stays active until its
    // duration has passed. With a duration of zero even a zero step ends it, and a step of 5 s
    // skips the middle points.
    const struct {
        int points;
        float duration, dt;
        bool active_after;
    } cases[] = {{1, 0.3f, 0.01f, true}, {1, 0.0f, 0.0f, false}, {3, 0.0f, 0.0f, false}, {3, 0.1f, 5.0f, false}};
    for (const auto& k : cases) {
        // The start lies off the path, so a controller that never moved the control would be
        // noticed.
        auto c = control_at(Vector2f(-1, -1));
        int calls = 0;
        CellMoveController move(c, k.duration, [&] { ++calls; });
        for (int i = 0; i < k.points; ++i) {
            move.add_point(Vector2f(static_cast<float>(7 * i), 3));
        }
        move.update(k.dt);
        EXPECT_AT(c, 7.0f * static_cast<float>(k.points - 1), 3.0f);
        EXPECT_EQ(move.active(), k.active_after);
        EXPECT_EQ(calls, k.active_after ? 0 : 1);
    }
}

// Offset i is (i, -2i), so a place between two offsets is easy to compute: at 0.5 it is (0.5, -1).
// The walk passes ten offsets a second, which makes fifty of them a period of 5 s.
std::vector<Vector2f> offsets() {
    std::vector<Vector2f> out;
    for (int i = 0; i < 50; ++i) {
        out.emplace_back(static_cast<float>(i), static_cast<float>(-2 * i));
    }
    return out;
}

TEST(NervousTremble, NeverSwitchedOnLeavesTheControlAlone) {
    auto c = control_at(Vector2f(100, 50));
    // Any call of this callback fails the test.
    NoisedControlModifier tremble(c, offsets(), [] { ADD_FAILURE() << "called back"; });
    c->set_position(Vector2f(1, 2)); // moved by someone else after construction
    tremble.update(1.0f);
    tremble.update(7.5f);
    EXPECT_AT(c, 1, 2);
    EXPECT_TRUE(tremble.finished());
}

// Fades in over 0.05 s while walking the offsets, then fades out to its base.
TEST(NervousTremble, FadesInWalksTheOffsetsAndFadesBackToItsPlace) {
    auto c = control_at(Vector2f(100, 50));
    int calls = 0;
    NoisedControlModifier tremble(c, offsets(), [&] { ++calls; });
    tremble.set_on(true);
    tremble.update(0.025f); // level 0.5, a quarter of the way from offset 0 to 1
    EXPECT_AT(c, 100 + 0.5f * 0.25f, 50 - 0.5f * 0.5f);
    tremble.update(0.025f); // full strength, halfway
    EXPECT_AT(c, 100.5f, 49);
    // With the 0.05 s already spent this makes 5 s, so the walk is back at offset 0.
    tremble.update(4.95f); // one whole period
    EXPECT_FLOAT_EQ(tremble.level(), 1.0f);
    // Between (49, -98) and (0, 0) the middle is (24.5, -49).
    tremble.update(4.95f); // c = 49.5: halfway from the last offset back to the first
    EXPECT_AT(c, 100 + 24.5f, 50 - 49);

    tremble.set_on(false);
    tremble.update(0.025f);
    EXPECT_EQ(calls, 0);
    tremble.update(0.025f); // ends on 0 exactly
    EXPECT_EQ(calls, 1);
    // Compared exactly, without a tolerance: the end must restore the base place itself, leaving
    // no remainder of the tremble.
    EXPECT_EQ(position(*c), Vector2f(100, 50));
    EXPECT_TRUE(tremble.finished());
    tremble.update(0.5f);
    EXPECT_EQ(calls, 1);
}

// However the last step of a fade lands (below 0, on 0, or on a residue the
// owner would drop it at), the callback runs once and the control is home.
TEST(NervousTremble, EveryEndOfAFadeCallsBackOnce) {
    // The fade lasts 0.05 s: the first step ends it exactly, the second overshoots and the third
    // leaves a tiny level above zero.
    for (const float last_step : {0.05f, 0.07f, 0.049999997f}) {
        auto c = control_at(Vector2f(10, 10));
        int calls = 0;
        NoisedControlModifier tremble(c, offsets(), [&] { ++calls; });
        tremble.set_on(true);
        // Longer than the fade-in, so the fade-out starts from full strength.
        tremble.update(0.3f);
        tremble.set_on(false);
        tremble.update(last_step);
        // Finishes a fade that still had a residue, and must not call back again for one that had
        // already ended.
        tremble.update(0.1f);
        EXPECT_EQ(calls, 1) << last_step;
        EXPECT_EQ(position(*c), Vector2f(10, 10)) << last_step;
    }
}

TEST(ExplosionWave, LeapsOutSwingsBackAndRestsHomeAfterItsDelay) {
    auto c = control_at(Vector2f(100, 0));
    ExplosionWaveController wave(c, Vector2f(0, 0), 1.0f, 0.1f);
    // Home is the place at construction, so this later move is overridden once the delay is over.
    c->set_position(Vector2f(7, 7));
    wave.update(0.05f); // still waiting: left alone
    EXPECT_AT(c, 7, 7);
    // The first step uses up the delay and puts the control back at 100. It then leaps 20 outwards
    // in 0.1 s, swings to 5 inside its home in another 0.1 s and returns in 0.05 s; a very long
    // step afterwards changes nothing.
    const struct {
        float dt, x;
    } steps[] = {{0.05f, 100}, {0.05f, 110}, {0.05f, 120}, {0.1f, 95}, {0.05f, 100}, {10.0f, 100}};
    for (const auto& s : steps) {
        wave.update(s.dt);
        EXPECT_AT(c, s.x, 0);
    }
}

TEST(ExplosionWave, PushesAlongTheDirectionFromTheCentreScaledByStrength) {
    auto c = control_at(Vector2f(3, 4));
    ExplosionWaveController wave(c, Vector2f(0, 0), 0.5f, 0.0f);
    wave.update(0.1f);
    // From the centre to (3, 4) the direction is (0.6, 0.8), and a strength of 0.5 halves the leap
    // of 20 to 10, giving (9, 12).
    EXPECT_AT(c, 3 + 0.6f * 10, 4 + 0.8f * 10);
    wave.update(0.025f); // eased: a quarter of the leg's time covers less than a quarter of the way
    const Vector2f p = position(*c);
    // The bound is 9 - 1.125 = 7.875.
    EXPECT_GT(p.x, 9 - 0.25f * 7.5f * 0.6f);
}

TEST(ExplosionWave, AControlOnTheCentreStays) {
    auto c = control_at(Vector2f(50, 60));
    // Here the direction has zero length and cannot be normalised; the position must stay exact
    // through all phases of the wave.
    ExplosionWaveController wave(c, Vector2f(50, 60), 1.0f, 0.0f);
    for (const float dt : {0.0f, 0.05f, 0.1f, 0.1f, 1.0f}) {
        wave.update(dt);
        EXPECT_EQ(position(*c), Vector2f(50, 60));
    }
}

} // namespace
