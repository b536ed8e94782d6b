// The campaign through the city: a new game to the city, the first level won
// and its reward shown, a house built on the cell the tutorial marks on the
// screen and roads laid with the second level's tutorial (by a drag, then by
// two clicks), its pages followed out of the road mode and the menu to Play,
// quit; after a restart "campaign", "no" finds the same city, purse and level.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/cells_level/CellsLevelResultDialog.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/IntroScreen.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace walk;

namespace {

using kx::cells_game::BaseCellsLevelScreen;
using kx::cells_game::CityScreen;

// What the first run left, for the second.
struct Kept {
    int32_t gold = -1, silver = -1, level = -1;
    size_t buildings = 0, roads = 0;
};
Kept kept;
// The walk runs the program in a process of its own: the first run leaves
// what it kept in this file for the second.
std::string kept_file;

void write_kept() {
    std::ofstream out(kept_file);
    out << kept.gold << ' ' << kept.silver << ' ' << kept.level << ' ' << kept.buildings << ' ' << kept.roads;
}

Kept read_kept() {
    Kept read;
    std::ifstream in(kept_file);
    in >> read.gold >> read.silver >> read.level >> read.buildings >> read.roads;
    return read;
}

std::shared_ptr<BaseCellsLevelScreen> level_on_view(const Turn& t) {
    auto level = std::dynamic_pointer_cast<BaseCellsLevelScreen>(t.screen_on_view());
    return level && level->is_shown() ? level : nullptr;
}

void click_cell(const Turn& t, long x, long y) {
    const kx::mathematics::Vector2f p = BaseCellsLevelScreen::cell_position(x, y);
    t.click(static_cast<int>(p.x), static_cast<int>(p.y));
}

std::shared_ptr<kx::cells_game::ScenarioDialogControl> tutorial_page(const CityScreen& city);

// A point in the open part of the view: inside the window, below the stats
// bar, above the buttons, off the tutorial's page.
bool open_city_point(const CityScreen& city, float x, float y) {
    if (x < 40 || x > 984 || y < 110 || y > 640) return false;
    const auto page = tutorial_page(city);
    const auto frame = page ? page->panel_layers()->find("frame") : nullptr;
    if (!frame) return true;
    const auto& f = frame->world_transform();
    return !(x > f(3, 0) - 10 && x < f(3, 0) + frame->size().x + 10 && y > f(3, 1) - 10 &&
             y < f(3, 1) + frame->size().y + 10);
}

// A visible marker whose centre lies in the open part of the view.
bool marker_in_open_view(const CityScreen& city, kx::user_interface::BaseControl& control) {
    if (!control.is_visible()) return false;
    const auto& m = control.world_transform();
    return open_city_point(city, m(3, 0) + control.size().x / 2, m(3, 1) + control.size().y / 2);
}

// Every cell offered to the pointer can be reached: no shown button lies over it.
void offered_cells_clear_of_buttons(const Turn& t, const CityScreen& city, const std::wstring& when) {
    const auto box = [](kx::user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        return std::make_pair(kx::mathematics::Vector2f(m(3, 0), m(3, 1)),
                              kx::mathematics::Vector2f(m(3, 0), m(3, 1)) + control.size());
    };
    for (const auto& layer : inside(city).buttons_scene()->controls()) {
        const std::string& name = layer->name();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, " -p") != 0 || !layer->is_visible()) continue;
        const auto button = box(*layer);
        for (const auto& marker : inside(city).marker_layer()->children()) {
            if (!marker->is_visible()) continue;
            const auto cell = box(*marker);
            if (cell.first.x < button.second.x && button.first.x < cell.second.x && cell.first.y < button.second.y &&
                button.first.y < cell.second.y)
                t.application().fail(when + L": an offered cell at (" + std::to_wstring(int(cell.first.x)) + L", " +
                                     std::to_wstring(int(cell.first.y)) + L") lies under the button " +
                                     std::wstring(name.begin(), name.end()));
        }
    }
}

std::shared_ptr<kx::user_interface::BaseControl> marker_in_view(const CityScreen& city) {
    for (const auto& marker : inside(city).marker_layer()->children())
        if (marker_in_open_view(city, *marker)) return marker;
    return nullptr;
}

