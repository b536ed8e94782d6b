// The building context menu on a new game's city: the architect puts a well
// and a house by the statue, then the house's menu upgrades it, a move is
// cancelled (the lifted house stays among the town's depth order), the
// well's menu says why the well the house needs cannot come down and, with a
// road being laid, why it cannot move, and the house is taken down; the well's menu takes the build
// menu's place, says why it offers no upgrade, and its move begins and is
// cancelled, leaving the city's buttons shown. Under a story page at the top
// the well's menu opens below the well, every button in sight. The
// buildings, the menus, the questions and the city buttons are clicked on the
// screen. No look-up misses.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_screen/CityArchitect.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/city_screen_particles.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace walk;

namespace {

using kx::cells_game::CityScreen;

struct House {
    std::shared_ptr<kx::cells_game::BuildingState> state;
    size_t buildings = 0;
    int32_t silver = 0;
    // Where its picture stands, a margin around it: its dust stays inside.
    kx::mathematics::Vector2f low, high;
};
House house;

std::shared_ptr<kx::cells_game::Building> house_view(const CityScreen& city) {
    for (const auto& view : inside(city).building_views())
        if (view->state == house.state) return view;
    return nullptr;
}

// The count is for the city's own moves after an action inside it (scrolls,
// menus opening, builders at work); settled() covers any change of screen.
bool city_ready(const Turn& t, long turns) { return city_on_view(t) && t.settled() && t.turns_in_step() > turns; }

std::shared_ptr<kx::cells_game::Building> view_of(const CityScreen& city, const std::string& kind) {
    for (const auto& view : inside(city).building_views())
        if (view->state->name == kind) return view;
    return nullptr;
}

// A click on the middle of a building's drawn picture (it stands up and left
// of its cell).
void click_building(const Turn& t, const std::shared_ptr<kx::cells_game::Building>& view) {
    const auto& layer = view ? view->diffuse_layer : nullptr;
    if (!layer || layer->frames().empty()) {
        t.application().fail(L"the building has no picture");
        return;
    }
    const auto& frame = layer->frames()[layer->shown_frame()];
    const auto& m = layer->world_transform();
    const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
    t.click(static_cast<int>(m(3, 0) - origin.x + frame.offset.x + frame.size.x / 2),
            static_cast<int>(m(3, 1) - origin.y + frame.offset.y + frame.size.y / 2));
}

void click_house(const Turn& t) { click_building(t, house_view(*city_on_view(t))); }

bool buttons_shown(const CityScreen& city) {
    for (const char* button : {"play", "main_menu", "build"})
        if (!kx::cells_game::is_button_visible(*inside(city).buttons_scene(), button)) return false;
    return true;
}

void click_menu_button(const Turn& t, const std::string& button) {
    auto city = city_on_view(t);
    const auto layers = city ? city->find_scenario_layers("context_menu") : nullptr;
    const auto hit = layers && inside(*city).open_context_menu() ? layers->find(button + " -n") : nullptr;
    if (!hit) {
        t.application().fail(L"the menu has no such button");
        return;
    }
    click_centre(t, *hit);
}

// The tooltip holder of that name in the open building menu.
std::shared_ptr<kx::cells_game::TooltipHolderControl> menu_tooltip_holder(const Turn& t, const std::string& name) {
    auto city = city_on_view(t);
    const auto& menu = city ? inside(*city).open_context_menu() : nullptr;
    if (!menu) return nullptr;
    for (const auto& child : menu->children())
        if (child->name() == name) return std::dynamic_pointer_cast<kx::cells_game::TooltipHolderControl>(child);
    return nullptr;
}

// The menu's button takes no click, is drawn faded and holds a tooltip that says why.
void look_off_with_reason(const Turn& t, const std::string& button, const std::string& tooltip) {
    auto city = city_on_view(t);
    const auto layers = city ? city->find_scenario_layers("context_menu") : nullptr;
    const auto layer = layers ? layers->find(button + " -n") : nullptr;
    if (!layer || layer->is_enabled() || layer->colour().a >= 0.9f || !menu_tooltip_holder(t, tooltip))
        t.application().fail(L"the menu's " + std::wstring(button.begin(), button.end()) +
                             L" cannot act, but looks as if it could or says not why");
}

std::shared_ptr<kx::cells_game::YesNoCancelDialog> question_on_view(const Turn& t) {
    auto dialog = std::dynamic_pointer_cast<kx::cells_game::YesNoCancelDialog>(t.screen_on_view());
    return dialog && dialog->is_shown() ? dialog : nullptr;
}

Step answer_yes(const std::string& what) {
    return {what, [](const Turn& t) { return question_on_view(t) && t.settled(); },
            [](const Turn& t) {
                if (const auto yes = question_on_view(t)->layers()->find("yes -n")) click_centre(t, *yes);
            }};
}

Step open_menu(const std::string& what, const std::string& button) {
    return {what, [](const Turn& t) { return city_ready(t, 20) && inside(*city_on_view(t)).open_context_menu(); },
            [button](const Turn& t) { click_menu_button(t, button); }};
}

// Lifted, a building keeps its place in the town's depth order, under whoever
// stands in front of it, and reads as held: half see-through.
void expect_lifted_among_the_town(const Turn& t) {
    const auto city = city_on_view(t);
    const auto ghost = city ? inside(*city).prototype() : nullptr;
    const auto layer = ghost ? ghost->diffuse_layer.get() : nullptr;
    const auto among = [&] {
        const auto& drawn = inside(*city).z_orderer()->children();
        return std::any_of(drawn.begin(), drawn.end(), [&](const auto& item) { return item.get() == layer; });
    };
    if (!layer || !among() || layer->world_colour().a >= 1.0f)
        t.application().fail(L"the lifted building is drawn over the town, not among it, or looks built");
}

// The pointer rests on the open menu's button: its tooltip shows after the hover delay.
void rest_on_menu_button(const Turn& t, const std::string& button) {
    auto city = city_on_view(t);
    const auto layers = city ? city->find_scenario_layers("context_menu") : nullptr;
    const auto layer = layers && inside(*city).open_context_menu() ? layers->find(button + " -n") : nullptr;
    if (!layer) return t.application().fail(L"the menu has no such button");
    const auto& m = layer->world_transform();
    const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
    t.move_to(static_cast<int>(m(3, 0) - origin.x + layer->size().x / 2),
              static_cast<int>(m(3, 1) - origin.y + layer->size().y / 2));
}

// The well's menu opened; the pointer rests on its button, which is off and
// holds a tooltip that says why; the tooltip is photographed and the menu closes.
std::vector<Step> why_the_well_cannot(const std::string& when, const std::string& button, const std::string& tooltip,
                                      const std::string& picture) {
    return {
        {"the well clicked " + when, [](const Turn& t) { return city_ready(t, 40); },
         [](const Turn& t) { click_building(t, view_of(*city_on_view(t), "well")); }},
        {"the pointer on its " + button,
         [](const Turn& t) { return city_ready(t, 20) && inside(*city_on_view(t)).open_context_menu(); },
         [button, tooltip](const Turn& t) {
             look_off_with_reason(t, button, tooltip);
             rest_on_menu_button(t, button);
         }},
        {"why no " + button, [](const Turn& t) { return city_ready(t, 90); },
         [tooltip, picture](const Turn& t) {
             const auto holder = menu_tooltip_holder(t, tooltip);
             const auto tip = holder ? holder->tooltip_control() : nullptr;
             if (!tip || !tip->is_visible()) t.application().fail(L"the pointer on a button that is off shows no reason");
             // With a rim to the bar at the top: touching the chapter's caption it read as part of it.
             constexpr float rim = 4.0f;
             for (const auto& plate : tip ? city_on_view(t)->hud_top_plates() : std::vector<kx::cells_game::ScreenArea>())
                 if (const auto& m = tip->world_transform(); m(3, 0) - rim < plate.at.x + plate.size.x && plate.at.x < m(3, 0) + tip->size().x + rim &&
                     m(3, 1) - rim < plate.at.y + plate.size.y && plate.at.y < m(3, 1) + tip->size().y + rim)
                     t.application().fail(L"the reason touches the bar at the top");
             t.screenshot(picture);
             click_menu_button(t, "close");
         }},
    };
}

// The upgraded house needs the well: the well's menu cannot take it down and
// says why under the pointer. With a road being laid its move is off, and says
// why; the road mode and the build menu then close.
std::vector<Step> menu_reasons_steps() {
    std::vector<Step> steps =
        why_the_well_cannot("the house needs", "destroy", "building_destroy_tooltip", "city_well_destroy_tooltip");
    steps.push_back({"the build menu for a road", [](const Turn& t) { return city_ready(t, 30); },
                     [](const Turn& t) { click_city_button(t, "build"); }});
    steps.push_back({"the road mode", [](const Turn& t) { return city_ready(t, 40) && inside(*city_on_view(t)).editing(); },
                     [](const Turn& t) {
                         const auto road = inside(*city_on_view(t)).build_panel_scene()->find("road -n");
                         if (!road) return t.application().fail(L"the build menu has no road button");
                         click_centre(t, *road);
                     }});
    const std::vector<Step> busy =
        why_the_well_cannot("while a road is laid", "move", "building_move_tooltip_busy", "city_well_move_busy_tooltip");
    steps.insert(steps.end(), busy.begin(), busy.end());
    steps.push_back({"the road mode cancelled", [](const Turn& t) { return city_ready(t, 30); },
                     [](const Turn& t) { click_city_button(t, "cancel_unroad"); }});
    steps.push_back({"the build menu hidden", [](const Turn& t) { return city_ready(t, 30); },
                     [](const Turn& t) { click_city_button(t, "hide"); }});
    return steps;
}

// The story page standing at the top of the town: its frame on the screen.
std::shared_ptr<kx::user_interface::BaseControl> story_page(const CityScreen& city) {
    const auto found = city.dialogs().find("story");
    if (found == city.dialogs().end() || !found->second->is_visible() || !found->second->panel_layers()) return nullptr;
    return found->second->panel_layers()->find("frame");
}

// A page that waits only for its Close leaves the town to the player: a
// building's menu opened under it shows all its buttons.
std::vector<Step> menu_under_a_page_steps() {
    return {
        {"a page at the top", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) {
             // The page the town shows before the seventh board: it waits for Close only.
             city_on_view(t)->start_scenario("level_in_1_7", true);
         }},
        {"the well just under the page's foot", [](const Turn& t) { return city_ready(t, 60) && story_page(*city_on_view(t)); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             const auto well = view_of(*city, "well");
             if (!well || !well->diffuse_layer) {
                 t.application().fail(L"no well to click");
                 return;
             }
             const auto& layer = *well->diffuse_layer;
             const auto& frame = layer.frames()[layer.shown_frame()];
             const auto& page = story_page(*city)->world_transform();
             const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
             // The middle of its picture 90 points under the page's foot, left of the page's middle.
             const auto& m = const_cast<kx::cells_game::CityItemLayer&>(layer).world_transform();
             const kx::mathematics::Vector2f middle(m(3, 0) - origin.x + frame.offset.x + frame.size.x / 2,
                                                    m(3, 1) - origin.y + frame.offset.y + frame.size.y / 2);
             const float foot = page(3, 1) - origin.y + story_page(*city)->size().y;
             const kx::mathematics::Vector2f ground = kx::cells_game::control_position(*inside(*city).ground());
             city->scroll_ground_to(ground + kx::mathematics::Vector2f(400.0f, foot + 90.0f) - middle, 0.3f);
         }},
        {"the well clicked under the page", [](const Turn& t) { return city_ready(t, 40); },
         [](const Turn& t) { click_building(t, view_of(*city_on_view(t), "well")); }},
        {"its menu below the page",
         [](const Turn& t) { return city_ready(t, 20) && inside(*city_on_view(t)).open_context_menu(); },
         [](const Turn& t) {
             t.screenshot("city_menu_under_page");
             auto city = city_on_view(t);
             const auto page = story_page(*city);
             const auto layers = city->find_scenario_layers("context_menu");
             if (!page || !layers) {
                 t.application().fail(L"the page or the menu is gone");
                 return;
             }
             const auto& p = page->world_transform();
             for (const char* name : {"upgrade -n", "move -n", "destroy -n", "close -n"}) {
                 const auto button = layers->find(name);
                 if (!button) continue;
                 const auto& b = button->world_transform();
                 if (b(3, 0) < p(3, 0) + page->size().x && p(3, 0) < b(3, 0) + button->size().x &&
                     b(3, 1) < p(3, 1) + page->size().y && p(3, 1) < b(3, 1) + button->size().y)
                     t.application().fail(L"the menu's " + std::wstring(name, name + std::strlen(name)) +
                                          L" lies under the page");
             }
             click_menu_button(t, "close");
         }},
        close_city_dialog("the page closed", "story"),
    };
}

