#include "../city_model/support/city_fixtures.h"
#include "cells_game/city_screen/city_screen_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using mathematics::Vector2l;

TEST(CityScroll, ClampsToTheGroundAndKeepsFractions) {
    const Vector2f view(0, 0);
    const Vector2f view_size(1024, 768);
    const Vector2f ground_size(3000, 2000);
    struct Case {
        Vector2f ground, delta;
        Vector2l position;
    } cases[] = {
        {{-100, -100}, {-50, 20}, {-150, -80}},
        {{-100, -100}, {500, 500}, {0, 0}},             // clamped at the view's corner
        {{-1900, -1200}, {-500, -500}, {-1976, -1232}}, // clamped at the far side
        {{-10, -10}, {-0.75f, 0}, {-10, -10}},          // truncated toward zero
    };
    for (const auto& c : cases) {
        const CityScrollStep step = city_scroll_step(c.ground, c.delta, {0, 0}, view, view_size, ground_size);
        EXPECT_EQ(step.position, c.position) << c.delta.x << "," << c.delta.y;
    }
    // Four steps of a quarter pixel move the ground one pixel.
    Vector2f ground(-200, -200);
    Vector2f remainder(0, 0);
    std::vector<Vector2l> positions;
    for (int i = 0; i < 4; ++i) {
        const CityScrollStep step =
            city_scroll_step(ground, {0.25f, -0.25f}, remainder, view, view_size, ground_size);
        ground = Vector2f(static_cast<float>(step.position.x), static_cast<float>(step.position.y));
        remainder = step.remainder;
        positions.push_back(step.position);
    }
    // Truncation toward zero: x (moving toward zero) shows the pixel at once, y at the fourth step.
    EXPECT_EQ(positions, (std::vector<Vector2l>{{-199, -200}, {-199, -200}, {-199, -200}, {-199, -201}}));
}

// A shown building's picture lies whole in the rows a page leaves free, a
// margin around it, unless the ground's edge stops the scroll.
TEST(CityScroll, AShownBuildingLiesWholeInTheFreeRows) {
    const Vector2f view(0, 0), view_size(1024, 768), ground_size(3600, 2000);
    const struct {
        Vector2f low, high;
        float free_top, free_bottom;
        const char* what;
    } cases[] = {
        {{1500, 800}, {1676, 919}, 0, 768, "a market, no page"},
        {{1500, 800}, {1676, 919}, 250, 768, "below a page at the top"},
        {{1500, 800}, {1676, 919}, 0, 500, "above a page at the bottom"},
        {{1500, 800}, {1676, 1300}, 250, 768, "taller than the free rows: its top in sight"},
        {{20, 30}, {196, 149}, 0, 768, "at the ground's corner"},
        {{3500, 1900}, {3590, 1990}, 250, 768, "at the far corner, under where a page would be"},
    };
    for (const auto& c : cases) {
        const Vector2f ground = city_ground_showing(c.low, c.high, view, view_size, ground_size, c.free_top, c.free_bottom);
        EXPECT_EQ(ground, Vector2f(std::trunc(ground.x), std::trunc(ground.y))) << c.what;
        EXPECT_LE(ground.x, 0.0f) << c.what;
        EXPECT_LE(ground.y, 0.0f) << c.what;
        EXPECT_GE(ground.x, view_size.x - ground_size.x) << c.what;
        EXPECT_GE(ground.y, view_size.y - ground_size.y) << c.what;
        const Vector2f low = c.low + ground, high = c.high + ground;
        const bool clamped = ground.x == 0.0f || ground.y == 0.0f || ground.x == view_size.x - ground_size.x ||
                             ground.y == view_size.y - ground_size.y;
        // At the ground's edge the view goes no further.
        if (clamped) continue;
        EXPECT_GE(low.x, kCityShownMargin) << c.what;
        EXPECT_LE(high.x, view_size.x - kCityShownMargin) << c.what;
        EXPECT_GE(low.y, c.free_top + kCityShownMargin - 1.0f) << c.what;
        if (c.high.y - c.low.y + 2 * kCityShownMargin <= c.free_bottom - c.free_top) {
            EXPECT_LE(high.y, c.free_bottom - kCityShownMargin + 1.0f) << c.what;
        }
    }
}

