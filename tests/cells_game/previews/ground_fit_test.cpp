#include "cells_game/previews/CityScreenShotControl.h"
#include "cells_game/city_model/saved_city_ground.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

const Vector2f kScreen(1024.0f, 768.0f);
const Vector2f kGround(3600.0f, 2000.0f);

Vector2f box_centre_on_screen(const GroundFit& fit, const Vector2f& point) {
    return Vector2f(point.x * fit.scale + fit.position.x, point.y * fit.scale + fit.position.y);
}

// A small town is drawn at its own size, never enlarged (an enlarged picture
// shows soft, its pixels stretched), centred in the picture.
TEST(GroundFit, SmallTownsKeepTheirSizeAndStayCentred) {
    const struct {
        Vector2f low, high;
    } cases[] = {
        {Vector2f(1400.0f, 700.0f), Vector2f(1720.0f, 880.0f)}, // a statue, a well, three houses
        {Vector2f(1000.0f, 600.0f), Vector2f(1600.0f, 900.0f)},
    };
    for (const auto& c : cases) {
        const GroundFit fit = fit_ground(c.low, c.high, kScreen, kGround);
        EXPECT_EQ(fit.scale, 1.0f);
        const Vector2f low = box_centre_on_screen(fit, c.low), high = box_centre_on_screen(fit, c.high);
        EXPECT_NEAR((low.x + high.x) / 2.0f, 512.0f, 0.05f);
        EXPECT_NEAR((low.y + high.y) / 2.0f, 384.0f, 0.05f);
        EXPECT_NEAR(fit.shown_min.x, -fit.position.x / fit.scale, 0.01f);
        EXPECT_NEAR(fit.shown_min.y, -fit.position.y / fit.scale, 0.01f);
    }
}

TEST(GroundFit, WideCitiesShrinkAndStayCentredOnTheirBox) {
    const Vector2f low(500.0f, 1000.0f), high(2500.0f, 1500.0f);
    const GroundFit fit = fit_ground(low, high, kScreen, Vector2f(3600.0f, 3000.0f));
    const float width = 2550.0f - 450.0f; // the margin of 50 on each side
    EXPECT_NEAR(fit.scale, 1024.0f / width, 1e-5);
    const Vector2f centre = box_centre_on_screen(fit, Vector2f(1500.0f, 1250.0f));
    EXPECT_NEAR(centre.x, 512.0f, 0.05f);
    EXPECT_NEAR(centre.y, 384.0f, 0.05f);
}

TEST(GroundFit, TheLeftSixtyFourColumnsAndTheGroundEdgesBoundTheView) {
    // A box at the ground's left edge starts at 64, not before.
    GroundFit fit = fit_ground(Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f), kScreen, kGround);
    EXPECT_EQ(fit.scale, 1.0f);
    EXPECT_EQ(fit.shown_min, Vector2f(64.0f, 0.0f));
    // At the far corner the view ends at the ground's end.
    fit = fit_ground(Vector2f(3500.0f, 1900.0f), Vector2f(3590.0f, 1990.0f), kScreen, kGround);
    EXPECT_EQ(fit.shown_min, Vector2f(kGround.x - kScreen.x, kGround.y - kScreen.y));
}

TEST(GroundFit, AnEmptyBoxShowsTheOpeningView) {
    for (const auto& box : {std::make_pair(Vector2f(10000, 10000), Vector2f(-10000, -10000)),
                            std::make_pair(Vector2f(5000, 5000), Vector2f(6000, 6000))}) {
        const GroundFit fit = fit_ground(box.first, box.second, kScreen, kGround);
        EXPECT_EQ(fit.scale, 1.0f);
        EXPECT_EQ(fit.position, Vector2f(512.0f - 2000.0f, 384.0f - 1000.0f));
    }
}

TEST(GroundPlacement, ClampsDragsAndCentresShortGrounds) {
    const struct {
        float position, length;
        float expected;
    } cases[] = {
        {50.0f, 3600.0f, 0.0f},           // beyond the left edge
        {-5000.0f, 3600.0f, 1024.0f - 3600.0f},
        {-700.0f, 3600.0f, -700.0f},
        {-100.0f, 800.0f, 112.0f},        // shorter than the view: centred, never dragged
        {300.0f, 800.0f, 112.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clamp_ground_axis(c.position, 0.0f, 1024.0f, c.length), c.expected) << c.position << " " << c.length;
    EXPECT_EQ(centred_ground_position(Vector2f(2000.0f, 1000.0f), Vector2f(0, 0), kScreen, kGround),
              Vector2f(-1488.0f, -616.0f));
    EXPECT_EQ(centred_ground_position(Vector2f(2000.5f, 1000.7f), Vector2f(0, 0), kScreen, kGround),
              Vector2f(-1488.0f, -616.0f)) << "truncated toward zero";
}

} // namespace
} // namespace cells_game
} // namespace kx
