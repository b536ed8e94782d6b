#include "../city_model/support/city_fixtures.h"
#include "cells_game/city_screen/city_screen_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using mathematics::Vector2l;

// The road edit's cancel button keeps its home while no offered cell lies
// under it, else takes the nearest clear place along the bottom.
TEST(CityButtonClearOfCells, MovesOnlyAsFarAsTheCellsAskAndStaysOnScreen) {
    using Box = std::pair<Vector2f, Vector2f>;
    const Vector2f home(122, 672), size(76, 76);
    struct Case {
        const char* what;
        std::vector<Box> cells;
        float x;
    } cases[] = {
        {"no cells", {}, 122},
        {"cells elsewhere", {{{400, 600}, {488, 640}}, {{122, 500}, {210, 540}}}, 122},
        {"a cell under it", {{{150, 700}, {238, 740}}}, 70},
        {"a run of cells from the left edge", {{{0, 690}, {88, 730}}, {{60, 670}, {148, 710}}, {{120, 650}, {208, 690}}}, 212},
        {"cells along the whole bottom", {{{0, 680}, {1024, 720}}}, 122},
        {"a cell near the right edge only", {{{100, 680}, {1000, 720}}}, 20},
    };
    for (const Case& c : cases) {
        const Vector2f place = city_button_clear_of_cells(home, size, 1024, c.cells);
        EXPECT_EQ(place.y, home.y) << c.what;
        EXPECT_EQ(place.x, c.x) << c.what;
    }
}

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

// A story's view frames what its page talks about (the town, a festival, a
// building just shown) in the rows a page leaves free, with as much of the
// town as fits: both whole when they fit, else at least a quarter of the part
// and the town's side facing it.
TEST(CityScroll, AStoryViewFramesItsPartWithAsMuchOfTheTownAsFits) {
    const Vector2f view(0, 0), view_size(1024, 768), ground_size(3600, 2000), before(-1000, -500);
    struct Area {
        Vector2f low, high;
    };
    enum Shown { both_whole, part_whole, part_whole_in_the_town, heart_seen, town_side, unmoved };
    const Area town{{1700, 700}, {2250, 950}}, festival{{2943, 483}, {3447, 740}};
    const Area town_by_the_road{{2500, 480}, {2800, 600}}, wide_town{{600, 300}, {3400, 1200}};
    const Area house{{2000, 800}, {2176, 919}}, corner{{70, 40}, {300, 200}}, nothing{{1, 1}, {0, 0}};
    const Area east_house{{2359, 622}, {2491, 724}}, long_town{{1479, 605}, {2491, 894}};
    const auto mid = [](const Area& a) { return (a.low + a.high) * 0.5f; };
    // A town spread wide, its buildings gathered at its west end; the view filled with it there.
    const Vector2f west_heart(900, 700);
    const struct {
        Area part, town;
        Vector2f heart;
        float free_top, free_bottom;
        Shown shown;
        const char* what;
    } cases[] = {
        {town, town, mid(town), 0, 768, both_whole, "the town, no page"},
        {town, town, mid(town), 333, 768, both_whole, "the town below a page"},
        {town, town, mid(town), 0, 420, both_whole, "the town above a page"},
        {festival, town_by_the_road, mid(town_by_the_road), 0, 768, both_whole, "a festival beside the town"},
        {festival, town_by_the_road, mid(town_by_the_road), 333, 768, both_whole, "a festival beside the town, below a page"},
        {festival, town, mid(town), 333, 768, town_side, "a festival far from the town"},
        {house, wide_town, mid(wide_town), 333, 768, part_whole_in_the_town, "a building just shown in a town wider than the view"},
        {east_house, long_town, mid(long_town), 333, 768, part_whole_in_the_town, "a building just shown at the end of a town a little wider"},
        {wide_town, wide_town, west_heart, 333, 768, heart_seen, "a sprawling town, seen where its buildings gather"},
        {corner, corner, mid(corner), 0, 768, part_whole, "a town in the ground's corner"},
        {nothing, town, mid(town), 333, 768, unmoved, "nothing to frame"},
        {festival, nothing, mid(nothing), 333, 768, part_whole, "a festival and no town"},
    };
    for (const auto& c : cases) {
        const Vector2f ground = city_ground_framing(c.part.low, c.part.high, c.town.low, c.town.high, c.heart, before,
                                                    view, view_size, ground_size, c.free_top, c.free_bottom);
        if (c.shown == unmoved) {
            EXPECT_EQ(ground, before) << c.what;
            continue;
        }
        EXPECT_EQ(ground, Vector2f(std::trunc(ground.x), std::trunc(ground.y))) << c.what;
        EXPECT_TRUE(ground.x <= 0 && ground.y <= 0 && ground.x >= view_size.x - ground_size.x &&
                    ground.y >= view_size.y - ground_size.y)
            << c.what << ": the view leaves the ground";
        // The free part of the view, in ground coordinates.
        const Area seen{{-ground.x, c.free_top - ground.y}, {view_size.x - ground.x, c.free_bottom - ground.y}};
        const auto whole = [&](const Area& a) {
            return a.low.x >= seen.low.x && a.high.x <= seen.high.x && a.low.y >= seen.low.y && a.high.y <= seen.high.y;
        };
        const auto seen_along = [&](float low, float high, float seen_low, float seen_high) {
            return std::min(high, seen_high) - std::max(low, seen_low);
        };
        const std::string where = std::string(c.what) + ": the free view (" + std::to_string(int(seen.low.x)) + "," +
                                  std::to_string(int(seen.low.y)) + ")-(" + std::to_string(int(seen.high.x)) + "," +
                                  std::to_string(int(seen.high.y)) + ")";
        if (c.shown == both_whole) {
            EXPECT_TRUE(whole(c.part) && whole(c.town)) << where;
        } else if (c.shown == part_whole) {
            EXPECT_TRUE(whole(c.part)) << where;
        } else if (c.shown == part_whole_in_the_town) {
            // The rest of the view is the town's, as much of it as the part lets in.
            EXPECT_TRUE(whole(c.part)) << where;
            EXPECT_GE(seen_along(c.town.low.x, c.town.high.x, seen.low.x, seen.high.x), view_size.x - 2 * kCityShownMargin - 1)
                << where;
        } else if (c.shown == heart_seen) {
            // Its heart in view, and town, not the grass beyond it, to the view's edge.
            EXPECT_TRUE(c.heart.x >= seen.low.x && c.heart.x <= seen.high.x && c.heart.y >= seen.low.y &&
                        c.heart.y <= seen.high.y)
                << where;
            EXPECT_TRUE(seen.low.x >= c.town.low.x - kCityShownMargin - 1 && seen.low.y >= c.town.low.y - kCityShownMargin - 1)
                << where;
        } else if (c.shown == town_side) {
            // The festival is what the page tells of: whole, the view reaching toward the town.
            EXPECT_TRUE(whole(c.part)) << where;
            const bool town_east = c.town.low.x > c.part.high.x;
            EXPECT_TRUE(town_east ? seen.low.x >= c.part.low.x - kCityShownMargin - 1
                                  : seen.high.x <= c.part.high.x + kCityShownMargin + 1)
                << where << ": the view leans away from the town";
            EXPECT_GT(seen_along(c.town.low.y, c.town.high.y, seen.low.y, seen.high.y), 0) << where;
        }
    }
}

