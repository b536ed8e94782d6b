/*
 * Lets the player build and remove roads by markers laid over the city's cells. Building goes in
 * rounds: start markers are shown, a press on one swaps them for the end markers it allows,
 * entering an end marker previews the road, and a release there adds the segment, redraws the
 * tiles and offers starts again. Removal shows a group of markers per road and asks in a dialog
 * before the road goes. The modes share marker_layer and marker_move_handler, so each sets both
 * afresh, and exclusive_cell can narrow the building to one allowed cell until it is used.
 */
#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/road_tile_cells.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/city_screen_rules.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "cells_game/city_screen/city_screen_profiles.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::LayeredControls;
using mathematics::Vector2f;

namespace {

// A marker "cell" of the scene, hit through its children, centred on the cell.
std::shared_ptr<AnimatedControl> make_marker(user_interface::UserInterfaceContext* context,
                                             const std::shared_ptr<base_game::UISceneDescription>& scene, int32_t x,
                                             int32_t y) {
    auto marker = std::make_shared<AnimatedControl>(context, "cell");
    LayeredControls layers(context, marker.get(), scene);
    // The size must be fitted before the position is set, because centring takes off half of it: a
    // marker of 80 by 40 on a cell at (400, 200) gets its corner at (360, 180).
    fit_control_to_layers(layers, *marker);
    marker->hit_mode = user_interface::kChildHit;
    marker->set_position(city_cell_position(x, y) - marker->size() * 0.5f);
    return marker;
}

// Changes the direction but not the current time, so a highlight turned round halfway goes back
// from where it stands instead of jumping.
void play_road_whole(const std::shared_ptr<base_game::AnimationInstance>& instance, bool reverse) {
    if (!instance) return;
    instance->reverse = reverse;
    instance->end_time = -1.0f;
    instance->playing = true;
}

using RoadCellBox = std::pair<Vector2f, Vector2f>;

// Moves each road cancel button along the bottom clear of the cells: from its
// home when the offer is new, else from where it stands, so that it stays put
// while nothing offered comes under it.
void move_road_cancels_clear(LayeredControls& buttons, std::map<std::string, Vector2f>& homes,
                             const Vector2f& origin, float view_width, const std::vector<RoadCellBox>& cells,
                             bool from_home) {
    for (const char* name : {"cancel_unroad", "cancel_build"}) {
        const auto panel = buttons.find(std::string(name) + " -p");
        if (!panel) continue;
        // emplace stores a position only the first time a name is seen, so home remains where the
        // panel stood before any move, however often it is shifted later.
        const Vector2f home = homes.emplace(name, control_position(*panel)).first->second;
        // The cells are measured from the screen's corner, but the panel is placed within its
        // parent. The parent's offset is added for the search and taken off again for the result.
        const Vector2f parent_at = panel->parent() ? Vector2f(panel->parent()->world_transform()(3, 0),
                                                              panel->parent()->world_transform()(3, 1)) - origin
                                                   : Vector2f();
        const Vector2f start = from_home ? home : control_position(*panel);
        panel->set_position(city_button_clear_of_cells(start + parent_at, panel->size(), view_width, cells) - parent_at);
    }
}

} // namespace

void CityScreen::on_road_button() {
    // A building move still under way is ended before the edit mode starts.
    end_move();
    enter_edit_mode(false);
    show_start_road_markers();
    // Comes after the markers are shown, because its last step checks the button against the
    // markers now in the layer.
    place_road_cancel_for_offer();
    fire_event("on_road");
}

void CityScreen::on_unroad_button() {
    end_move();
    enter_edit_mode(false);
    show_removable_roads();
    fire_event("on_unroad");
}

void CityScreen::on_cancel_road_button() {
    leave_edit_mode();
    fire_event("on_cancel_road");
}

uint32_t CityScreen::start_road_mask(const Cell& cell) const { return road_graph().start_road_mask(cell); }

void CityScreen::hide_marker_layer() {
    // Besides emptying the layer this disables it, so each method that shows markers has to enable
    // it again first.
    marker_layer->remove_all_children();
    marker_layer->disable();
}

void CityScreen::redraw_road_tiles() {
    // The tiles are rebuilt in full from the grid and the trade roads, so this must run after each
    // change to the road graph. Without a tile scene the layer stays empty.
    road_tile_layer->remove_all_children();
    if (!road_tiles) return;
    for (const RoadTileCell& cell : road_tile_cells(*city().grid(), city().trade_roads())) {
        const auto tile = road_tiles->find(cell.tile);
        if (!tile) continue;
        const auto copy = tile->clone();
        // The tile's own place in its scene is added, so a tile set off from the others there
        // keeps its shift. The preview uses the same sum and so lies where the tiles will.
        copy->set_position(city_cell_position(cell.x, cell.y) - Vector2f(44.0f, 17.0f) + control_position(*tile));
        road_tile_layer->add_child(copy);
    }
}

