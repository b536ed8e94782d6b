#pragma once
// The arrows of the scenario pages on view, judged as a player reads them:
// an arrow's tip lies on the control or board cell the page's step then waits
// for (the cell or button whose event the scenario awaits, else the button or
// bonus the arrow follows), and no page lies over that tip or that target.
// Where the step names nothing the check can find, the tip must at least lie
// on something drawn that is not the backdrop. The arrow only touches what it
// points at (its picture over no more than a small part of it), and no text
// or plate drawn above a board lies over the cell it points at. A page also leaves in view
// what it talks about (the board of a ball game or of hexagon cells, the tiles, the pieces, the
// pictures, objects, outlines and Hint of the differences, the objects still
// hidden in a room with their list and Hint, the wear list and
// the figure, the trophies' shelves, the town, the cells its step enables or
// a later step opens) and the screen's buttons, a wardrobe arrow rests on a group's tab,
// and a building's menu leaves its building in view.
#include "../../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/menus/ShopScreen.h"
#include "cells_game/minigames/BaseDifferencesLevelScreen.h"
#include "cells_game/minigames/BaseHOLevelScreen.h"
#include "cells_game/minigames/HOItemsContainer.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/RemoveEmLevelScreen.h"
#include "cells_game/rules/board_games/LinesGame.h"
#include "cells_game/rules/board_games/RemoveEmCellsUtils.h"
#include "cells_game/rules/picture_games/MahjongBoard.h"
#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/user_interface/BaseButtonControl.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace walk {