// The cells a placement mark shows: its own and the footprint's others.
int64_t marked_cells(const kx::user_interface::BaseControl& marker) {
    int64_t marked = 1;
    for (const auto& mark : marker.children()) marked += mark->name() == "footprint" ? 1 : 0;
    return marked;
}

// The statue and every house stand in the open part of the view.
void town_in_view(const Turn& t, const CityScreen& city, const std::string& where) {
    const auto ground = kx::cells_game::control_position(*inside(city).ground());
    for (const auto& state : city.city().buildings()) {
        if (state->name != "statue" && state->name != "house") continue;
        const auto at = kx::cells_game::city_cell_position(state->x, state->y) + ground;
        if (!open_city_point(city, at.x, at.y))
            t.application().fail(std::wstring(where.begin(), where.end()) + L": the " +
                                 std::wstring(state->name.begin(), state->name.end()) + L" is out of the open view at (" +
                                 std::to_wstring(int(at.x)) + L"," + std::to_wstring(int(at.y)) + L")");
    }
}

void click_marker(const Turn& t, bool hover_only) {
    auto city = city_on_view(t);
    const auto marker = city ? marker_in_view(*city) : nullptr;
    if (!marker) {
        std::wstring where = L"no marker in the open part of the city:";
        if (city) for (const auto& m : inside(*city).marker_layer()->children()) {
            const auto& w = m->world_transform();
            where += L" (" + std::to_wstring(int(w(3, 0))) + L"," + std::to_wstring(int(w(3, 1))) + L")";
            if (where.size() > 300) break;
        }
        t.application().fail(where);
        return;
    }
    const auto& m = marker->world_transform();
    const int x = static_cast<int>(m(3, 0) + marker->size().x / 2);
    const int y = static_cast<int>(m(3, 1) + marker->size().y / 2);
    if (hover_only) t.move_to(x, y);
    else t.click(x, y);
}

// The left button pressed (down) or let go (up) on a marker in the open part of the city.
void press_marker(const Turn& t, bool down) {
    auto city = city_on_view(t);
    const auto marker = city ? marker_in_view(*city) : nullptr;
    if (!marker) return t.application().fail(L"no road marker in the open part of the city");
    const auto& m = marker->world_transform();
    const int x = static_cast<int>(m(3, 0) + marker->size().x / 2), y = static_cast<int>(m(3, 1) + marker->size().y / 2);
    if (down) t.press(x, y);
    else t.release(x, y);
}

kx::mathematics::Vector2f ground_at_press;
// Where Cancel stood when the road page came: a drag must not move it.
kx::mathematics::Vector2f cancel_at_press;

kx::mathematics::Vector2f road_cancel_place(const CityScreen& city) {
    const auto panel = inside(city).buttons_scene()->find("cancel_unroad -p");
    return panel ? kx::cells_game::control_position(*panel) : kx::mathematics::Vector2f(-1.0f, -1.0f);
}

void road_cancel_stays(const Turn& t, const CityScreen& city, const std::wstring& when) {
    const auto at = road_cancel_place(city);
    if (at != cancel_at_press)
        t.application().fail(when + L": Cancel moved from (" + std::to_wstring(int(cancel_at_press.x)) + L", " +
                             std::to_wstring(int(cancel_at_press.y)) + L") to (" + std::to_wstring(int(at.x)) + L", " +
                             std::to_wstring(int(at.y)) + L")");
}

// An arrow picture's head with the clear rim before its tip, in its 60 px box.
constexpr float kArrowHeadLength = 30.0f;