void CityScreen::show_start_road_markers() {
    // Drops the handler left by the end markers, which clears the preview at each pointer move.
    marker_move_handler = nullptr;
    marker_layer->set_enabled(true);
    marker_layer->remove_all_children();
    const auto scene = base_game::get_ui_scene_description("city_start_road_cell");
    for (const auto& start : road_graph().start_road_cells(exclusive_cell)) {
        const Cell cell = start.first;
        const uint32_t mask = start.second;
        auto marker = make_marker(context(), scene, cell.x, cell.y);
        // The start reacts to the press and the end to the release, so one drag draws a road. The
        // cell and mask are captured as copies, since the loop's variables are gone by then.
        marker->button_down_callback = [this, cell, mask] { on_start_road_point(cell.x, cell.y, mask); };
        marker_layer->add_child(marker);
    }
    keep_road_cancel_clear();
}

// The offered cells run to the screen's edges: the cancel button moves along
// the bottom to where none lies under it, so that each stays in reach. It is
// placed once, as the road mode starts, for all the cells it can offer: the
// yellow starts and every blue end a press on one of them shows, so that it
// does not jump away under the pointer while a road is dragged. Later it moves
// only when a cell shown comes under it.
void CityScreen::place_road_cancel_for_offer() {
    if (!buttons_scene || !marker_layer) return;
    const auto& own = world_transform();
    const auto& layer = marker_layer->world_transform();
    // The marker layer's offset from the screen's corner, so that the boxes below are in the same
    // coordinates as those taken from real markers.
    const Vector2f at = Vector2f(layer(3, 0), layer(3, 1)) - Vector2f(own(3, 0), own(3, 1));
    std::map<std::shared_ptr<base_game::UISceneDescription>, Vector2f> sizes;
    std::vector<RoadCellBox> cells;
    const auto add = [&](const std::shared_ptr<base_game::UISceneDescription>& scene, const CityRoadGraph::Cell& cell) {
        // Measuring a scene means building a whole marker, so the size is kept per scene; the cell
        // given is of no account, as only the size is read.
        auto size = sizes.find(scene);
        if (size == sizes.end()) size = sizes.emplace(scene, make_marker(context(), scene, 0, 0)->size()).first;
        // Centred just as the markers are, so the box matches the marker that would be shown
        // there.
        const Vector2f corner = at + city_cell_position(cell.x, cell.y) - size->second * 0.5f;
        cells.emplace_back(corner, corner + size->second);
    };
    const auto start = base_game::get_ui_scene_description("city_start_road_cell");
    const auto horizontal = base_game::get_ui_scene_description("city_end_road_cell_a");
    const auto vertical = base_game::get_ui_scene_description("city_end_road_cell_b");
    for (const auto& offered : road_graph().start_road_cells(exclusive_cell)) {
        add(start, offered.first);
        // The mask belongs to its start cell and limits the ends that can follow from it, so both
        // are passed on together.
        for (const CityRoadGraph::EndCell& end : road_graph().end_road_cells(offered.first, offered.second))
            add(end.horizontal ? horizontal : vertical, end.cell);
    }
    move_road_cancels_clear(*buttons_scene, road_cancel_home, Vector2f(own(3, 0), own(3, 1)), size().x, cells, true);
    // An offer that fills the whole bottom still leaves the cells shown now in reach.
    keep_road_cancel_clear();
}

void CityScreen::keep_road_cancel_clear() {
    if (!buttons_scene || !marker_layer) return;
    const auto& own = world_transform();
    const Vector2f origin(own(3, 0), own(3, 1));
    std::vector<RoadCellBox> cells;
    // Reads the markers as they now stand, so it must be called after they have been added to the
    // layer. With none there, the cell list is empty.
    for (const auto& marker : marker_layer->children()) {
        const auto& m = marker->world_transform();
        const Vector2f at = Vector2f(m(3, 0), m(3, 1)) - origin;
        cells.emplace_back(at, at + marker->size());
    }
    move_road_cancels_clear(*buttons_scene, road_cancel_home, origin, size().x, cells, false);
}

void CityScreen::on_start_road_point(int32_t x, int32_t y, uint32_t mask) {
    // A press while the view is being dragged, or on a cell other than the one allowed, starts
    // nothing and leaves the markers up.
    if (dragged || !CityRoadGraph::cell_allowed(Cell(x, y), exclusive_cell)) return;
    // The view took the same press for the start of a scroll: the pointer
    // now draws the road, so the ground stays under it until the release.
    road_press = true;
    // The restriction holds for a single press; from here on the ends are free, and
    // on_end_road_point clears it in the same way.
    exclusive_cell = Cell(-1, -1);
    // Takes the pressed start marker off the layer; the coordinates and mask came by value, so the
    // next call can still use them.
    hide_marker_layer();
    show_end_road_markers(x, y, mask);
    fire_event("start_road_point");
}

