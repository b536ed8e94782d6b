#include "cells_game/city_screen/city_screen_rules.h"

#include "cells_game/city_model/BuildingDescription.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace {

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

CityScrollStep city_scroll_step(const mathematics::Vector2f& ground, const mathematics::Vector2f& delta,
                                const mathematics::Vector2f& remainder, const mathematics::Vector2f& view_position,
                                const mathematics::Vector2f& view_size, const mathematics::Vector2f& ground_size) {
    const float x = clamp_axis(ground.x + delta.x + remainder.x, view_position.x, view_size.x, ground_size.x);
    const float y = clamp_axis(ground.y + delta.y + remainder.y, view_position.y, view_size.y, ground_size.y);
    CityScrollStep step;
    step.position = mathematics::Vector2l(static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y)));
    step.remainder = mathematics::Vector2f(x - std::trunc(x), y - std::trunc(y));
    return step;
}

mathematics::Vector2f city_ground_showing(const mathematics::Vector2f& picture_min,
                                          const mathematics::Vector2f& picture_max,
                                          const mathematics::Vector2f& view_position,
                                          const mathematics::Vector2f& view_size,
                                          const mathematics::Vector2f& ground_size, float free_top, float free_bottom) {
    const float top = std::max(free_top, view_position.y);
    const float bottom = std::max(top, std::min(free_bottom, view_position.y + view_size.y));
    const float width = picture_max.x - picture_min.x;
    const float height = picture_max.y - picture_min.y + 2.0f * kCityShownMargin;
    const float x = view_position.x + view_size.x / 2.0f - (picture_min.x + width / 2.0f);
    float y = (top + bottom) / 2.0f - (picture_min.y + picture_max.y) / 2.0f;
    if (height > bottom - top) y = top + kCityShownMargin - picture_min.y;
    return mathematics::Vector2f(std::trunc(clamp_axis(x, view_position.x, view_size.x, ground_size.x)),
                                 std::trunc(clamp_axis(y, view_position.y, view_size.y, ground_size.y)));
}

bool city_press_is_drag(const mathematics::Vector2f& press, const mathematics::Vector2f& point) {
    const float dx = point.x - press.x;
    const float dy = point.y - press.y;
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
    return {std::to_string(n / 10) + "0", "0" + std::to_string(n % 10)};
}

int32_t lit_progress_signs(int32_t level_number_in_chapter, bool after_win) {
    return after_win ? level_number_in_chapter : level_number_in_chapter - 1;
}

int32_t chapter_element_index(int32_t current_chapter, bool previous_chapter) {
    return previous_chapter && current_chapter - 1 > 0 ? current_chapter - 2 : current_chapter - 1;
}

int32_t panel_name_font_size(const std::wstring& localized_name) { return localized_name.size() > 13 ? 16 : 18; }

bool panel_price_in_gold(const BuildingLevelCost& price) { return price.gold > 0; }

std::string panel_price_text(const BuildingLevelCost& price) {
    return std::to_string(panel_price_in_gold(price) ? price.gold : price.silver);
}

bool panel_has_count_badge(const BuildingDescription& kind) {
    return kind.levels > 0 && kind.cost_up_to(kind.levels - 1).gold > 0;
}

} // namespace cells_game
} // namespace kx