// A button's or counter's place in the town's panels and what its tooltip is photographed as.
struct Hovered {
    bool stats;
    const char* layer;
    const char* picture;
};
constexpr Hovered kHovered[] = {{false, "shop -p", "city_tooltip_shop"},
                                {false, "trophies -p", "city_tooltip_trophies"},
                                {true, "people_bar", "city_tooltip_people"},
                                {true, "trees_bar", "city_tooltip_trees"}};

std::shared_ptr<kx::user_interface::BaseControl> hovered_layer(const Turn& t, const Hovered& hovered) {
    auto city = city_on_view(t);
    const auto& scene = !city ? nullptr : hovered.stats ? inside(*city).stats_scene() : inside(*city).buttons_scene();
    return scene ? scene->find(hovered.layer) : nullptr;
}

// The pointer rests on each button and counter that explains itself, long
// enough for the hover delay, and its tooltip is photographed once shown.
std::vector<Step> tooltip_steps() {
    std::vector<Step> steps;
    for (const Hovered& hovered : kHovered) {
        steps.push_back({std::string("the pointer on ") + hovered.layer,
                         [](const Turn& t) { return city_ready(t, 10); },
                         [hovered](const Turn& t) {
                             const auto layer = hovered_layer(t, hovered);
                             if (!layer) return t.application().fail(L"the town has no such button or counter");
                             const auto& m = layer->world_transform();
                             const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
                             t.move_to(static_cast<int>(m(3, 0) - origin.x + layer->size().x / 2),
                                       static_cast<int>(m(3, 1) - origin.y + layer->size().y / 2));
                         }});
        steps.push_back({std::string("its tooltip: ") + hovered.picture,
                         [](const Turn& t) { return t.turns_in_step() > 40; },
                         [hovered](const Turn& t) {
                             const auto layer = hovered_layer(t, hovered);
                             std::shared_ptr<kx::base_game::BaseTooltipControl> tip;
                             if (layer)
                                 for (const auto& child : layer->children())
                                     if (const auto holder = std::dynamic_pointer_cast<kx::cells_game::TooltipHolderControl>(child))
                                         tip = holder->tooltip_control();
                             if (!tip || !tip->is_visible())
                                 t.application().fail(L"the pointer rests on a button or counter that explains nothing");
                             t.screenshot(hovered.picture);
                         }});
    }
    steps.push_back({"the pointer off the panels", [](const Turn& t) { return city_ready(t, 10); },
                     [](const Turn& t) { t.move_to(512, 400); }});
    return steps;
}