void CityScreen::show_end_road_markers(int32_t sx, int32_t sy, uint32_t mask) {
    // Moving the pointer wipes the preview and entering an end marker draws it, so no stale road
    // is left when the pointer goes off the cells.
    marker_move_handler = [this](const Vector2f&) { road_preview_layer->remove_all_children(); };
    marker_layer->set_enabled(true);
    marker_layer->remove_all_children();
    const auto horizontal = base_game::get_ui_scene_description("city_end_road_cell_a");
    const auto vertical = base_game::get_ui_scene_description("city_end_road_cell_b");
    for (const CityRoadGraph::EndCell& end : road_graph().end_road_cells(Cell(sx, sy), mask)) {
        const Cell cell = end.cell;
        auto marker = make_marker(context(), end.horizontal ? horizontal : vertical, cell.x, cell.y);
        marker->button_up_callback = [this, sx, sy, cell] { on_end_road_point(sx, sy, cell.x, cell.y); };
        marker->cursor_enter_callback = [this, sx, sy, cell] { preview_road(sx, sy, cell.x, cell.y); };
        marker_layer->add_child(marker);
    }
    keep_road_cancel_clear();
}

void CityScreen::preview_road(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    // The old preview goes first, even if there is no tile to draw a new one with.
    road_preview_layer->remove_all_children();
    const auto tile = road_tiles ? road_tiles->find("0") : nullptr;
    if (!tile) return;
    const Vector2f own = control_position(*tile);
    for_each_rectangle_cell(Cell(sx, sy), Cell(ex, ey), [&](const Cell& cell) {
        const auto copy = tile->clone();
        copy->set_position(city_cell_position(cell.x, cell.y) - Vector2f(44.0f, 17.0f) + own);
        road_preview_layer->add_child(copy);
    });
}

void CityScreen::on_end_road_point(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    if (dragged || !CityRoadGraph::cell_allowed(Cell(ex, ey), exclusive_cell)) return;
    exclusive_cell = Cell(-1, -1);
    road_preview_layer->remove_all_children();
    // The order matters: the graph is changed and the edit finished before tiles and start markers
    // are drawn, as both are read from the updated city, and the save comes last so that it holds
    // the new road.
    road_graph().add_road_segment(Cell(sx, sy), Cell(ex, ey), false, true);
    road_graph().finish_edit();
    hide_marker_layer();
    redraw_road_tiles();
    show_start_road_markers();
    fire_event("end_road_point");
    save_profiles();
}

void CityScreen::show_removable_roads() {
    marker_move_handler = nullptr;
    marker_layer->set_enabled(true);
    marker_layer->remove_all_children();
    const auto scene = base_game::get_ui_scene_description("city_cell");
    const auto highlight = base_game::get_animation("city_road");
    for (const CityRoadGraph::Segment& segment : road_graph().roads()) {
        // Base roads are not offered, nor those the graph says cannot be removed.
        if (segment->is_base || !road_graph().is_removable(*segment)) continue;
        auto road = std::make_shared<AnimatedControl>(context(), "road");
        // The road's control spans the whole layer, so its cell markers can use the same positions
        // as if they lay in the layer itself; hits go through its children, so the empty area
        // between them does not count.
        road->set_size(marker_layer->size());
        road->hit_mode = user_interface::kChildHit;
        marker_layer->add_child(road);
        for (const Cell& cell : road_graph().removal_cells(*segment)) road->add_child(make_marker(context(), scene, cell.x, cell.y));
        auto instance = std::make_shared<base_game::AnimationInstance>(highlight);
        instance->apply_flags = 16;
        // One animation is bound to the whole group, so pointing at one cell lights up the entire
        // road.
        instance->bind("control", road);
        instance->apply_at(-1.0f);
        road->animation_instance = instance;
        // The marker does not keep the segment alive: if the road is gone by the time of the
        // click, no dialog opens.
        std::weak_ptr<Road> weak = segment;
        road->click_callback = [this, weak] {
            if (const auto listed = weak.lock()) ask_remove_road(listed);
        };
        road->cursor_enter_callback = [instance] { play_road_whole(instance, false); };
        road->cursor_leave_callback = [instance] { play_road_whole(instance, true); };
    }
}

void CityScreen::ask_remove_road(const CityRoadGraph::Segment& segment) {
    auto dialog = std::make_shared<RoadDeleteDialog>(game);
    // Held weakly again, because the road can also vanish while the dialog is open; the answer
    // then has no effect.
    std::weak_ptr<Road> weak = segment;
    dialog->on_result = [this, weak](int result) {
        if (const auto listed = weak.lock()) remove_road(result, listed);
    };
    if (auto* manager = screens_manager()) manager->push_overlay(dialog);
}

void CityScreen::remove_road(int32_t result, const CityRoadGraph::Segment& segment) {
    // Only result 1 removes the road; with another answer the markers stay as they are.
    if (result != 1) return;
    fire_event("on_remove_road");
    // A second dialog on a segment already gone does nothing more.
    if (!road_graph().remove_road(segment)) return;
    // Reached only when a road was really taken out: tiles and markers are rebuilt from the
    // changed graph, and then the result is saved.
    redraw_road_tiles();
    show_removable_roads();
    save_profiles();
}

} // namespace cells_game
} // namespace kx