struct Box {
    float left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

Box box_of(kx::user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    return {m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
}

std::wstring describe(const Box& b) {
    return L"(" + std::to_wstring(int(b.left)) + L"," + std::to_wstring(int(b.top)) + L")-(" +
           std::to_wstring(int(b.right)) + L"," + std::to_wstring(int(b.bottom)) + L")";
}

// The road page points at the cell it waits for, at each of its two waits
// (the screenshots' pointer check judges where the arrow's tip lies).
void page_points(const Turn& t, const CityScreen& city, const std::string& moment) {
    const auto page = tutorial_page(city);
    bool arrow = false;
    if (page)
        for (const auto& child : page->children()) arrow = arrow || (child->is_visible() && child->name().rfind("arrow_", 0) == 0);
    if (!arrow) t.application().fail(L"the road page shows no arrow " + std::wstring(moment.begin(), moment.end()));
}

// The page's arrow stands beside the houses, not over them: neither the house
// the page asks to place nor one already built is hidden under it. Pointing
// into the plot the new house will stand on, its head enters that house's
// picture; its shaft stays off.
void arrow_clear_of_buildings(const Turn& t, const CityScreen& city, const std::string& moment) {
    const auto page = tutorial_page(city);
    if (!page) return;
    std::vector<std::shared_ptr<kx::cells_game::Building>> drawn = inside(city).building_views();
    if (inside(city).prototype()) drawn.push_back(inside(city).prototype());
    for (const auto& child : page->children()) {
        if (!child->is_visible() || child->name().rfind("arrow_", 0) != 0) continue;
        const std::string& way = child->name();
        const auto short_of_tip = [&](float by) {
            // Its tip rests on the cell's edge, which a house's picture may share: the rest stays off.
            Box a = box_of(*child);
            if (way == "arrow_left") a.left += by;
            if (way == "arrow_right") a.right -= by;
            if (way == "arrow_up") a.top += by;
            if (way == "arrow_down") a.bottom -= by;
            return a;
        };
        for (const auto& building : drawn) {
            const Box a = short_of_tip(building == inside(city).prototype() ? kArrowHeadLength : 8.0f);
            const auto& layer = building->diffuse_layer;
            if (!layer || !layer->is_visible() || layer->frames().empty()) continue;
            // The frame shown, where it is drawn: the layer's own box is only its anchor's.
            const auto& frame = layer->frames()[std::min(layer->shown_frame(), layer->frames().size() - 1)];
            const Box at = box_of(*layer);
            const Box b = {at.left + frame.offset.x, at.top + frame.offset.y, at.left + frame.offset.x + frame.size.x,
                           at.top + frame.offset.y + frame.size.y};
            if (a.overlaps(b))
                t.application().fail(std::wstring(moment.begin(), moment.end()) + L": the " +
                                     std::wstring(child->name().begin(), child->name().end()) + L" at " + describe(a) +
                                     L" covers a house drawn at " + describe(b));
        }
    }
}

// The city's tutorial page on screen, or null.
std::shared_ptr<kx::cells_game::ScenarioDialogControl> tutorial_page(const CityScreen& city) {
    const auto found = city.dialogs().find("tutorial");
    if (found == city.dialogs().end() || !found->second->is_visible() || !found->second->parent()) return nullptr;
    return found->second->panel_layers() && found->second->panel_layers()->find("frame") ? found->second : nullptr;
}

// The count is for the city's own moves after an action inside it (scrolls,
// menus opening, builders at work); settled() covers any change of screen.
bool city_ready(const Turn& t, long turns) { return city_on_view(t) && t.settled() && t.turns_in_step() > turns; }

kx::cells_game::City& city_model(const Turn& t) { return *t.application().game_screen()->hero()->city; }

// The city at rest with its tutorial page up, waiting for the event.
bool page_waits_for(const Turn& t, const std::string& event) {
    const auto city = city_on_view(t);
    if (!city || !city_ready(t, 40) || !tutorial_page(*city)) return false;
    const auto& awaited = city->awaited_events();
    return std::find(awaited.begin(), awaited.end(), event) != awaited.end();
}

// The page names a button: the button is on the screen and the arrow's tip on it.
void page_arrow_on_button(const Turn& t, const std::string& button, const std::string& moment) {
    const std::wstring when(moment.begin(), moment.end()), name(button.begin(), button.end());
    const auto city = city_on_view(t);
    const auto page = city ? tutorial_page(*city) : nullptr;
    const auto scene = city ? inside(*city).buttons_scene() : nullptr;
    const auto layer = scene ? scene->find(button + " -n") : nullptr;
    if (!page || !layer || !layer->is_visible()) return t.application().fail(when + L": " + name + L" is not on the screen");
    std::shared_ptr<kx::user_interface::BaseControl> arrow;
    for (const auto& child : page->children())
        if (child->is_visible() && child->name().rfind("arrow_", 0) == 0) arrow = child;
    if (!arrow) return t.application().fail(when + L" shows no arrow");
    const Box a = box_of(*arrow), b = box_of(*layer);
    const std::string& way = arrow->name();
    const float tx = way == "arrow_left" ? a.left + 4 : way == "arrow_right" ? a.right - 4 : (a.left + a.right) / 2;
    const float ty = way == "arrow_up" ? a.top + 4 : way == "arrow_down" ? a.bottom - 4 : (a.top + a.bottom) / 2;
    if (tx < b.left || tx >= b.right || ty < b.top || ty >= b.bottom)
        t.application().fail(when + L": the arrow's tip at (" + std::to_wstring(int(tx)) + L"," + std::to_wstring(int(ty)) +
                             L") misses " + name + L" at " + describe(b));
    if (box_of(*page->panel_layers()->find("frame")).overlaps(b)) t.application().fail(when + L" covers " + name);
}

std::vector<Step> new_game_steps() {
    std::vector<Step> steps = new_game_from_the_menu_steps();
    // Once the opening scroll has brought the start city into the view.
    steps.push_back({"the city of a new game",
                     [](const Turn& t) { return city_ready(t, 80) && inside(*city_on_view(t)).movers().empty(); },
                     [](const Turn& t) {
                         t.screenshot("city");
                         kept.buildings = city_model(t).buildings().size();
                         if (city_on_view(t)->road_graph().roads().empty())
                             t.application().fail(L"a new game's city has no roads");
                     }});
    return steps;
}

std::vector<Step> first_level_steps() {
    std::vector<Step> steps = first_board_tutorial_steps(false);
    const std::vector<Step> second = {
        {"second cell", [](const Turn& t) { return level_on_view(t) && t.settled() && t.turns_in_step() > 40 /* the cells swap */; },
         [](const Turn& t) { click_cell(t, 11, 10); }},
        {"second move", [](const Turn& t) { return t.turns_in_step() > 5; }, [](const Turn& t) { click_cell(t, 11, 7); }},
        {"level won",
         [](const Turn& t) {
             auto dialog = std::dynamic_pointer_cast<kx::cells_game::CellsLevelResultDialog>(t.screen_on_view());
             return dialog && dialog->is_shown() && t.settled();
         },
         [](const Turn& t) { t.click(512, 700); }},
    };
    steps.insert(steps.end(), second.begin(), second.end());
    return steps;
}

std::vector<Step> city_steps() {
    return {
        {"the reward in the city",
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (!city || t.turns_in_step() < 60) return false;
             const auto story = city->dialogs().find("story");
             return story != city->dialogs().end() && story->second->is_visible();
         },
         [](const Turn& t) {
             t.screenshot("city_reward");
             auto city = city_on_view(t);
             if (const auto close = city->dialogs().at("story")->panel_layers()->find("close -n")) click_centre(t, *close);
         }},
        {"the second level's tutorial", [](const Turn& t) { return city_ready(t, 60); },
         [](const Turn& t) {
             auto game = t.application().game_screen();
             if (game->levels_manager()->current_index != 1 || game->progress().phase() != kx::cells_game::GamePhase::level_in)
                 t.application().fail(L"the won level did not move the campaign on");
             click_city_button(t, "build");
         }},
        {"build menu open", [](const Turn& t) { return city_ready(t, 40) && inside(*city_on_view(t)).editing(); },
         [](const Turn& t) {
             t.screenshot("city_build_menu");
             auto city = city_on_view(t);
             for (const auto& row : inside(*city).kind_rows())
                 if (row->name() == "house") click_centre(t, *row);
         }},
        {"house levels open", [](const Turn& t) { return city_ready(t, 30); },
         [](const Turn& t) {
             t.screenshot("city_house_levels");
             auto city = city_on_view(t);
             const auto selector = inside(*city).level_selectors().find("house");
             if (selector == inside(*city).level_selectors().end()) return;
             // The pointer stays on the row it picked, as a player's does.
             for (const auto& child : selector->second->children())
                 if (auto item = std::dynamic_pointer_cast<kx::cells_game::BuildPanelItemControl>(child))
                     if (item->level == 0) click_centre(t, *item);
         }},
        // The "place" page is up: the one marked cell must be on the screen,
        // beside the page, however long the pointer rests where it was.
        {"the place page",
         [](const Turn& t) {
             auto city = city_on_view(t);
             // Three seconds: as long as a player reads the page.
             return city_ready(t, 200) && inside(*city).prototype() != nullptr && inside(*city).movers().empty() &&
                    tutorial_page(*city) != nullptr;
         },
         [](const Turn& t) {
             t.screenshot("city_place_page");
             auto city = city_on_view(t);
             const auto& markers = inside(*city).marker_layer()->children();
             if (markers.size() != 1) {
                 t.application().fail(L"the house tutorial marks " + std::to_wstring(markers.size()) + L" cells");
                 return;
             }
             const Box cell = box_of(*markers.front());
             const Box page = box_of(*tutorial_page(*city)->panel_layers()->find("frame"));
             if (cell.left < 0 || cell.top < 0 || cell.right > 1024 || cell.bottom > 768 || !markers.front()->is_visible())
                 t.application().fail(L"the marked cell is off the screen at " + describe(cell));
             if (cell.overlaps(page)) t.application().fail(L"the page " + describe(page) + L" covers the marked cell " + describe(cell));
             // What the page calls the marked cell is where the house will stand: all of it, before the pointer comes.
             if (const auto& ghost = inside(*city).prototype()) {
                 const auto& size = ghost->description->dimensions.at(0);
                 if (marked_cells(*markers.front()) != size.x * size.y)
                     t.application().fail(L"the page marks " + std::to_wstring(marked_cells(*markers.front())) +
                                          L" cells of a house that takes " + std::to_wstring(size.x * size.y));
             }
             t.move_to(static_cast<int>((cell.left + cell.right) / 2), static_cast<int>((cell.top + cell.bottom) / 2));
         }},
        {"grid hovered", [](const Turn& t) { return city_ready(t, 10); },
         [](const Turn& t) {
             t.screenshot("city_hovered_grid");
             arrow_clear_of_buildings(t, *city_on_view(t), "the place page");
             kept.silver = t.application().game_screen()->hero()->silver;
             auto city = city_on_view(t);
             if (inside(*city).marker_layer()->children().size() != 1) return;
             // The ghost stands on marked cells only: every cell of its footprint is marked under it.
             const auto& ghost = inside(*city).prototype();
             if (ghost) {
                 const auto o = static_cast<size_t>(ghost->state->orientation);
                 const auto& size = ghost->description->dimensions.at(o);
                 if (marked_cells(*inside(*city).marker_layer()->children().front()) != size.x * size.y) t.application().fail(L"the ghost covers cells that are not marked");
             }
             const Box cell = box_of(*inside(*city).marker_layer()->children().front());
             t.click(static_cast<int>((cell.left + cell.right) / 2), static_cast<int>((cell.top + cell.bottom) / 2));
         }},
        {"house built", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) {
             auto game = t.application().game_screen();
             if (city_model(t).buildings().size() != kept.buildings + 1 || game->hero()->silver >= kept.silver)
                 t.application().fail(L"the house was not built or not paid");
         }},
        // The road page's one arrow serves Cancel, then Road in the menu Cancel opens.
        {"the road button page",
         [](const Turn& t) { return page_waits_for(t, "on_road") && inside(*city_on_view(t)).movers().empty(); },
         [](const Turn& t) {
             t.screenshot("city_road_button_page");
             auto city = city_on_view(t);
             if (inside(*city).prototype()) click_city_button(t, "cancel_build");
         }},
        {"road mode", [](const Turn& t) { return city_ready(t, 40); },
         [](const Turn& t) {
             t.screenshot("city_road_button_in_menu");
             const auto road = inside(*city_on_view(t)).build_panel_scene()->find("road -n");
             if (road) click_centre(t, *road);
         }},
        // As the page says: press on the yellow cell, hold, let go on a blue one.
        // The town and the cells the page talks about stay in the open part of
        // the view, off the page, without the walk scrolling to them.
        {"the road page", [](const Turn& t) { return city_ready(t, 60) && tutorial_page(*city_on_view(t)); },
         [](const Turn& t) {
             t.screenshot("city_road_page");
             auto city = city_on_view(t);
             offered_cells_clear_of_buttons(t, *city, L"the yellow cells");
             const auto& markers = inside(*city).marker_layer()->children();
             if (markers.size() != 1 || !marker_in_view(*city))
                 t.application().fail(L"the road page speaks of the yellow cell, but " + std::to_wstring(markers.size()) +
                                      L" are marked and none lies in the open part of the view");
             town_in_view(t, *city, "the road page");
             page_points(t, *city, "at the yellow cell");
             arrow_clear_of_buildings(t, *city, "the road page");
             kept.roads = city_model(t).roads().size();
             ground_at_press = kx::cells_game::control_position(*inside(*city).ground());
             cancel_at_press = road_cancel_place(*city);
             press_marker(t, true);
         }},
        {"dragged to an end marker", [](const Turn& t) { return city_ready(t, 10); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             size_t open = 0;
             for (const auto& marker : inside(*city).marker_layer()->children()) open += marker_in_open_view(*city, *marker);
             if (open < 3)
                 t.application().fail(L"the pressed yellow cell shows " + std::to_wstring(open) +
                                      L" blue cells in the open part of the view");
             offered_cells_clear_of_buttons(t, *city, L"the blue cells");
             road_cancel_stays(t, *city, L"the yellow cell pressed");
             click_marker(t, true);
         }},
        {"road previewed", [](const Turn& t) { return city_ready(t, 10); },
         [](const Turn& t) {
             t.screenshot("city_road_preview");
             page_points(t, *city_on_view(t), "at the blue cells");
             arrow_clear_of_buildings(t, *city_on_view(t), "the road page at the blue cells");
             press_marker(t, false);
         }},
        {"road laid by a drag", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) {
             if (city_model(t).roads().size() <= kept.roads) t.application().fail(L"the drag laid no road");
             if (kx::cells_game::control_position(*inside(*city_on_view(t)).ground()) != ground_at_press)
                 t.application().fail(L"the press on the road scrolled the city");
             road_cancel_stays(t, *city_on_view(t), L"the road laid");
             kept.roads = city_model(t).roads().size();
             // Whatever page the road brings, its arrow at a button stands there shown.
             t.screenshot("city_road_laid");
         }},
        // The town's buttons come back out of the road mode and the menu: the
        // pages lead there button by button, each arrow on the button it names,
        // before the last page speaks of Play. The player lays one more road
        // first, which moves Cancel along the bottom.
        {"the cancel page", [](const Turn& t) { return page_waits_for(t, "on_cancel_road"); },
         [](const Turn& t) {
             t.screenshot("city_cancel_page");
             page_arrow_on_button(t, "cancel_unroad", "the cancel page");
             click_marker(t, false);
         }},
        {"end marker clicked", [](const Turn& t) { return city_ready(t, 20); }, [](const Turn& t) { click_marker(t, false); }},
        {"road laid by two clicks", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) {
             if (city_model(t).roads().size() <= kept.roads) t.application().fail(L"click-then-click laid no road");
             t.screenshot("city_cancel_page_after_a_road");
             page_arrow_on_button(t, "cancel_unroad", "the cancel page after one more road");
             click_city_button(t, "cancel_unroad");
         }},
        {"the close page", [](const Turn& t) { return page_waits_for(t, "on_hide_button"); },
         [](const Turn& t) {
             t.screenshot("city_close_page");
             page_arrow_on_button(t, "hide", "the close page");
             click_city_button(t, "hide");
         }},
        {"the done page",
         [](const Turn& t) { return city_ready(t, 40) && tutorial_page(*city_on_view(t)) && t.turns_in_step() > 60; },
         [](const Turn& t) {
             t.screenshot("city_done_page");
             page_arrow_on_button(t, "play", "the done page");
             if (const auto close = tutorial_page(*city_on_view(t))->panel_layers()->find("close -n")) click_centre(t, *close);
         }},
        {"leave the city", [](const Turn& t) { return city_ready(t, 40); },
         [](const Turn& t) {
             auto game = t.application().game_screen();
             kept = Kept{game->hero()->gold, game->hero()->silver, game->levels_manager()->current_index,
                         city_model(t).buildings().size(), city_model(t).roads().size()};
             write_kept();
             click_city_button(t, "main_menu");
         }},
        {"quit", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kQuitX, kQuitY); }},
    };
}

