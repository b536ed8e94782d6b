/*
 * Works out places, clamps and small display choices for the city screen from plain arguments,
 * keeping no state between calls. Positions of the ground are screen coordinates, so a point of
 * the town is seen at ground plus its own coordinate. The scrolling and framing functions pass the
 * places they compute through clamp_axis last, so covering the view wins over centring. The two
 * functions that dodge boxes work by trial: they collect candidate places from box edges, test
 * each one and keep the best, falling back to the starting place when none passes.
 */
#include "cells_game/city_screen/city_screen_rules.h"

#include "cells_game/city_model/BuildingDescription.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kx {
namespace cells_game {

namespace {

// The ground covers the view while its start is at or before the view's start and its end at or
// past the view's end. With a view at 0 of size 800 and a ground of 2000, the allowed range is
// -1200 to 0. The ground must be at least as long as the view, otherwise lowest lies past
// view_position and the range is empty.
float clamp_axis(float value, float view_position, float view_size, float ground_size) {
    const float lowest = view_position + view_size - ground_size;
    if (value < lowest) {
        return lowest;
    }
    if (value > view_position) {
        return view_position;
    }
    return value;
}

} // namespace

mathematics::Vector2f city_button_clear_of_cells(
    const mathematics::Vector2f& home, const mathematics::Vector2f& size, float view_width,
    const std::vector<std::pair<mathematics::Vector2f, mathematics::Vector2f>>& cell_boxes) {
    // Only x varies; the row is home's. The comparisons are strict, so a button that just touches
    // a cell's edge still counts as clear.
    const auto clear = [&](float x) {
        for (const auto& box : cell_boxes) {
            if (box.first.x < x + size.x && x < box.second.x && box.first.y < home.y + size.y && home.y < box.second.y)
                return false;
        }
        return true;
    };
    if (clear(home.x)) return home;
    // Every cell's edge is a place where the button may just clear it.
    std::vector<float> places = {4.0f, view_width - size.x - 4.0f};
    // Rounding goes away from the cell, so the gap is never under 4 pixels. A cell from 100.5 to
    // 150.2 and a button 80 wide give the places 155 and 16.
    for (const auto& box : cell_boxes) {
        places.push_back(std::ceil(box.second.x) + 4.0f);
        places.push_back(std::floor(box.first.x) - size.x - 4.0f);
    }
    float best = home.x;
    // A negative distance means nothing has been found yet; best still holds home.x, which is what
    // comes back if every place fails.
    float best_distance = -1.0f;
    for (const float x : places) {
        // A place beside one cell may lie on another or outside the view, so each is tested
        // against all the cells again.
        if (x < 0.0f || x + size.x > view_width || !clear(x)) continue;
        const float distance = std::fabs(x - home.x);
        if (best_distance < 0.0f || distance < best_distance) best = x, best_distance = distance;
    }
    return mathematics::Vector2f(best, home.y);
}

CityScrollStep city_scroll_step(const mathematics::Vector2f& ground, const mathematics::Vector2f& delta,
                                const mathematics::Vector2f& remainder, const mathematics::Vector2f& view_position,
                                const mathematics::Vector2f& view_size, const mathematics::Vector2f& ground_size) {
    // The fraction left by the last step is added back, so slow drags are not lost. From -100,
    // three steps of -0.4 reach -100.4, -100.8 and -101.2, and the third moves the ground a pixel.
    // The caller must pass the returned remainder into the next call.
    const float x = clamp_axis(ground.x + delta.x + remainder.x, view_position.x, view_size.x, ground_size.x);
    const float y = clamp_axis(ground.y + delta.y + remainder.y, view_position.y, view_size.y, ground_size.y);
    CityScrollStep step;
    step.position = mathematics::Vector2l(static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y)));
    // Taken from the clamped value, so a push past the ground's edge is dropped instead of being
    // saved up against the way back. Truncation is toward zero, so the remainder has the sign of
    // the coordinate.
    step.remainder = mathematics::Vector2f(x - std::trunc(x), y - std::trunc(y));
    return step;
}

mathematics::Vector2f city_ground_showing(const mathematics::Vector2f& picture_min,
                                          const mathematics::Vector2f& picture_max,
                                          const mathematics::Vector2f& view_position,
                                          const mathematics::Vector2f& view_size,
                                          const mathematics::Vector2f& ground_size, float free_top, float free_bottom) {
    const float top = std::max(free_top, view_position.y);
    // Holding bottom at or below top on the screen keeps the free height from going negative when
    // a page leaves no rows.
    const float bottom = std::max(top, std::min(free_bottom, view_position.y + view_size.y));
    const float width = picture_max.x - picture_min.x;
    const float height = picture_max.y - picture_min.y + 2.0f * kCityShownMargin;
    // Puts the picture's centre on the view's centre: for a view from 0 to 800 and a picture from
    // 900 to 1100, x is 400 - 1000 = -600.
    const float x = view_position.x + view_size.x / 2.0f - (picture_min.x + width / 2.0f);
    float y = (top + bottom) / 2.0f - (picture_min.y + picture_max.y) / 2.0f;
    // Centring a picture this tall would push its top out of the free rows, so the top is set one
    // margin below them and the bottom gives way.
    if (height > bottom - top) y = top + kCityShownMargin - picture_min.y;
    return mathematics::Vector2f(std::trunc(clamp_axis(x, view_position.x, view_size.x, ground_size.x)),
                                 std::trunc(clamp_axis(y, view_position.y, view_size.y, ground_size.y)));
}