// With an empty purse the pointer rests on the Mill's row of the crafts: its
// "Not enough silver" stands beside the row, every other row's name and price
// in view. The purse is given back after the picture.
struct Purse {
    int64_t gold = 0, silver = 0;
};
Purse kept_purse;

std::vector<Step> row_bubble_steps() {
    return {
        {"an empty purse and the build menu", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) {
             auto& hero = *t.application().game_screen()->hero();
             kept_purse = {hero.gold, hero.silver};
             hero.gold = 0;
             hero.silver = 0;
             city_on_view(t)->refresh_stats_texts();
             click_city_button(t, "build");
         }},
        {"the crafts", [](const Turn& t) { return city_ready(t, 40) && inside(*city_on_view(t)).editing(); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             const auto tab = inside(*city).group_tabs().find(city->city().group_of_building("mill"));
             if (tab == inside(*city).group_tabs().end()) {
                 t.application().fail(L"no tab holds the mill");
                 return;
             }
             click_centre(t, *tab->second);
         }},
        {"the pointer on the mill's row", [](const Turn& t) { return city_ready(t, 30); },
         [](const Turn& t) {
             for (const auto& row : inside(*city_on_view(t)).kind_rows()) {
                 if (row->building_name != "mill") continue;
                 const auto& m = row->world_transform();
                 const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
                 t.move_to(static_cast<int>(m(3, 0) - origin.x + 60.0f), static_cast<int>(m(3, 1) - origin.y + row->size().y / 2));
             }
         }},
        {"its bubble", [](const Turn& t) { return city_ready(t, 60); },
         [](const Turn& t) {
             bool shown = false;
             for (const auto& row : inside(*city_on_view(t)).kind_rows()) {
                 const auto tip = row->building_name == "mill"
                                      ? std::dynamic_pointer_cast<kx::cells_game::BuildingNeedsTooltip>(row->tooltip_control())
                                      : nullptr;
                 if (tip && tip->hint_control && !tip->hint_control->children().empty() &&
                     tip->hint_control->world_colour().a > 0.5f)
                     shown = true;
             }
             if (!shown) t.application().fail(L"the Mill's row the purse cannot pay says nothing");
             t.screenshot("city_build_row_bubble");
         }},
        {"the purse back", [](const Turn& t) { return city_ready(t, 5); },
         [](const Turn& t) {
             auto& hero = *t.application().game_screen()->hero();
             hero.gold = kept_purse.gold;
             hero.silver = kept_purse.silver;
             city_on_view(t)->refresh_stats_texts();
             t.move_to(512, 400);
             click_city_button(t, "hide");
         }},
        {"the build menu closed", [](const Turn& t) { return city_ready(t, 40) && !inside(*city_on_view(t)).editing(); },
         [](const Turn&) {}},
    };
}