TEST(CityScroll, APressBecomesADragPastTenPixels) {
    EXPECT_FALSE(city_press_is_drag({100, 100}, {108, 100}));
    EXPECT_FALSE(city_press_is_drag({100, 100}, {106, 108})) << "exactly 10";
    EXPECT_TRUE(city_press_is_drag({100, 100}, {112, 100}));
}

TEST(CityLevelSigns, DigitsProgressAndChapterElements) {
    struct Case {
        int32_t n;
        bool hundred;
        std::vector<std::string> names;
    } cases[] = {
        {1, false, {"1"}},           {9, false, {"9"}},           {10, false, {"10", "00"}},
        {37, false, {"30", "07"}},   {99, false, {"90", "09"}},   {100, true, {"100", "00"}},
        {100, false, {}},            {109, true, {"100", "09"}},  {110, true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(level_digit_names(c.n, c.hundred), c.names) << c.n << " " << c.hundred;
    }
    EXPECT_EQ(lit_progress_signs(4, false), 3) << "entering the fourth level";
    EXPECT_EQ(lit_progress_signs(4, true), 4) << "after winning it";
    EXPECT_EQ(lit_progress_signs(1, false), 0);
    EXPECT_EQ(chapter_element_index(2, false), 1);
    EXPECT_EQ(chapter_element_index(2, true), 0);
    EXPECT_EQ(chapter_element_index(1, true), 0) << "no chapter before the first";
}

TEST(CityBuildPanel, RowTextsBadgesAndLevelPrices) {
    EXPECT_EQ(panel_name_font_size(L"Thirteen char"), 18);
    EXPECT_EQ(panel_name_font_size(L"Fourteen chars"), 16);

    test::CityText text;
    text.buildings = "<b name='house' group='group_0'/><b name='well' group='group_1'/>"
                     "<b name='inn' group='group_2'/><b name='bench' group='group_2'/>";
    text.building_descs = "<house levels='3'><level_0 gold='100'/><level_1 gold='50'/><level_2 gold='30'/>"
                          "<orientation_0/></house>"
                          "<well levels='2'><level_0 silver='5'/><level_1 silver='7' gold='1'/><orientation_0/></well>"
                          "<inn><level_0 gold='10' silver='20'/><orientation_0/></inn>"
                          "<bench><level_0 silver='3'/><orientation_0/></bench>";
    auto city = test::make_city(text);
    auto kind = [&](const char* name) -> const BuildingDescription& {
        return *city->building_description_by_name(name).description;
    };
    std::vector<std::string> prices;
    for (int32_t level = 0; level < 3; ++level) {
        prices.push_back(panel_price_text(city->cumulative_level_cost("house", level)));
    }
    EXPECT_EQ(prices, (std::vector<std::string>{"100", "150", "180"}));
    EXPECT_EQ(panel_price_text(city->cumulative_level_cost("inn", 0)), "10") << "gold only when it costs both";
    EXPECT_TRUE(panel_price_in_gold(city->cumulative_level_cost("inn", 0)));
    EXPECT_EQ(panel_price_text(city->cumulative_level_cost("bench", 0)), "3");
    EXPECT_FALSE(panel_price_in_gold(city->cumulative_level_cost("bench", 0)));
    EXPECT_TRUE(panel_has_count_badge(kind("house")));
    EXPECT_TRUE(panel_has_count_badge(kind("well"))) << "gold at its last level";
    EXPECT_FALSE(panel_has_count_badge(kind("bench"))) << "silver only";
}

} // namespace
} // namespace cells_game
} // namespace kx
