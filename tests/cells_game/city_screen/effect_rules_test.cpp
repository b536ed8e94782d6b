/*
 * Pins the arithmetic behind the city screen's effects: which sign a won level earns, when and
 * where sparkles appear, and where signs and marks are placed. Each expectation calls a static
 * rule with literal numbers, so no screen is built. Where a rule draws random numbers, a scripted
 * source supplies them in a fixed order, which makes the delays exact.
 */
#include "cells_game/city_screen/CityEffectRules.h"
#include "support/scripted_random.h"

#include <gtest/gtest.h>

#include <optional>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using test::ScriptedRandom;

TEST(CityEffectRulesTest, TheEarnedLevelSignIsTheWonLevelsOwnAndNoneOutsideTheTen) {
    // Numbers 1 to 10 map to the index one lower; anything else gives no sign. The lowest int32_t
    // is included because subtracting one from it before a range check would overflow.
    struct Case {
        int32_t number;
        std::optional<int32_t> sign;
    } cases[] = {{1, 0}, {2, 1}, {10, 9}, {11, std::nullopt}, {0, std::nullopt},
                 {-2147483647 - 1, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(CityEffectRules::earned_level_sign(c.number), c.sign) << c.number;
}

TEST(CityEffectRulesTest, SparklesDrawDelayThenJitterInOrder) {
    const auto sign = CityEffectRules::level_sign_sparkle(Vector2f(100.0f, 200.0f), Vector2f(41.0f, 30.0f));
    EXPECT_EQ(sign.point, Vector2f(121.0f, 215.0f)) << "the sign's centre, 120.5 rounded up";
    EXPECT_FLOAT_EQ(sign.delay, 0.0f);

    ScriptedRandom start({0, 5000, 10000});
    const auto chapter = CityEffectRules::chapter_start_sparkles(Vector2f(81.0f, 60.0f), start);
    // Stops the test here on a wrong count, since the lines below index the result.
    ASSERT_EQ(chapter.size(), 3u);
    EXPECT_EQ(chapter[0].point, Vector2f(41.0f, 30.0f));
    EXPECT_FLOAT_EQ(chapter[0].delay, 0.0f);
    EXPECT_FLOAT_EQ(chapter[1].delay, 0.9f);
    EXPECT_FLOAT_EQ(chapter[2].delay, 1.8f);

    ScriptedRandom out({0});
    const auto flying = CityEffectRules::chapter_out_sparkles(out);
    ASSERT_EQ(flying.size(), 3u);
    EXPECT_EQ(flying[2].point, Vector2f(312.0f, 710.0f));
    EXPECT_FLOAT_EQ(flying[2].delay, 3.0f);
}

TEST(CityEffectRulesTest, PlacesOfSignsAndMarks) {
    // The x is 10 + (80 - 120) / 2 = -10, and the y is 20 + (81 - 100) / 2 = 10.5.
    EXPECT_EQ(CityEffectRules::centred_clone(Vector2f(10.0f, 20.0f), Vector2f(120.0f, 100.0f), Vector2f(80.0f, 81.0f)),
              Vector2f(-10.0f, 11.0f)) << "10.5 rounds up";
    // The sign is centred on the sum of the first two vectors: 300.5 + 4 - 32 = 272.5, rounded up
    // to 273, and 200 + 6 - 24 = 182.
    EXPECT_EQ(CityEffectRules::resource_sign_position(Vector2f(300.5f, 200.0f), Vector2f(4.0f, 6.0f),
                                                      Vector2f(64.0f, 48.0f)),
              Vector2f(273.0f, 182.0f));
    // A waiting sign 40 x 90 (its plate hangs below its coin) on a 1000 x 800 plane.
    const CityEffectRules::Box sign{-10.0f, 0.0f, 30.0f, 90.0f}, plane{0.0f, 0.0f, 1000.0f, 800.0f};
    const struct {
        const char* what;
        Vector2f placed;
        std::optional<float> top;
        Vector2f expected;
    } signs[] = {
        {"nothing drawn under it stays", {300.0f, 200.0f}, std::nullopt, {300.0f, 200.0f}},
        {"a roof well below stays", {300.0f, 200.0f}, 400.0f, {300.0f, 200.0f}},
        {"a roof under the plate lifts it a gap above", {300.0f, 200.0f}, 250.0f, {300.0f, 156.0f}},
        {"a roof at a fraction lifts it clear", {300.0f, 200.0f}, 250.5f, {300.0f, 156.0f}},
        {"lifted past the top it stays on the plane", {300.0f, 20.0f}, 60.0f, {300.0f, 0.0f}},
        {"past the left edge", {2.0f, 200.0f}, std::nullopt, {10.0f, 200.0f}},
        {"past the right and bottom edges", {990.0f, 760.0f}, std::nullopt, {970.0f, 710.0f}},
    };
    // At y 200 the sign's bottom is 290, so a roof at 250 lifts it to 250 - 4 - 90 = 156. A roof
    // at 250.5 gives 156.5, which rounds down here to keep the gap.
    for (const auto& c : signs)
        EXPECT_EQ(CityEffectRules::resource_sign_clear_of(c.placed, sign, c.top, plane), c.expected) << c.what;
    const auto& marks = CityEffectRules::new_mark_points();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_STREQ(marks[0].flag, "city_trophies");
    EXPECT_EQ(marks[2].point, Vector2f(160.0f, 711.0f));
}

} // namespace
} // namespace cells_game
} // namespace kx