// After a restart: "campaign", and "no" to a new game; the question
// photographed as `shot` unless that is empty.
std::vector<Step> campaign_again_steps(const std::string& shot) {
    return {
        {"campaign again", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(180, 175); }},
        {"no new game",
         [](const Turn& t) { return t.screen_name() == "new_game_dialog" && t.screen_shown() && t.settled(); },
         [shot](const Turn& t) {
             if (!shot.empty()) t.screenshot(shot);
             t.click(512, 444);
         }},
    };
}

std::vector<Step> second_run_steps() {
    std::vector<Step> steps = campaign_again_steps("new_game_question");
    const std::vector<Step> city = {
        {"the same city", [](const Turn& t) { return city_ready(t, 80) && inside(*city_on_view(t)).movers().empty(); },
         [](const Turn& t) {
             t.screenshot("city_after_restart");
             // The story page greets the player again over the town: the statue
             // stands in the open part of the view, below the page.
             const auto& city = *city_on_view(t);
             const auto statue = city.city().find_building("statue");
             std::shared_ptr<kx::user_interface::BaseControl> page;
             for (const auto& dialog : city.dialogs())
                 if (dialog.second->is_visible() && dialog.second->parent() && dialog.second->panel_layers())
                     if (const auto frame = dialog.second->panel_layers()->find("frame")) page = frame;
             const auto at = statue ? kx::cells_game::city_cell_position(statue->x, statue->y) +
                                          kx::cells_game::control_position(*inside(city).ground())
                                    : kx::mathematics::Vector2f(-1.0f, -1.0f);
             const float page_bottom = page ? box_of(*page).bottom : 0.0f;
             if (!statue || !page || at.x < 0.0f || at.x > city.size().x || at.y < page_bottom || at.y > city.size().y)
                 t.application().fail(L"after the restart the statue is not in view below the page: (" +
                                      std::to_wstring(int(at.x)) + L"," + std::to_wstring(int(at.y)) + L"), page to " +
                                      std::to_wstring(int(page_bottom)));
             const std::string covered = city_buildings_under_buttons(t);
             if (!covered.empty())
                 t.application().fail(L"after the restart the city's buttons cover its town: " +
                                      std::wstring(covered.begin(), covered.end()));
             auto game = t.application().game_screen();
             kept = read_kept();
             const Kept now{game->hero()->gold, game->hero()->silver, game->levels_manager()->current_index,
                            city_model(t).buildings().size(), city_model(t).roads().size()};
             if (now.gold != kept.gold || now.silver != kept.silver || now.level != kept.level ||
                 now.buildings != kept.buildings || now.roads != kept.roads ||
                 inside(*city_on_view(t)).building_views().size() != kept.buildings)
                 t.application().fail(L"the restart lost the city, the purse or the level: " + std::to_wstring(now.gold) + L" " +
                                      std::to_wstring(now.silver) + L" " + std::to_wstring(now.level) + L" " +
                                      std::to_wstring(now.buildings) + L" " + std::to_wstring(now.roads) + L" / " +
                                      std::to_wstring(kept.gold) + L" " + std::to_wstring(kept.silver) + L" " +
                                      std::to_wstring(kept.level) + L" " + std::to_wstring(kept.buildings) + L" " +
                                      std::to_wstring(kept.roads));
         }},
        close_city_dialog("the tutorial again", "tutorial"),
        {"leave", [](const Turn& t) { return city_ready(t, 30); }, [](const Turn& t) { click_city_button(t, "main_menu"); }},
        {"quit again", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kQuitX, kQuitY); }},
    };
    steps.insert(steps.end(), city.begin(), city.end());
    return steps;
}