std::vector<Step> menu_steps() {
    std::vector<Step> steps = new_game_from_the_menu_steps();
    const std::vector<Step> own = {
        close_city_dialog("the city's greeting", "story"),
        close_city_dialog("the page at the quest button", "story"),
        {"a well and a house by the statue", [](const Turn& t) { return city_ready(t, 30); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             auto& hero = *t.application().game_screen()->hero();
             hero.gold = 1000;
             hero.silver = 1000;
             kx::cells_game::ThreadRandomSource random;
             const auto statue = city->city().find_building("statue");
             for (const char* kind : {"well", "house"}) {
                 const auto& description = *city->city().building_description_by_name(kind).description;
                 // Cells close to the statue only, so the house stands in the middle of the map.
                 std::vector<kx::mathematics::Vector2l> cells;
                 for (const auto& cell : kx::cells_game::CityArchitect::candidate_cells(city->city(), description, random, false))
                     if (statue && std::abs(cell.x - statue->x) < 5 && std::abs(cell.y - statue->y) < 5) cells.push_back(cell);
                 city->place_near_statue(cells, kind, 0);
             }
             house.state = city->city().buildings().back();
             house.buildings = city->city().buildings().size();
             if (house.state->name != "house") {
                 t.application().fail(L"the architect built no house");
                 return;
             }
         }},
        {"the pointer off the edges", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) { t.move_to(512, 400); }},
        // The house in the middle of the view, clear of the buttons at its edges.
        {"the view on the house", [](const Turn& t) { return city_ready(t, 20); },
         [](const Turn& t) {
             const auto view = house_view(*city_on_view(t));
             if (!view || !view->diffuse_layer) {
                 t.application().fail(L"the house has no picture");
                 return;
             }
             const auto& m = view->diffuse_layer->local_transform();
             city_on_view(t)->scroll_to(kx::mathematics::Vector2f(m(3, 0), m(3, 1)), 0.5f);
         }},
        {"the house clicked", [](const Turn& t) { return city_ready(t, 40); }, click_house},
        open_menu("upgrade chosen", "upgrade"),
        answer_yes("upgrade confirmed"),
        // The upgrade's price rises from the house and fades before the menu opens above it again.
        {"upgraded", [](const Turn& t) { return city_ready(t, 180); },
         [](const Turn& t) {
             if (house.state->level != 1) t.application().fail(L"the house was not upgraded");
             click_house(t);
         }},
        {"menu again",
         [](const Turn& t) { return city_ready(t, 20) && inside(*city_on_view(t)).open_context_menu(); },
         [](const Turn& t) {
             t.screenshot("city_menu");
             // Chosen reads lighter than standing: a darker tint reads as ruined or disabled.
             const auto view = house_view(*city_on_view(t));
             const auto& layer = view ? view->diffuse_layer : nullptr;
             if (!layer || layer->additive_colour.r + layer->additive_colour.g + layer->additive_colour.b < 0.3f ||
                 layer->colour().r < 0.99f || layer->colour().g < 0.99f || layer->colour().b < 0.99f)
                 t.application().fail(L"the house whose menu is open does not look chosen");
             click_menu_button(t, "move");
         }},
        {"moving", [](const Turn& t) { return city_ready(t, 30) && inside(*city_on_view(t)).moving_building(); },
         [](const Turn& t) {
             t.screenshot("city_move");
             expect_lifted_among_the_town(t);
             // A lifted house is not demolished: it throws no demolition dust.
             auto city = city_on_view(t);
             for (const auto& child : inside(*city).effects_layer()->children())
                 if (child->name() == "building destroy partcle") t.application().fail(L"the lifted house throws demolition dust");
             click_city_button(t, "cancel_move");
         }},
    };
    steps.insert(steps.end(), own.begin(), own.end());
    const std::vector<Step> reasons = menu_reasons_steps();
    steps.insert(steps.end(), reasons.begin(), reasons.end());
    const std::vector<Step> rest = {
        {"move cancelled", [](const Turn& t) { return city_ready(t, 40) && !inside(*city_on_view(t)).editing(); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (inside(*city).moving_building() || city->city().buildings().size() != house.buildings)
                 t.application().fail(L"the cancelled move lost the house");
             house.state = city->city().buildings().back();
             house.silver = t.application().game_screen()->hero()->silver;
             if (const auto view = house_view(*city); view && view->diffuse_layer && !view->diffuse_layer->frames().empty()) {
                 const auto& layer = *view->diffuse_layer;
                 const auto& picture = layer.frames()[layer.shown_frame()];
                 house.low = kx::cells_game::control_position(layer) + picture.offset - kx::mathematics::Vector2f(4, 4);
                 house.high = house.low + picture.size + kx::mathematics::Vector2f(8, 8);
             }
             click_house(t);
         }},
        open_menu("destroy chosen", "destroy"),
        answer_yes("destroy confirmed"),
        // The house comes down in its dust, which stays over the house's own picture, clear of its neighbours.
        {"the house's dust",
         [](const Turn& t) {
             const auto city = city_on_view(t);
             if (!city) return false;
             const auto& effects = inside(*city).effects_layer()->children();
             return std::any_of(effects.begin(), effects.end(),
                                [](const auto& child) { return child->name() == "building destroy partcle"; });
         },
         [](const Turn& t) {
             auto city = city_on_view(t);
             const kx::mathematics::Vector2f low = house.low, high = house.high;
             for (const auto& child : inside(*city).effects_layer()->children()) {
                 auto effect = std::dynamic_pointer_cast<kx::base_game::AnimatedControl>(child);
                 if (!effect || child->name() != "building destroy partcle") continue;
                 const auto extent = kx::cells_game::particle_effect_extent(*effect);
                 if (extent.low.x < low.x || extent.low.y < low.y || extent.high.x > high.x || extent.high.y > high.y)
                     t.application().fail(L"the dust spreads past the house: " + std::to_wstring(extent.low.x) + L"," + std::to_wstring(extent.low.y) + L" " + std::to_wstring(extent.high.x) + L"," + std::to_wstring(extent.high.y) + L" box " + std::to_wstring(low.x) + L"," + std::to_wstring(low.y) + L" " + std::to_wstring(high.x) + L"," + std::to_wstring(high.y));
             }
         }},
        {"destroyed", [](const Turn& t) { return city_ready(t, 60); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (city->city().buildings().size() != house.buildings - 1 || house_view(*city))
                 t.application().fail(L"the house still stands");
             if (t.application().game_screen()->hero()->silver != house.silver + 40 + 80)
                 t.application().fail(L"the refund is not the price of both levels");
             if (!buttons_shown(*city)) t.application().fail(L"the city's buttons stay hidden after the move");
             // The town to the right of where the build menu will stand, so the well shows beside it.
             city->scroll_to(kx::mathematics::Vector2f(1900.0f, 760.0f), 0.3f);
             click_city_button(t, "build");
         }},
        {"build menu", [](const Turn& t) { return city_ready(t, 40) && inside(*city_on_view(t)).editing(); },
         [](const Turn& t) { click_building(t, view_of(*city_on_view(t), "well")); }},
        // One menu at a time: the well's menu takes the build menu's place; its
        // upgrade, with no level above, looks off and says why under the pointer.
        {"the well's menu instead of the build menu",
         [](const Turn& t) { return city_ready(t, 20) && inside(*city_on_view(t)).open_context_menu(); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (inside(*city).build_menu()->is_enabled() || inside(*city).editing())
                 t.application().fail(L"the well's menu opened over the open build menu");
             look_off_with_reason(t, "upgrade", "building_upgrade_tooltip_max");
             const auto layers = city->find_scenario_layers("context_menu");
             if (const auto upgrade = layers ? layers->find("upgrade -n") : nullptr) {
                 const auto& m = upgrade->world_transform();
                 const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
                 t.move_to(static_cast<int>(m(3, 0) - origin.x + upgrade->size().x / 2),
                           static_cast<int>(m(3, 1) - origin.y + upgrade->size().y / 2));
             }
         }},
        {"why no upgrade", [](const Turn& t) { return city_ready(t, 90); },
         [](const Turn& t) {
             const auto holder = menu_tooltip_holder(t, "building_upgrade_tooltip_max");
             const auto tip = holder ? holder->tooltip_control() : nullptr;
             if (!tip || !tip->is_visible()) t.application().fail(L"the pointer on the upgrade that cannot be shows no reason");
             t.screenshot("city_well_menu");
             // With the build menu gone, the move the menu offers begins.
             click_menu_button(t, "move");
         }},
        {"the well lifted", [](const Turn& t) { return city_ready(t, 30) && inside(*city_on_view(t)).moving_building(); },
         [](const Turn& t) {
             t.screenshot("city_well_lifted");
             expect_lifted_among_the_town(t);
             click_city_button(t, "cancel_move");
         }},
        {"buttons back", [](const Turn& t) { return city_ready(t, 40); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (inside(*city).editing() || !buttons_shown(*city))
                 t.application().fail(L"the city's buttons are not back");
             if (inside(*city).moving_building() || city->city().buildings().size() != house.buildings - 1)
                 t.application().fail(L"the cancelled move lost the well");
             t.screenshot("city_buttons_back");
         }},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<Step> tips = tooltip_steps();
    steps.insert(steps.end(), tips.begin(), tips.end());
    const std::vector<Step> bubble = row_bubble_steps();
    steps.insert(steps.end(), bubble.begin(), bubble.end());
    return steps;
}

} // namespace

TEST_F(WalkTest, CityMenuUpgradesMovesAndTakesDownAHouse) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const auto& list :
         {create_player_steps(), menu_steps(), menu_under_a_page_steps(), city_to_menu_steps("after the menu")})
        steps.insert(steps.end(), list.begin(), list.end());
    steps.push_back({"quit", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    expect_clean(run(settings, steps));
    for (const char* shot :
         {"city_menu", "city_move", "city_well_destroy_tooltip", "city_well_move_busy_tooltip", "city_well_menu",
          "city_well_lifted", "city_buttons_back", "city_menu_under_page", "city_build_row_bubble"})
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
}