// A town taller than the rows a page leaves it is cut at the page's edge: a
// waiting coin there is moved wholly into sight, the least it takes, so that
// its count can be read (or, when no row shows them all, wholly under the
// page); one under the page or in view stays so.
TEST(CityScroll, AFramedTownKeepsItsWaitingCoinsClearOfThePagesEdge) {
    using Boxes = std::vector<std::pair<Vector2f, Vector2f>>;
    // The view 0..768; a page over the view's top, 436 rows high.
    const Boxes page_on_top{{{0, 0}, {1024, 436}}};
    const Boxes cut_by_the_page{{{900, 500}, {960, 560}}}, under_the_page{{{900, 300}, {960, 360}}};
    const Boxes in_view{{{900, 600}, {960, 660}}}, cut_by_the_view{{{900, 850}, {960, 910}}};
    // A page from row 105 to 335 under the bar (rows 0 to 40), as a story shows it.
    const Boxes page_in_the_middle{{{200, 105}, {800, 335}}, {{0, 0}, {1024, 40}}};
    const Boxes over_the_page{{{400, 560}, {460, 640}}}, beside_the_page{{{850, 560}, {910, 640}}};
    const struct {
        Boxes coins, covers;
        float ground_y, expected;
        const char* what;
    } cases[] = {
        {cut_by_the_page, page_on_top, -100, -64, "a coin half under the page comes down below it"},
        {cut_by_the_view, page_on_top, -100, -142, "a coin half below the view comes up into it"},
        {under_the_page, page_on_top, -100, -100, "a coin wholly under the page stays there"},
        {in_view, page_on_top, -100, -100, "a coin in view stays"},
        {{in_view[0], cut_by_the_page[0]}, page_on_top, -100, -64, "a coin in view stays in it while another comes down"},
        {{under_the_page[0], cut_by_the_page[0]}, page_on_top, -100, -64, "none is cut: the one under the page stays under it"},
        {{cut_by_the_page[0], {{900, 790}, {960, 850}}}, page_on_top, -100, -124,
         "two that cannot both be seen whole: the one half under the page goes wholly under it"},
        {over_the_page, page_in_the_middle, -500, -225, "a coin half over the page's top, no room under the bar: below the page"},
        {beside_the_page, page_in_the_middle, -500, -500, "a coin beside the page stays"},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(city_rows_clear_of_cuts({0, c.ground_y}, c.coins, c.covers, 0, 768, 2000), c.expected) << c.what;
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