// The town lesson left halfway, with the menu open at "Pick the house": the
// window closed as a player closes it.
std::vector<Step> lesson_left_steps() {
    std::vector<Step> steps = city_steps();
    steps.resize(2); // the reward closed, Build pressed
    steps.push_back({"the house page, the menu open",
                     [](const Turn& t) {
                         return page_waits_for(t, "on_select_prototype_group_house") && inside(*city_on_view(t)).editing();
                     },
                     [](const Turn& t) {
                         t.screenshot("lesson_house_page_left");
                         t.application().quit();
                     }});
    return steps;
}

// The page's arrow rests on the button it names and waits for, with the
// build menu put away.
void page_on_a_closed_menu(const Turn& t, const std::string& button, const std::string& moment) {
    const std::wstring when(moment.begin(), moment.end());
    page_arrow_on_button(t, button, moment);
    if (inside(*city_on_view(t)).editing()) t.application().fail(when + L": the build menu is open");
}

void press_skip(const Turn& t) {
    const auto skip = tutorial_page(*city_on_view(t))->panel_layers()->find("skip -n");
    if (!skip || !skip->is_visible()) return t.application().fail(L"the page has no Skip");
    click_centre(t, *skip);
}

// Back in the game: the lesson starts again at Build, where the screen
// stands; a Skip with the menu open passes the rest of it, and the page
// after it finds the menu put away and Play under its arrow.
std::vector<Step> lesson_return_steps() {
    std::vector<Step> steps = campaign_again_steps("");
    const std::vector<Step> city = {
        {"the lesson after the return", [](const Turn& t) { return page_waits_for(t, "on_build_button"); },
         [](const Turn& t) {
             t.screenshot("lesson_after_return");
             page_on_a_closed_menu(t, "build", "the page after the return");
             click_city_button(t, "build");
         }},
        {"the house page again", [](const Turn& t) { return page_waits_for(t, "on_select_prototype_group_house"); },
         [](const Turn& t) {
             if (!inside(*city_on_view(t)).editing()) t.application().fail(L"the house page stands on a closed menu");
             press_skip(t);
         }},
        {"the page after a Skip",
         [](const Turn& t) {
             const auto city = city_on_view(t);
             return city && city_ready(t, 60) && tutorial_page(*city) && city->current_phase() &&
                    city->current_phase()->name() == "done";
         },
         [](const Turn& t) {
             t.screenshot("lesson_skipped");
             page_on_a_closed_menu(t, "play", "the page after a Skip");
             t.application().quit();
         }},
    };
    steps.insert(steps.end(), city.begin(), city.end());
    return steps;
}

