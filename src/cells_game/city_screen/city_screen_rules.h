#pragma once

#include "cells_game/city_model/BuildingLevelCost.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {

class BuildingDescription;

// Window-free answers the city screen's controls are built from.

// The ground's place after a scroll by delta: clamped so the ground covers
// the view, whole pixels, the fraction kept for the next step.
struct CityScrollStep {
    mathematics::Vector2l position;
    mathematics::Vector2f remainder;
};
CityScrollStep city_scroll_step(const mathematics::Vector2f& ground, const mathematics::Vector2f& delta,
                                const mathematics::Vector2f& remainder, const mathematics::Vector2f& view_position,
                                const mathematics::Vector2f& view_size, const mathematics::Vector2f& ground_size);
// The ground's place that shows a building's picture (a box on the ground)
// whole, a margin around it, in the rows of the view a page leaves free
// (free_top..free_bottom, screen rows): centred there, then clamped so the
// ground covers the view. A picture taller than the free rows keeps its top in sight.
mathematics::Vector2f city_ground_showing(const mathematics::Vector2f& picture_min,
                                          const mathematics::Vector2f& picture_max,
                                          const mathematics::Vector2f& view_position,
                                          const mathematics::Vector2f& view_size,
                                          const mathematics::Vector2f& ground_size, float free_top, float free_bottom);
// The ground's place that frames a part of the city (a box on the ground) in
// the rows a page leaves free, with as much of the town (another box) as fits:
// both whole and centred when they fit. On an axis that cannot hold both: a
// part of the town (a building just shown) whole, the view as near the
// town's heart (where its buildings gather) as that allows, filled with town; a part beside the town (a festival)
// whole, or its side facing the town when longer than the view, the rest of
// the view reaching toward the town. Clamped so the ground
// covers the view; an empty part (min above max) leaves the ground where it is.
mathematics::Vector2f city_ground_framing(const mathematics::Vector2f& part_min, const mathematics::Vector2f& part_max,
                                          const mathematics::Vector2f& town_min, const mathematics::Vector2f& town_max,
                                          const mathematics::Vector2f& town_heart,
                                          const mathematics::Vector2f& ground_position,
                                          const mathematics::Vector2f& view_position,
                                          const mathematics::Vector2f& view_size,
                                          const mathematics::Vector2f& ground_size, float free_top, float free_bottom);
// The ground's row (its y, near ground.y; its x stays) at which no box (a
// waiting coin, ground coordinates) is cut by the edge of the view or of a
// cover (a page, the bar; screen boxes), each box seen whole or hidden whole:
// of those rows, the one hiding the fewest boxes seen (even in part) at
// ground.y, then the nearest; ground.y when the ground allows none.
float city_rows_clear_of_cuts(const mathematics::Vector2f& ground,
                              const std::vector<std::pair<mathematics::Vector2f, mathematics::Vector2f>>& boxes,
                              const std::vector<std::pair<mathematics::Vector2f, mathematics::Vector2f>>& covers,
                              float view_position_y, float view_height, float ground_height);
// The margin kept around a shown building.
constexpr float kCityShownMargin = 24.0f;
// A press turns into a scroll drag once the pointer is more than 10 pixels away.
bool city_press_is_drag(const mathematics::Vector2f& press, const mathematics::Vector2f& point);

// Where a button of the bottom row goes while cells are offered to the
// pointer: its home when no cell's box (min and max, screen pixels) meets
// it, else the nearest place along the bottom edge, inside the view's width,
// that meets none; home when no such place exists.
mathematics::Vector2f city_button_clear_of_cells(const mathematics::Vector2f& home, const mathematics::Vector2f& size,
                                                 float view_width,
                                                 const std::vector<std::pair<mathematics::Vector2f, mathematics::Vector2f>>& cell_boxes);

// The "level_numbers" controls that show level n: one digit below 10, else
// tens ("30") and units ("07"); "100" for 100..109 when the scene has it;
// nothing from 100 on without it.
std::vector<std::string> level_digit_names(int32_t n, bool has_hundred);
// How many of the ten progress signs are lit for the level's number in its chapter.
int32_t lit_progress_signs(int32_t level_number_in_chapter, bool after_win);
// The element of "chapters" that describes the chapter (zero-based).
int32_t chapter_element_index(int32_t current_chapter, bool previous_chapter);

// Build panel rows.
int32_t panel_name_font_size(const std::wstring& localized_name);
// Gold when the price has any, else silver.
bool panel_price_in_gold(const BuildingLevelCost& price);
std::string panel_price_text(const BuildingLevelCost& price);
// A kind whose price over all its levels has gold shows how many stand.
bool panel_has_count_badge(const BuildingDescription& kind);

} // namespace cells_game
} // namespace kx