namespace {

// The centre, on one axis, of a view of that length framing the part with as much of the town as fits.
float city_framing_centre(float part_low, float part_high, float town_low, float town_high, float heart, float length) {
    const float low = std::min(part_low, town_low), high = std::max(part_high, town_high);
    if (high - low <= length) return (low + high) / 2.0f;
    if (part_low >= town_low && part_high <= town_high) {
        // A part of a town longer than the view: the town's heart, the view
        // filled with town, moved as far as the part needs to be whole.
        const float filled = std::min(std::max(heart, town_low + length / 2.0f), town_high - length / 2.0f);
        // A part longer than the view (the town itself) fills it instead.
        const float first = std::min(part_high - length / 2.0f, part_low + length / 2.0f);
        // For a part shorter than the view these bounds are the centres at which one end of the
        // part meets an end of the view. Take a town 0 to 2000, heart 300, length 800 and part
        // 1500 to 1700: filled is 400, the bounds are 1300 and 1900, and the answer 1300 shows 900
        // to 1700. For a longer part the two swap, hence the min and max.
        const float last = std::max(part_high - length / 2.0f, part_low + length / 2.0f);
        return std::min(std::max(filled, first), last);
    }
    // A part beside the town is what the page tells of: it stays whole (or,
    // longer than the view, its side facing the town), the rest of the view
    // reaching toward the town.
    const bool town_above = town_low + town_high > part_low + part_high;
    // The part sits at the end of the view away from the town. Part 0 to 200, town 500 to 2000 and
    // length 800 give centre 400, so the view shows 0 to 800 and the first 300 of the town.
    if (part_high - part_low <= length) return town_above ? part_low + length / 2.0f : part_high - length / 2.0f;
    return town_above ? part_high - length / 2.0f : part_low + length / 2.0f;
}

} // namespace

mathematics::Vector2f city_ground_framing(const mathematics::Vector2f& part_min, const mathematics::Vector2f& part_max,
                                          const mathematics::Vector2f& town_min, const mathematics::Vector2f& town_max,
                                          const mathematics::Vector2f& town_heart,
                                          const mathematics::Vector2f& ground_position,
                                          const mathematics::Vector2f& view_position,
                                          const mathematics::Vector2f& view_size,
                                          const mathematics::Vector2f& ground_size, float free_top, float free_bottom) {
    // Written as a negated test so that a NaN coordinate, for which every comparison is false,
    // also leaves the ground alone.
    if (!(part_min.x <= part_max.x && part_min.y <= part_max.y)) return ground_position;
    // An empty town adds nothing to the part.
    const bool town = town_min.x <= town_max.x && town_min.y <= town_max.y;
    // The part then stands in as its own town, but town_heart still steers the view along a part
    // too long to fit.
    const mathematics::Vector2f low = town ? town_min : part_min, high = town ? town_max : part_max;
    const float top = std::max(free_top, view_position.y);
    const float bottom = std::max(top, std::min(free_bottom, view_position.y + view_size.y));
    const float m = 2.0f * kCityShownMargin;
    // The margin is taken off the length on both sides, while the centre found still applies to
    // the full view. The floor of zero guards views smaller than the margins.
    const float cx = city_framing_centre(part_min.x, part_max.x, low.x, high.x, town_heart.x, std::max(view_size.x - m, 0.0f));
    const float cy =
        city_framing_centre(part_min.y, part_max.y, low.y, high.y, town_heart.y, std::max(bottom - top - m, 0.0f));
    const float x = view_position.x + view_size.x / 2.0f - cx;
    const float y = (top + bottom) / 2.0f - cy;
    return mathematics::Vector2f(std::trunc(clamp_axis(x, view_position.x, view_size.x, ground_size.x)),
                                 std::trunc(clamp_axis(y, view_position.y, view_size.y, ground_size.y)));
}