// A run's settings in an emptied folder.
Settings fresh_settings(const std::string& folder) {
    Settings settings;
    settings.folder = folder;
    settings.output = folder + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::filesystem::create_directories(settings.folder);
    return settings;
}

bool file_below(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() == name) return true;
    return false;
}

} // namespace

TEST_F(WalkTest, CityBuildsAHouseAndARoadAndKeepsThemAfterARestart) {
    Settings settings = fresh_settings(folder());
    kept_file = settings.folder + "/kept.txt";
    std::vector<Step> steps = start_up_steps();
    for (const auto& list :
         {create_player_steps(), new_game_steps(), play_from_the_city_steps(), first_level_steps(), city_steps()}) steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));
    for (const char* shot : {"city", "city_reward", "city_build_menu", "city_place_page", "city_hovered_grid",
                             "city_road_button_page", "city_road_button_in_menu", "city_road_page", "city_road_preview",
                             "city_cancel_page", "city_close_page", "city_done_page"})
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
    EXPECT_TRUE(file_below(settings.folder, "screensaver")) << "play writes the snapshot";

    settings.output = folder() + "/screenshots_again";
    steps = start_up_steps();
    for (const Step& step : second_run_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/city_after_restart.png"));
}

TEST_F(WalkTest, CityLessonLeftHalfwayStartsAgainWhereItsPageCanBeFollowed) {
    Settings settings = fresh_settings(folder());
    std::vector<Step> steps = start_up_steps();
    for (const auto& list :
         {create_player_steps(), new_game_steps(), play_from_the_city_steps(), first_level_steps(), lesson_left_steps()})
        steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/lesson_house_page_left.png"));

    settings.output = folder() + "/screenshots_again";
    steps = start_up_steps();
    for (const Step& step : lesson_return_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));
    for (const char* shot : {"lesson_after_return", "lesson_skipped"})
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
}