struct ScreenBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    // A city cell's diamond drawn in the box: its corners lie on the neighbours' cells.
    bool diamond = false;
    // How far from the diamond's middle a point still counts, as a part of the way to its rim: a tip
    // near a corner rests on the seam with the next cell.
    float reach = 1.0f;
    bool contains(float x, float y) const {
        if (!diamond) return x >= left && x < right && y >= top && y < bottom;
        const float hw = (right - left) / 2.0f, hh = (bottom - top) / 2.0f;
        return hw > 0 && hh > 0 &&
               std::abs(x - (left + right) / 2.0f) / hw + std::abs(y - (top + bottom) / 2.0f) / hh <= reach;
    }
    bool meets(const ScreenBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

inline ScreenBox screen_box(const kx::user_interface::BaseControl& control) {
    // The world transform is brought up to date on reading.
    const auto& m = const_cast<kx::user_interface::BaseControl&>(control).world_transform();
    return {m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
}

// A control whose origin is its centre (its children hang at minus half its size).
inline ScreenBox centred_screen_box(const kx::user_interface::BaseControl& control) {
    const ScreenBox b = screen_box(control);
    const float w = control.size().x / 2.0f, h = control.size().y / 2.0f;
    return {b.left - w, b.top - h, b.left + w, b.top + h};
}

inline ScreenBox offset_box(const kx::user_interface::BaseControl& screen, float left, float top, float w, float h) {
    const ScreenBox s = screen_box(screen);
    return {s.left + left, s.top + top, s.left + left + w, s.top + top + h};
}

// Takes a click, a press or the resting pointer (a tip shown on hover); a
// layer that only follows the pointer's moves (a marker layer as large as
// the ground) does not count.
inline bool takes_input(const kx::user_interface::BaseControl& control) {
    const auto* button = dynamic_cast<const kx::user_interface::BaseButtonControl*>(&control);
    return button && (button->click_callback || button->button_down_callback || button->button_up_callback ||
            button->press_callback || button->cursor_enter_callback);
}

// What a page's step waits for, as boxes on the screen; no boxes when the
// check cannot tell.
struct StepTarget {
    std::string what;
    std::vector<ScreenBox> boxes;
    bool known = false; // the check knows where what the step waits for is drawn
};

// "<prefix>X_Y" read into x and y.
inline bool event_cell(const std::string& event, const std::string& prefix, int& x, int& y) {
    if (event.compare(0, prefix.size(), prefix) != 0) return false;
    return std::sscanf(event.c_str() + prefix.size(), "%d_%d", &x, &y) == 2;
}

// The boxes of the control or cell an awaited event comes from; known is
// set for an event the check can place.
inline std::vector<ScreenBox> event_boxes(const kx::cells_game::BaseScreenWithScenario& screen, const std::string& event,
                                          bool& known) {
    using namespace kx::cells_game;
    std::vector<ScreenBox> boxes;
    known = true;
    int x = 0, y = 0;
    if (const auto* board = dynamic_cast<const BaseCellsLevelScreen*>(&screen)) {
        if (event_cell(event, "cell_apply_", x, y)) {
            const auto found = board->cell_controls().find(x + y * 13);
            if (found != board->cell_controls().end()) boxes.push_back(centred_screen_box(*found->second));
        } else {
            known = false;
        }
    } else if (dynamic_cast<const LinesLevelScreen*>(&screen)) {
        if (event_cell(event, "on_cell_", x, y)) {
            const auto centre = LinesLevelScreen::cell_position(x, y);
            const float half = LinesLevelScreen::kCellStep / 2.0f;
            boxes.push_back(offset_box(screen, centre.x - half, centre.y - half, 2 * half, 2 * half));
        } else {
            known = false;
        }
    } else if (dynamic_cast<const RemoveEmLevelScreen*>(&screen)) {
        // The group is the cells the step enabled: every enabled place takes it.
        if (event == "on_group" && screen.current_phase()) {
            for (const auto& action : screen.current_phase()->children()) {
                if (action->name() != "enable_cell") continue;
                const float size = RemoveEmLevelScreen::kPlaceSize;
                boxes.push_back(offset_box(screen, RemoveEmLevelScreen::kOriginX + size * action->attribute_float("x", 0.0f),
                                           RemoveEmLevelScreen::kOriginY + size * action->attribute_float("y", 0.0f), size,
                                           size));
            }
        } else {
            known = false;
        }
    } else if (const auto* city = dynamic_cast<const CityScreen*>(&screen)) {
        const auto button = [&](const std::string& name) {
            const auto& scene = inside(*city).buttons_scene();
            const auto layer = scene ? scene->find(name + " -n") : nullptr;
            if (layer && layer->is_visible()) boxes.push_back(screen_box(*layer));
        };
        const std::string group = "on_select_prototype_group_";
        const std::string kind = "on_select_prototype_";
        if (event == "on_build_button") button("build");
        else if (event == "on_cancel_road") button("cancel_unroad"), button("cancel_build");
        else if (event == "on_hide_button") button("hide");
        // Road stands on the build menu's sheet, shown while the menu is open.
        else if (event == "on_road") {
            const auto& sheet = inside(*city).build_panel_scene();
            const auto layer = sheet ? sheet->find("road -n") : nullptr;
            if (layer && layer->is_visible() && inside(*city).build_menu() && inside(*city).build_menu()->is_enabled())
                boxes.push_back(screen_box(*layer));
            // The menu closed, the page leads to it first (Cancel or Build).
            else known = false;
        }
        else if (event == "on_play") button("play");
        else if (event == "on_quest_button") button("quest");
        else if (event.compare(0, group.size(), group) == 0) {
            for (const auto& row : inside(*city).kind_rows())
                if (row->is_visible() && row->building_name == event.substr(group.size())) boxes.push_back(screen_box(*row));
        } else if (event.compare(0, kind.size(), kind) == 0) {
            for (const auto& selector : inside(*city).level_selectors()) {
                if (!selector.second->is_enabled()) continue;
                for (const auto& child : selector.second->children()) {
                    const auto* item = dynamic_cast<const BuildPanelItemControl*>(child.get());
                    if (item && kind + item->building_name + "_" + std::to_string(item->level) == event)
                        boxes.push_back(screen_box(*item));
                }
            }
        } else if (event == "start_road_point" || event == "end_road_point" || event.compare(0, 9, "on_build_") == 0) {
            const bool road = event.compare(0, 9, "on_build_") != 0;
            if (inside(*city).marker_layer())
                for (const auto& marker : inside(*city).marker_layer()->children())
                    if (marker->is_visible()) {
                        boxes.push_back(screen_box(*marker));
                        boxes.back().diamond = true;
                        // A road's cell is pointed at on its middle; a plot well inside its cell, not
                        // on a corner, where it meets the road or the next cell.
                        boxes.back().reach = road ? 0.35f : 0.7f;
                    }
        } else {
            known = false;
        }
    } else {
        known = false;
    }
    return boxes;
}

// The show_dialog that put a page up: the last one of its name run so far in
// the running phase; null when none did.
inline std::shared_ptr<kx::xml_parser::XMLNode> page_step(const kx::cells_game::BaseScreenWithScenario& screen,
                                                          const kx::cells_game::ScenarioDialogControl& page) {
    std::shared_ptr<kx::xml_parser::XMLNode> step;
    if (!screen.current_phase()) return step;
    const auto& actions = screen.current_phase()->children();
    for (size_t i = 0; i < screen.action_index() && i < actions.size(); ++i)
        if (actions[i]->name() == "show_dialog" && actions[i]->attribute_string("name", "") == page.name()) step = actions[i];
    return step;
}

// The step of a page on view: the events its scenario awaits, else (a page
// that waits for its own Close) the button or bonus its arrow follows.
inline StepTarget step_target(const kx::cells_game::BaseScreenWithScenario& screen,
                              const kx::cells_game::ScenarioDialogControl& page) {
    StepTarget target;
    for (const std::string& event : screen.awaited_events()) {
        target.what += (target.what.empty() ? "" : ", ") + event;
        bool known = false;
        const auto boxes = event_boxes(screen, event, known);
        target.known = target.known || known;
        target.boxes.insert(target.boxes.end(), boxes.begin(), boxes.end());
    }
    if (!target.what.empty()) return target;
    const auto step = page_step(screen, page);
    if (!step) return target;
    // A room's page names the list as a whole and Hint's clock: its arrow
    // stands on the countdown's plate. Over one word of the list it reads as
    // "find this first", or, over the word "clock", as the countdown.
    if (const auto* room = dynamic_cast<const kx::cells_game::BaseHOLevelScreen*>(&screen);
        room && room->panel_scene() && !step->attribute_string("pointer", "").empty()) {
        target.what = "the hint's countdown";
        target.known = true;
        if (const auto plate = room->panel_scene()->find("timer"); plate && plate->is_visible())
            target.boxes.push_back(screen_box(*plate));
        return target;
    }
    if (const std::string bonus = step->attribute_string("bonus", ""); !bonus.empty()) {
        target.what = "the bonus " + bonus;
        target.known = true;
        if (const auto* board = dynamic_cast<const kx::cells_game::BaseCellsLevelScreen*>(&screen); board && board->bonuses_panel())
            for (const auto& entry : board->bonuses_panel()->bonuses())
                if (entry.second.name == bonus && entry.second.button) target.boxes.push_back(screen_box(*entry.second.button));
    } else if (const std::string button = step->attribute_string("button", ""); !button.empty()) {
        target.what = "the button " + button;
        target.known = true;
        if (const auto* city = dynamic_cast<const kx::cells_game::CityScreen*>(&screen);
            city && inside(*city).buttons_scene())
            if (const auto layer = inside(*city).buttons_scene()->find(button + " -n"); layer && layer->is_visible())
                target.boxes.push_back(screen_box(*layer));
    }
    return target;
}

// The middle of a picture: its rim is mostly clear or shadow.
inline ScreenBox core_of(const ScreenBox& b, float part) {
    const float dx = (b.right - b.left) * part, dy = (b.bottom - b.top) * part;
    return {b.left + dx, b.top + dy, b.right - dx, b.bottom - dy};
}

struct NamedThing {
    std::string what;
    ScreenBox box;
};

// Where a building's picture is drawn: its layer's own box is only its anchor's.
inline ScreenBox building_picture_box(const kx::cells_game::CityItemLayer& layer) {
    const ScreenBox at = screen_box(layer);
    if (layer.frames().empty()) return at;
    const auto& frame = layer.frames()[std::min(layer.shown_frame(), layer.frames().size() - 1)];
    return {at.left + frame.offset.x, at.top + frame.offset.y, at.left + frame.offset.x + frame.size.x,
            at.top + frame.offset.y + frame.size.y};
}

// A city phase that brought the town into view before its page: the page talks of the town too.
inline bool frames_town(const kx::cells_game::BaseScreenWithScenario& screen) {
    if (!screen.current_phase()) return false;
    const auto& actions = screen.current_phase()->children();
    for (size_t i = 0; i < screen.action_index() && i < actions.size(); ++i)
        if (actions[i]->name() == "scroll_city" && actions[i]->attribute_string("show", "") == "town") return true;
    return false;
}

// What a page talks about and must leave in view, beyond what its step waits
// for: the board of a ball game, the mahjong tiles, the jigsaw pieces, the
// wear list and the figure, a hexagon board's cells and objects and the cells
// its phase has enabled so far, and, for a city page that asks for no control or
// whose phase brought the town into view, the buildings of the town on the screen
// and the coins waiting over them.
inline std::vector<NamedThing> named_things(const kx::cells_game::BaseScreenWithScenario& screen, bool asks_for_control) {
    using namespace kx::cells_game;
    std::vector<NamedThing> named;
    const ScreenBox view = screen_box(screen);
    const auto on_view = [&view](const ScreenBox& b) { return b.right > view.left && b.left < view.right && b.bottom > view.top && b.top < view.bottom; };
    if (const auto* board = dynamic_cast<const BaseCellsLevelScreen*>(&screen)) {
        // The board's objects (pick-ups, stones, coins, locks, temples): a page shows them.
        std::vector<NamedThing> objects;
        for (const auto& object : board->object_views()) {
            const auto cell = board->cell_controls().find(object.first);
            if (object.second && object.second->is_visible() && cell != board->cell_controls().end())
                objects.push_back({"an object on the board", core_of(centred_screen_box(*cell->second), 0.2f)});
        }
        // And the board itself (a hole's control is hidden): the player plays it once the page is read.
        for (const auto& cell : board->cell_controls())
            if (cell.second && cell.second->is_visible())
                objects.push_back({"the board's cells", core_of(centred_screen_box(*cell.second), 0.2f)});
        if (!screen.current_phase()) return objects;
        const auto cell_named = [&](const kx::xml_parser::XMLNode& action) {
            const int x = action.attribute_int("x", -1), y = action.attribute_int("y", -1);
            const auto found = board->cell_controls().find(x + y * 13);
            if (found != board->cell_controls().end())
                named.push_back({"the cell " + std::to_string(x) + "_" + std::to_string(y), centred_screen_box(*found->second)});
        };
        const auto& actions = screen.current_phase()->children();
        for (size_t i = 0; i < screen.action_index() && i < actions.size(); ++i) {
            if (actions[i]->name() == "enable_all_cells") named.clear();
            if (actions[i]->name() == "enable_cell") cell_named(*actions[i]);
        }
        // The cells a later phase opens one by one are the move the page leads up to.
        if (const auto phases = screen.scenario() ? screen.scenario()->child("phases") : nullptr)
            for (size_t p = screen.current_phase_index() + 1; p < phases->children().size(); ++p)
                for (const auto& action : phases->children()[p]->children())
                    if (action->name() == "enable_cell") cell_named(*action);
        named.insert(named.end(), objects.begin(), objects.end());
    } else if (dynamic_cast<const LinesLevelScreen*>(&screen)) {
        const float step = LinesLevelScreen::kCellStep;
        named.push_back({"the board", offset_box(screen, LinesLevelScreen::kOriginX - step / 2.0f, LinesLevelScreen::kOriginY - step / 2.0f,
                                                 step * LinesGame::kSize, step * LinesGame::kSize)});
    } else if (dynamic_cast<const RemoveEmLevelScreen*>(&screen)) {
        const float size = RemoveEmLevelScreen::kPlaceSize * RemoveEmCellsUtils::kSize;
        named.push_back({"the board", offset_box(screen, RemoveEmLevelScreen::kOriginX, RemoveEmLevelScreen::kOriginY, size, size)});
    } else if (const auto* mahjong = dynamic_cast<const BaseMahjongLevelScreen*>(&screen)) {
        for (const MahjongPosition& p : mahjong->board().slots())
            if (const auto tile = mahjong->tile(p); tile && tile->is_visible())
                named.push_back({"a tile", core_of(screen_box(*tile), 0.2f)});
    } else if (const auto* differences = dynamic_cast<const BaseDifferencesLevelScreen*>(&screen)) {
        // The pictures searched, the objects still in the tray, their outlines and Hint.
        if (differences->plane())
            for (const auto& child : differences->plane()->children()) {
                const std::string& n = child->name();
                if (n == "whole" || n == "copy") named.push_back({"the pictures", core_of(screen_box(*child), 0.05f)});
                const auto* item = differences->board().item(n);
                if (!item || item->placed) continue;
                named.push_back({"an object in the tray", core_of(screen_box(*child), 0.2f)});
                const ScreenBox plane = screen_box(*differences->plane());
                named.push_back({"an outline", core_of({plane.left + item->target.x, plane.top + item->target.y,
                                                         plane.left + item->target.x + child->size().x,
                                                         plane.top + item->target.y + child->size().y}, 0.2f)});
            }
        if (const auto hint = differences->panel() ? differences->panel()->find("hint -n") : nullptr)
            named.push_back({"the Hint button", screen_box(*hint)});
    } else if (const auto* room = dynamic_cast<const BaseHOLevelScreen*>(&screen)) {
        // The objects still to find, the list that names them and Hint; nor
        // does a page hide an object of the room the list does not name.
        for (const auto& item : room->items_left())
            if (item && item->is_visible()) named.push_back({"a hidden object", core_of(screen_box(*item), 0.2f)});
        for (const auto& item : room->room_objects())
            if (std::find(room->items_left().begin(), room->items_left().end(), item) == room->items_left().end())
                named.push_back({"an object of the room (" + item->name() + ")", screen_box(*item)});
        if (room->item_list()) named.push_back({"the list", screen_box(*room->item_list())});
        if (const auto hint = room->panel_scene() ? room->panel_scene()->find("hint -n") : nullptr)
            named.push_back({"the Hint button", screen_box(*hint)});
    } else if (const auto* puzzle = dynamic_cast<const BasePuzzleLevelScreen*>(&screen)) {
        if (puzzle->plane())
            for (const auto& child : puzzle->plane()->children())
                if (const auto* group = dynamic_cast<const PhotoPiecesLayer*>(child.get()); group && group->is_visible())
                    for (const auto& piece : group->pieces)
                        if (piece->control) named.push_back({"a piece", core_of(screen_box(*piece->control), 0.2f)});
    } else if (const auto* shop = dynamic_cast<const ShopScreen*>(&screen)) {
        // The trophy room: its page speaks of the shelves, every trophy's place on them.
        // The page not in use is parked, still visible, out of the way and disabled.
        const bool trophies = shop->trophies_panel() && shop->trophies_panel()->is_visible() && shop->trophies_panel()->is_enabled();
        if (trophies) {
            for (const auto& child : shop->trophies_panel()->children()) {
                if (const std::string& n = child->name(); !n.empty() && n.find_first_not_of("0123456789") == std::string::npos) {
                    named.push_back({"the trophies' shelves", core_of(screen_box(*child), 0.2f)});
                } else if (n.rfind("shelf", 0) == 0 && child->is_visible()) {
                    // A page flush against a plank reads as lying on that shelf.
                    const ScreenBox b = screen_box(*child);
                    named.push_back({"the trophies' shelves", {b.left, b.top - 12.0f, b.right, b.bottom + 12.0f}});
                }
            }
        }
        // The wardrobe, not the trophy room laid over it.
        if (shop->shop_panel() && shop->shop_panel()->is_visible() && !trophies) {
            for (const auto& page : shop->group_pages())
                if (page.second->is_visible()) named.push_back({"the wear list", screen_box(*page.second)});
            if (const auto* figure = shop->figure_layers(); figure && !figure->controls().empty() && figure->controls().front()->parent())
                named.push_back({"the figure", core_of(screen_box(*figure->controls().front()->parent()), 0.15f)});
        }
    } else if (const auto* city = dynamic_cast<const CityScreen*>(&screen); city && (!asks_for_control || frames_town(*city))) {
        for (const auto& building : inside(*city).building_views()) {
            if (!building->diffuse_layer || !building->diffuse_layer->is_visible()) continue;
            const ScreenBox b = core_of(building_picture_box(*building->diffuse_layer), 0.25f);
            if (on_view(b)) named.push_back({"the " + building->state->name, b});
        }
        // A building's waiting coin, which the player collects by clicking it.
        for (const auto& sign : inside(*city).resource_effects()) {
            if (!sign.second || !sign.second->is_visible()) continue;
            const ScreenBox b = core_of(screen_box(*sign.second), 0.25f);
            if (on_view(b)) named.push_back({"the coin over the " + sign.first->state->name, b});
        }
    }
    return named;
}

// A building's menu over the building it was opened for.
inline std::vector<std::string> menu_faults(const kx::user_interface::BaseControl& root) {
    std::vector<std::string> faults;
    const auto* city = dynamic_cast<const kx::cells_game::CityScreen*>(&root);
    if (!city || !inside(*city).open_context_menu() || !inside(*city).open_context_menu()->is_visible()) return faults;
    const ScreenBox menu = screen_box(*inside(*city).open_context_menu());
    const float cx = (menu.left + menu.right) / 2.0f, cy = (menu.top + menu.bottom) / 2.0f;
    // The menu opens across the middle of its building, unless the screen's edge moved it.
    const kx::cells_game::Building* owner = nullptr;
    float nearest = 1e9f;
    for (const auto& building : inside(*city).building_views()) {
        if (!building->diffuse_layer) continue;
        const ScreenBox b = building_picture_box(*building->diffuse_layer);
        const float dx = (b.left + b.right) / 2.0f - cx, dy = (b.top + b.bottom) / 2.0f - cy;
        if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, owner = building.get();
    }
    if (!owner) return faults;
    // The middle of what it draws: the tail's tip touches the picture's foot.
    const ScreenBox house = core_of(building_picture_box(*owner->diffuse_layer), 0.25f);
    std::function<void(const kx::user_interface::BaseControl&)> look = [&](const kx::user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        // The tail's tip touches what the building draws, within the box's
        // middle over a low roof: it may reach no further in.
        if ((c.name() == "tail" || c.name() == "tail_up") && owner->diffuse_layer->parent()) {
            const bool down = c.name() == "tail";
            const ScreenBox t = screen_box(c);
            const auto& p = owner->diffuse_layer->parent()->world_transform();
            const float x = (t.left + t.right) / 2.0f - p(3, 0), tip = (down ? t.bottom - 1.0f : t.top) - p(3, 1);
            const auto edge = down ? owner->drawn_top(x - 1.0f, x + 1.0f) : owner->drawn_foot(x - 1.0f, x + 1.0f);
            if (edge && (down ? tip > *edge + 2.0f : tip < *edge - 2.0f))
                faults.push_back("the menu's " + c.name() + " covers the " + owner->state->name + " it was opened for");
            return;
        }
        if (c.renderable() && screen_box(c).meets(house))
            faults.push_back("the menu's " + c.name() + " covers the " + owner->state->name + " it was opened for");
        for (const auto& child : c.children()) look(*child);
    };
    for (const auto& child : inside(*city).open_context_menu()->children()) look(*child);
    return faults;
}

// The part of a thing's box that an arrow's picture lies over.
inline float covered_part(const ScreenBox& arrow, const ScreenBox& thing) {
    const float w = std::min(arrow.right, thing.right) - std::max(arrow.left, thing.left);
    const float h = std::min(arrow.bottom, thing.bottom) - std::max(arrow.top, thing.top);
    const float area = (thing.right - thing.left) * (thing.bottom - thing.top);
    return w > 0 && h > 0 && area > 0 ? w * h / area : 0.0f;
}

// Whether the point lies on the arrow as drawn (scenario/arrow_*.png in its
// 60 x 60 box): a head 52 wide and 28 long from the tip, a shaft 24 wide.
inline bool on_arrow_picture(const std::string& way, const ScreenBox& a, float x, float y) {
    const float scale = (a.right - a.left) / 60.0f;
    if (scale <= 0.0f) return false;
    float u = (x - a.left) / scale, v = (y - a.top) / scale;
    // Turned to point up, its tip at (30, 2).
    if (way == "arrow_down") v = 60.0f - v;
    else if (way == "arrow_left") std::swap(u, v);
    else if (way == "arrow_right") std::swap(u, v), v = 60.0f - v;
    if (v < 2.0f || v > 58.0f) return false;
    if (v >= 30.0f) return u >= 18.0f && u <= 42.0f;
    return std::abs(u - 30.0f) <= (v - 2.0f) * 26.0f / 28.0f;
}

// The part of a city cell's diamond, or of a board cell's box, the arrow's
// picture lies over: its box would count the clear corners beside the head.
inline float covered_part_by_picture(const std::string& way, const ScreenBox& arrow, ScreenBox cell) {
    cell.reach = 1.0f;
    int inside = 0, covered = 0;
    for (float y = cell.top + 0.5f; y < cell.bottom; y += 1.0f)
        for (float x = cell.left + 0.5f; x < cell.right; x += 1.0f) {
            if (!cell.contains(x, y)) continue;
            ++inside;
            if (on_arrow_picture(way, arrow, x, y)) ++covered;
        }
    return inside > 0 ? static_cast<float>(covered) / static_cast<float>(inside) : 0.0f;
}

// The board cell an arrow's tip rests on where its step names none: of the
// cells holding the tip (hexagons overlap their neighbours a little), the one
// lying furthest the arrow's way.
inline bool cell_at_tip(const kx::user_interface::BaseControl& root, float tx, float ty, float dx, float dy, ScreenBox& cell) {
    const auto* board = dynamic_cast<const kx::cells_game::BaseCellsLevelScreen*>(&root);
    if (!board) return false;
    bool found = false;
    float best = -1e9f;
    for (const auto& entry : board->cell_controls()) {
        if (!entry.second || !entry.second->is_visible()) continue;
        const ScreenBox b = centred_screen_box(*entry.second);
        if (!b.contains(tx, ty)) continue;
        const float along = dx * (b.left + b.right) / 2.0f + dy * (b.top + b.bottom) / 2.0f;
        if (!found || along > best) best = along, cell = b, found = true;
    }
    return found;
}

// Texts, and the plates beside them, drawn above a board cell's middle (a
// move preview's count, a label), outside the pages and the cells themselves.
inline std::vector<std::string> covers_of_cell(const kx::user_interface::BaseControl& root, const ScreenBox& cell) {
    using kx::user_interface::BaseControl;
    std::vector<std::string> covers;
    const ScreenBox middle = core_of(cell, 0.25f);
    std::function<void(const BaseControl&)> look = [&](const BaseControl& c) {
        if (!c.is_visible() || dynamic_cast<const kx::cells_game::ScenarioDialogControl*>(&c) || takes_input(c)) return;
        bool holds_text = false;
        for (const auto& child : c.children())
            holds_text = holds_text || (child->is_visible() && dynamic_cast<const kx::user_interface::TrueTypeTextControl*>(child.get()));
        for (const auto& child : c.children()) {
            const bool text = dynamic_cast<const kx::user_interface::TrueTypeTextControl*>(child.get()) != nullptr;
            if (child->is_visible() && (text || (holds_text && child->renderable())) && screen_box(*child).meets(middle))
                covers.push_back("the " + std::string(text ? "text " : "plate ") + child->name());
        }
        for (const auto& child : c.children()) look(*child);
    };
    look(root);
    return covers;
}

// The arrow pictures' outline (the downward one; the others are it turned),
// in the 60 x 60 box of the pointer scene.
inline bool arrow_picture_holds(const std::string& way, float x, float y) {
    float u = x, v = y;
    if (way == "arrow_up") v = 60.0f - y;
    else if (way == "arrow_left") u = y, v = 60.0f - x;
    else if (way == "arrow_right") u = y, v = x;
    if (v >= 2.0f && v <= 30.0f) return u >= 18.0f && u <= 42.0f;
    return v > 30.0f && v <= 58.0f && std::abs(u - 30.0f) <= 26.0f * (58.0f - v) / 28.0f;
}

// The Lines balls, other than the one pointed at, that an arrow's picture
// touches: a wing on a neighbour reads as pointing there too.
inline std::vector<std::string> lines_balls_under_arrow(const kx::cells_game::LinesLevelScreen& lines, const ScreenBox& arrow,
                                                         const std::string& way, float tx, float ty) {
    using kx::cells_game::LinesLevelScreen;
    std::vector<std::string> touched;
    const auto& board = lines.game().board();
    const ScreenBox view = screen_box(lines);
    const float half = LinesLevelScreen::kCellStep / 2.0f, ball = half - 3.0f;
    for (int32_t y = 0; y < board.height(); ++y)
        for (int32_t x = 0; x < board.width(); ++x) {
            if (board.value({x, y}) < 1) continue;
            const auto centre = LinesLevelScreen::cell_position(x, y);
            const float cx = view.left + centre.x, cy = view.top + centre.y;
            if (std::abs(tx - cx) < half && std::abs(ty - cy) < half) continue;
            bool meets = false;
            for (float py = 0.0f; py <= 60.0f && !meets; py += 1.0f)
                for (float px = 0.0f; px <= 60.0f && !meets; px += 1.0f) {
                    const float sx = arrow.left + px, sy = arrow.top + py;
                    meets = std::abs(sx - cx) < ball && std::abs(sy - cy) < ball && arrow_picture_holds(way, px, py);
                }
            if (meets) touched.push_back("the ball at " + std::to_string(x) + "_" + std::to_string(y));
        }
    return touched;
}

// An arrow at an empty Lines cell: its tip rests inside that cell, and its
// picture leaves most of that cell in sight, so the player sees the cell to
// click rather than an arrow standing on it.
inline std::vector<std::string> lines_empty_cells_under_arrow(const kx::cells_game::LinesLevelScreen& lines,
                                                               const ScreenBox& arrow, const std::string& way,
                                                               float tx, float ty) {
    using kx::cells_game::LinesLevelScreen;
    std::vector<std::string> faults;
    const auto& board = lines.game().board();
    const ScreenBox view = screen_box(lines);
    const float half = LinesLevelScreen::kCellStep / 2.0f;
    std::map<std::pair<int32_t, int32_t>, int> covered;
    std::pair<int32_t, int32_t> pointed(-1, -1);
    for (int32_t y = 0; y < board.height(); ++y)
        for (int32_t x = 0; x < board.width(); ++x) {
            if (board.value({x, y}) >= 1) continue;
            const auto centre = LinesLevelScreen::cell_position(x, y);
            const float cx = view.left + centre.x, cy = view.top + centre.y;
            // The tip a little short of the picture's point, as judged above.
            if (std::abs(tx - cx) < half - 2.0f && std::abs(ty - cy) < half - 2.0f) pointed = {x, y};
            for (float py = 0.5f; py < 60.0f; py += 1.0f)
                for (float px = 0.5f; px < 60.0f; px += 1.0f)
                    if (arrow_picture_holds(way, px, py) && std::abs(arrow.left + px - cx) < half &&
                        std::abs(arrow.top + py - cy) < half)
                        ++covered[{x, y}];
        }
    if (pointed.first < 0) {
        faults.push_back("its tip ends on no empty cell's inside");
        return faults;
    }
    const float hidden = static_cast<float>(covered[pointed]) / (LinesLevelScreen::kCellStep * LinesLevelScreen::kCellStep);
    if (hidden > 0.3f)
        faults.push_back("its picture hides " + std::to_string(static_cast<int>(hidden * 100.0f)) +
                         "% of the cell it points into");
    return faults;
}

// "<what>" for each arrow at nothing, beside what its step waits for, or
// under a page, and each page over what its step waits for.
inline std::vector<std::string> page_pointer_faults(const kx::user_interface::BaseControl& root) {
    using kx::cells_game::ScenarioDialogControl;
    using kx::user_interface::BaseControl;
    std::vector<const ScenarioDialogControl*> dialogs;
    std::function<void(const BaseControl&)> find = [&](const BaseControl& c) {
        if (!c.is_visible()) return;
        if (const auto* dialog = dynamic_cast<const ScenarioDialogControl*>(&c)) {
            // A page on its way out plays its show backwards.
            const auto& show = dialog->animation_instance;
            if (!(show && show->reverse && show->playing)) dialogs.push_back(dialog);
        }
        for (const auto& child : c.children()) find(*child);
    };
    find(root);
    std::vector<std::string> faults;
    const auto* screen = dynamic_cast<const kx::cells_game::BaseScreenWithScenario*>(&root);
    // A page the running scenario no longer keeps was left by an earlier one.
    if (screen) {
        for (const ScenarioDialogControl* dialog : dialogs) {
            bool kept = false;
            for (const auto& entry : screen->dialogs()) kept = kept || entry.second.get() == dialog;
            if (!kept) faults.push_back("a page left over from an earlier scenario");
        }
    }
    std::vector<ScreenBox> frames;
    for (const ScenarioDialogControl* page : dialogs) {
        const auto frame = page->panel_layers() ? page->panel_layers()->find("frame") : nullptr;
        if (frame && frame->is_visible()) frames.push_back(screen_box(*frame));
    }
    for (const ScenarioDialogControl* dialog : dialogs) {
        const BaseControl* arrow = nullptr;
        for (const auto& child : dialog->children())
            if (child->is_visible() && child->name().rfind("arrow_", 0) == 0) arrow = child.get();
        const StepTarget target = screen ? step_target(*screen, *dialog) : StepTarget{};
        for (const ScreenBox& box : target.boxes)
            for (const ScreenBox& frame : frames)
                if (frame.meets(box)) faults.push_back("a page covers what its step waits for (" + target.what + ")");
        const auto own = dialog->panel_layers() ? dialog->panel_layers()->find("frame") : nullptr;
        if (screen && own && own->is_visible()) {
            const ScreenBox page = screen_box(*own);
            std::set<std::string> covered;
            for (const NamedThing& thing : named_things(*screen, target.known))
                if (page.meets(thing.box)) covered.insert(thing.what);
            std::string list;
            for (const std::string& what : covered) list += (list.empty() ? "" : ", ") + what;
            if (!list.empty()) faults.push_back("a page covers what it talks about (" + list + ")");
            // Nor does it lie over a button of the screen: the player could not reach it. A
            // disabled panel is one put away (the build menu, the wardrobe behind the trophies).
            std::function<void(const BaseControl&)> buttons = [&](const BaseControl& c) {
                if (!c.is_visible() || !c.is_enabled() || dynamic_cast<const ScenarioDialogControl*>(&c)) return;
                const std::string& n = c.name();
                if (n.size() > 3 && n.compare(n.size() - 3, 3, " -n") == 0 && takes_input(c) &&
                    page.meets(core_of(screen_box(c), 0.1f)))
                    faults.push_back("a page covers the button " + n.substr(0, n.size() - 3));
                for (const auto& child : c.children()) buttons(*child);
            };
            buttons(*screen);
        }
        // An arrow that follows a button hides while the button is away: the
        // page then asks for something the player cannot see.
        if (const auto step = screen ? page_step(*screen, *dialog) : nullptr; step && !arrow) {
            const std::string button = step->attribute_string("button", "");
            if (!button.empty() && !step->attribute_string("pointer", "").empty())
                faults.push_back("a page's arrow follows the button " + button + ", which is not on the screen");
        }
        if (!arrow || !dialog->panel_layers()) continue;
        const ScreenBox a = screen_box(*arrow);
        const float cx = (a.left + a.right) / 2.0f, cy = (a.top + a.bottom) / 2.0f;
        // The tip, a few pixels inside the arrow's picture.
        const std::string& way = arrow->name();
        const float tx = way == "arrow_left" ? a.left + 4.0f : way == "arrow_right" ? a.right - 4.0f : cx;
        const float ty = way == "arrow_up" ? a.top + 4.0f : way == "arrow_down" ? a.bottom - 4.0f : cy;
        const std::string where = way + " at (" + std::to_string(int(tx)) + ", " + std::to_string(int(ty)) + ")";
        for (const ScreenBox& frame : frames)
            if (frame.contains(tx, ty)) faults.push_back("a page covers the " + where);
        // An empty cell pointed into shows nothing that the arrow could hide.
        bool into_empty_cell = false;
        if (const auto* lines = dynamic_cast<const kx::cells_game::LinesLevelScreen*>(&root)) {
            for (const std::string& ball : lines_balls_under_arrow(*lines, a, way, tx, ty))
                faults.push_back("an " + where + " touches " + ball + " beside what it points at");
            int cx = -1, cy = -1;
            if (std::sscanf(target.what.c_str(), "on_cell_%d_%d", &cx, &cy) == 2 && cx >= 0 && cy >= 0 &&
                cx < lines->game().board().width() && cy < lines->game().board().height() &&
                lines->game().board().value({cx, cy}) < 1) {
                into_empty_cell = true;
                for (const std::string& fault : lines_empty_cells_under_arrow(*lines, a, way, tx, ty))
                    faults.push_back("an " + where + " at an empty cell: " + fault);
            }
        }
        // The wardrobe's page asks the player to pick a group: its arrow rests on a group's tab, not on a wear.
        if (const auto* shop = dynamic_cast<const kx::cells_game::ShopScreen*>(&root); shop && shop->wardrobe_layers() &&
                shop->shop_panel() && shop->shop_panel()->is_visible() &&
                !(shop->trophies_panel() && shop->trophies_panel()->is_visible())) {
            bool on_tab = false;
            for (const auto& group : shop->group_pages())
                if (const auto tab = shop->wardrobe_layers()->find(group.first + " -n"))
                    on_tab = on_tab || screen_box(*tab).contains(tx, ty);
            if (!on_tab) faults.push_back("an " + where + " in the wardrobe rests on no group's tab");
        }
        // What the tip rests on: the box of what the step waits for, else the board cell there.
        const float dx = way == "arrow_left" ? -1.0f : way == "arrow_right" ? 1.0f : 0.0f;
        const float dy = way == "arrow_up" ? -1.0f : way == "arrow_down" ? 1.0f : 0.0f;
        ScreenBox pointed;
        bool on_target = false;
        for (const ScreenBox& box : target.boxes)
            if (!on_target && box.contains(tx, ty)) pointed = box, on_target = true;
        const bool on_cell = on_target || (target.boxes.empty() && cell_at_tip(root, tx, ty, dx, dy, pointed));
        const auto* cells = dynamic_cast<const kx::cells_game::BaseCellsLevelScreen*>(&root);
        if (on_cell) {
            // The tip touches the thing's edge: a picture over much of it hides what it shows.
            const float part = pointed.diamond || cells ? covered_part_by_picture(way, a, pointed) : covered_part(a, pointed);
            if (part > 0.2f && !into_empty_cell)
                faults.push_back("an " + where + " lies over " + std::to_string(int(part * 100.0f)) + "% of what it points at");
            const bool board = dynamic_cast<const kx::cells_game::BaseCellsLevelScreen*>(&root) ||
                    dynamic_cast<const kx::cells_game::LinesLevelScreen*>(&root);
            for (const std::string& cover : board ? covers_of_cell(root, pointed) : std::vector<std::string>())
                faults.push_back("the cell under the " + where + " is covered by " + cover);
            // The tip on the piece of the hexagon cell, past its rim (18 px over and under its middle, 21
            // beside it): a tip on the rim left the arrow standing in the next cell.
            const float off = dx != 0.0f ? std::abs(tx - (pointed.left + pointed.right) / 2.0f)
                                         : std::abs(ty - (pointed.top + pointed.bottom) / 2.0f);
            const bool board_cell = cells && (!on_target || target.what.rfind("cell_apply_", 0) == 0);
            if (board_cell && off > (dx != 0.0f ? 21.0f : 18.0f) - 4.0f)
                faults.push_back("an " + where + " rests on the rim of the cell it points at, " + std::to_string(int(off)) +
                                 " px from its middle, not on its piece");
        }
        if (!target.boxes.empty()) {
            if (!on_target) faults.push_back("an " + where + " misses what its step waits for (" + target.what + ")");
            continue;
        }
        if (target.known) {
            faults.push_back("an " + where + " for a step that waits for " + target.what + ", not on the screen");
            continue;
        }
        std::function<void(const BaseControl&)> look = [&](const BaseControl& c) {
            if (!c.is_visible() || on_target) return;
            if (dynamic_cast<const ScenarioDialogControl*>(&c)) return;
            const ScreenBox box = screen_box(c);
            const bool backdrop = box.right - box.left >= 0.9f * root.size().x && box.bottom - box.top >= 0.9f * root.size().y;
            if ((takes_input(c) || c.renderable()) && !backdrop && box.contains(tx, ty)) on_target = true;
            for (const auto& child : c.children()) look(*child);
        };
        look(root);
        if (!on_target) faults.push_back("an " + where + " points at nothing");
    }
    const auto menus = menu_faults(root);
    faults.insert(faults.end(), menus.begin(), menus.end());
    return faults;
}

} // namespace walk