float city_rows_clear_of_cuts(const mathematics::Vector2f& ground,
                              const std::vector<std::pair<mathematics::Vector2f, mathematics::Vector2f>>& boxes,
                              const std::vector<std::pair<mathematics::Vector2f, mathematics::Vector2f>>& covers,
                              float view_position_y, float view_height, float ground_height) {
    enum class Look { whole, hidden, cut };
    const float view_top = view_position_y, view_bottom = view_position_y + view_height;
    const auto look = [&](const std::pair<mathematics::Vector2f, mathematics::Vector2f>& box, float y) {
        // Boxes move with the ground and are shifted to the screen here; covers are already in
        // screen coordinates.
        const float left = box.first.x + ground.x, right = box.second.x + ground.x;
        const float top = box.first.y + y, bottom = box.second.y + y;
        if (bottom <= view_top || top >= view_bottom) return Look::hidden;
        if (top < view_top || bottom > view_bottom) return Look::cut;
        // The first cover that overlaps the box decides. A box lying across two covers therefore
        // counts as cut, even if together they hide it.
        for (const auto& cover : covers) {
            if (cover.first.x >= right || cover.second.x <= left || cover.first.y >= bottom || cover.second.y <= top)
                continue;
            const bool under = left >= cover.first.x && right <= cover.second.x && top >= cover.first.y &&
                               bottom <= cover.second.y;
            return under ? Look::hidden : Look::cut;
        }
        return Look::whole;
    };
    // How many boxes seen at ground.y a row hides; none cut, or no such row.
    const auto lost = [&](float y) -> std::optional<int> {
        int hidden = 0;
        for (const auto& box : boxes) {
            const Look now = look(box, y);
            if (now == Look::cut) return std::nullopt;
            // A box already hidden at ground.y costs nothing, so only boxes the move would take
            // from sight are counted.
            hidden += now == Look::hidden && look(box, ground.y) != Look::hidden;
        }
        return hidden;
    };
    // Compared with itself, ground.y hides nothing new, so this is either 0 or empty. Past the
    // return below it is empty, and the first row without cuts is accepted whatever it hides.
    std::optional<int> best_lost = lost(ground.y);
    if (best_lost == 0) return ground.y;
    // Every edge of a box on an edge of the view or a cover is a row where it may just clear it.
    std::vector<float> edges = {view_top, view_bottom};
    for (const auto& cover : covers) edges.insert(edges.end(), {cover.first.y, cover.second.y});
    float best = ground.y;
    // ceil sets the box's top just past the edge, floor its bottom just before it. For a box from
    // 50 to 90 and an edge at 100.5, the rows are 51 and 10.
    for (const auto& box : boxes)
        for (const float edge : edges)
            for (const float y : {std::ceil(edge - box.first.y), std::floor(edge - box.second.y)}) {
                // Clamping can pull a row off the edge it was made for, so the clamped row is the
                // one judged.
                const float at = clamp_axis(y, view_position_y, view_height, ground_height);
                const std::optional<int> hides = lost(at);
                if (!hides) continue;
                if (!best_lost || *hides < *best_lost ||
                    (*hides == *best_lost && std::fabs(at - ground.y) < std::fabs(best - ground.y)))
                    best = at, best_lost = hides;
            }
    return best;
}

bool city_press_is_drag(const mathematics::Vector2f& press, const mathematics::Vector2f& point) {
    const float dx = point.x - press.x;
    const float dy = point.y - press.y;
    // Squared lengths spare the root; a move of (6, 8) is exactly 10 pixels and is still a press.
    return dx * dx + dy * dy > 100.0f;
}

std::vector<std::string> level_digit_names(int32_t n, bool has_hundred) {
    if (n <= 0 || (n >= 100 && !has_hundred) || n >= 110) {
        // Nothing past what the scene can spell.
        return {};
    }
    if (n < 10) {
        return {std::to_string(n)};
    }
    // 37 gives "30" and "07", 40 gives "40" and "00", and 105 gives "100" and "05".
    return {std::to_string(n / 10) + "0", "0" + std::to_string(n % 10)};
}

int32_t lit_progress_signs(int32_t level_number_in_chapter, bool after_win) {
    // In the fourth level of a chapter three signs are lit, and the fourth joins them after the
    // win.
    return after_win ? level_number_in_chapter : level_number_in_chapter - 1;
}

int32_t chapter_element_index(int32_t current_chapter, bool previous_chapter) {
    // Chapters are numbered from one: chapter 3 gives 2, or 1 for the previous one. Chapter 1 has
    // none before it and stays at 0.
    return previous_chapter && current_chapter - 1 > 0 ? current_chapter - 2 : current_chapter - 1;
}

int32_t panel_name_font_size(const std::wstring& localized_name) { return localized_name.size() > 13 ? 16 : 18; }

bool panel_price_in_gold(const BuildingLevelCost& price) { return price.gold > 0; }

std::string panel_price_text(const BuildingLevelCost& price) {
    // One currency is shown: a price of 5 gold and 300 silver reads "5".
    return std::to_string(panel_price_in_gold(price) ? price.gold : price.silver);
}

bool panel_has_count_badge(const BuildingDescription& kind) {
    // Levels are indexed from zero, so a kind without levels is turned away before index -1 could
    // be asked for.
    return kind.levels > 0 && kind.cost_up_to(kind.levels - 1).gold > 0;
}

} // namespace cells_game
} // namespace kx
