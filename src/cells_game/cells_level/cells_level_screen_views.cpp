// The level screen: the cells' views (cells, stones, coins, temples, pick-ups) and their flights.

#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/cells_level_screen_support.h"
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/cells_level/NoisedControlModifier.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace level_screen = cells_level_screen;

// Poses the view at time -1 first, then plays to "did_appear" only when the cell is on the board
// and its blocked count is 0. A blocked cell's view keeps that first pose until open_gate_cell
// plays the same marker. The animation instance must already be set on the view, since without one
// the call does nothing.
void BaseCellsLevelScreen::appear(const Vector2l& cell, const ViewPointer& view) {
    if (!view->animation_instance) return;
    view->animation_instance->apply_at(-1.0f);
    if (rules_.board().contains(cell) && rules_.board().at(cell).blocked == 0) {
        level_screen::play_marker(*view->animation_instance, "did_appear", false);
    }
}

// Builds one coloured cell by cloning the colour's template into a fresh view, then records it in
// cell_views_. A colour outside either the templates or the layers gives null and changes nothing
// here.
BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::make_simple_cell_view(int32_t colour, const Vector2l& cell) {
    const auto& templates = colour_templates_->controls();
    if (colour < 0 || static_cast<size_t>(colour) >= templates.size() ||
        static_cast<size_t>(colour) >= colour_layers_.size()) {
        return nullptr;
    }
    const auto& source = templates[static_cast<size_t>(colour)];
    auto view = std::make_shared<base_game::AnimatedControl>(context(), source->name());
    view->set_size(source->size());
    view->anchor_flags = level_screen::kCentred;
    user_interface::BaseControl::Pointer picture = source->clone();
    // Shifts the picture back by half its size so its middle sits on the view's origin: a 60 x 60
    // template goes to (-30, -30).
    picture->set_position(source->size() * -0.5f);
    picture->set_enabled(false);
    view->add_child(picture);
    colour_layers_[static_cast<size_t>(colour)]->add_child(view);
    // The template's own position is kept as an offset from the cell's point. fly_placement
    // measures that offset again, so a flying cell lands exactly here.
    view->set_position(cell_position(cell.x, cell.y) + level_screen::position_of(*source));
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("simple_cell"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", view);
    view->animation_instance = instance;
    view->set_enabled(false);
    appear(cell, view);
    // Storing the view only replaces the map entry; create_simple_cell detaches the previous view
    // beforehand.
    cell_views_[index_of(cell)] = view;
    return view;
}

// The old view is detached and forgotten before the new one is built, so a colour that
// make_simple_cell_view rejects leaves the cell with no view.
void BaseCellsLevelScreen::create_simple_cell(const Vector2l& cell, int32_t colour) {
    if (const ViewPointer old = view_at(cell_views_, cell)) user_interface::BaseControl::detach_from_parent(old.get());
    cell_views_.erase(index_of(cell));
    make_simple_cell_view(colour, cell);
}

// Builds a view and makes it the cell's entry in object_views_, which holds one view per cell for
// stones, coins, temples, frozen covers and pick-ups alike. The assignment does not detach an
// earlier view; that is the work of remove_object_view.
BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::make_scene_view(const Vector2l& cell,
                                                                        const std::string& control_name,
                                                                        const std::string& scene,
                                                                        const std::string& animation,
                                                                        user_interface::BaseControl& layer, bool pickup,
                                                                        bool cut_names) {
    const ViewPointer view = build_scene_view(cell, control_name, scene, animation, layer, pickup, cut_names);
    object_views_[index_of(cell)] = view;
    return view;
}

// Builds the view without recording it in a map, so the caller decides where it belongs. That is
// how a gate can live in gate_views_ beside an object view on the same cell.
BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::build_scene_view(const Vector2l& cell,
                                                                         const std::string& control_name,
                                                                         const std::string& scene,
                                                                         const std::string& animation,
                                                                         user_interface::BaseControl& layer, bool pickup,
                                                                         bool cut_names) {
    auto view = std::make_shared<base_game::AnimatedControl>(context(), control_name);
    // Passing the view as parent makes the scene's items its children, which is why they outlast
    // this local object and why make_temple_view can find them by name among the view's children.
    base_game::LayeredControls items(context(), view.get(), base_game::get_ui_scene_description(scene));
    view->set_size(mathematics::Vector2f(static_cast<float>(items.scene_width()), static_cast<float>(items.scene_height())));
    if (!pickup) view->set_enabled(false);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    // The choice goes by the scene's name, not the animation's: a scene with "temple" in its name
    // gets the default apply flags and its own animation copies, and the others keep discrete
    // colours.
    if (scene.find("temple") != std::string::npos) {
        instance->apply_flags = base_game::kApplyDefault;
        items.instantiate_animation_copies(*instance);
    }
    // Scene positions are turned into positions around the view's centre. In an 80 x 80 scene an
    // item at (10, 20) moves to (-30, -20).
    const mathematics::Vector2f half = view->size() * 0.5f;
    for (const auto& item : items.controls()) {
        item->set_position(level_screen::position_of(*item) - half);
        instance->bind(cut_names ? level_screen::cut_at_dash(item->name()) : item->name(), item);
        // A pick-up disables its parts but leaves the view itself enabled; for the other views it
        // is the view that was disabled above.
        if (pickup) item->set_enabled(false);
    }
    view->animation_instance = instance;
    // This has to follow the binding and the assignment of the instance, because appear poses the
    // bound parts through the view's animation_instance.
    appear(cell, view);
    view->anchor_flags = level_screen::kCentred;
    view->set_position(cell_position(cell.x, cell.y));
    if (pickup) view->hit_transparent = true;
    layer.add_child(view);
    return view;
}

// Bars over a cell behind a closed gate: it waits at its first, shut frame
// until the gate opens.
void BaseCellsLevelScreen::shut_gate(const Vector2l& cell) {
    // A cell that already has a gate keeps it, so repeated calls do not stack bars. The board must
    // already show the cell as blocked, or appear would start the opening animation at once.
    if (view_at(gate_views_, cell)) return;
    gate_views_[index_of(cell)] = build_scene_view(cell, "gate", "gate_cell", "gate_cell", *gate_layer_, false, true);
}

// The cover goes to object_views_ while the coloured cell under it stays in cell_views_, so a
// frozen cell owns two views.
void BaseCellsLevelScreen::make_frozen_view(const Vector2l& cell) {
    make_scene_view(cell, "frozen cell", "frozen_cell", "frozen_cell", *frozen_layer_, false, true);
}

// Kind 1 is the double stone; every other value gives the single one.
void BaseCellsLevelScreen::create_stone(const Vector2l& cell, int32_t kind) {
    if (kind == 1) {
        make_scene_view(cell, "double_stone_cell", "double_stone_cell", "double_stone_cell", *double_stone_layer_,
                        false, true);
    } else {
        make_scene_view(cell, "stone_cell", "stone_cell", "stone_cell", *stone_layer_, false, true);
    }
}

void BaseCellsLevelScreen::create_coin(const Vector2l& cell, bool gold) {
    make_scene_view(cell, "empty cell", gold ? "gold_coin" : "silver_coin", "coin", *coin_layer_, true, false);
}

void BaseCellsLevelScreen::make_temple_view(const Vector2l& cell, int32_t kind) {
    // The check comes before the kind is used as an index into kTempleScenes.
    if (!is_temple_kind(kind)) return;
    const ViewPointer view = make_scene_view(cell, "temple cell", level_screen::kTempleScenes[kind], "temple_usage", *temple_layer_,
                                             false, true);
    if (kind != 10) return;
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager();
    const int32_t chapter = levels ? levels->current_chapter() : 1;
    // Chapters 1 and 2 show the part named "4", chapters 3 and 4 show "5", and from chapter 5 on
    // it is "6". With no levels manager the chapter counts as 1, which gives "4".
    const std::string variant = chapter > 4 ? "6" : (chapter > 2 ? "5" : "4");
    std::shared_ptr<user_interface::BaseControl> base, shown;
    // Both parts are only looked up here and moved after the loop, since detaching a child inside
    // it would change the list being walked.
    for (const auto& child : view->children()) {
        if (child->name() == "base") base = child;
        if (child->name() == variant) shown = child;
    }
    if (!base || !shown) return;
    // The chosen part is unbound from the temple's animation and hung under the base, so it
    // follows the base from then on.
    view->animation_instance->unbind(variant);
    // Both parts are still siblings here, so the difference is the part's place relative to the
    // base. With the base at (-20, -30) and the part at (-5, -10) it becomes (15, 20), and the
    // part does not jump when its parent changes.
    const mathematics::Vector2f at = level_screen::position_of(*shown) - level_screen::position_of(*base);
    user_interface::BaseControl::Pointer held = user_interface::BaseControl::detach_from_parent(shown.get());
    held->set_position(at);
    held->set_visible(true);
    base->add_child(held);
}

void BaseCellsLevelScreen::create_wear_pickup(const Vector2l& cell) {
    make_scene_view(cell, "empty cell", "wear_icon", "wear_icon", *pickup_layer_, true, false);
}

void BaseCellsLevelScreen::create_bonus_pickup(const Vector2l& cell, const std::string& item) {
    // This scene has no parent and serves only as a source of pictures; the wanted one is cloned
    // into the view. If the name is not found, the view is still created and recorded, just
    // without a picture.
    base_game::LayeredControls scene(context(), nullptr, base_game::get_ui_scene_description("gamefield_bonus"));
    auto view = std::make_shared<base_game::AnimatedControl>(context(), "empty cell");
    view->set_size(mathematics::Vector2f(static_cast<float>(scene.scene_width()), static_cast<float>(scene.scene_height())));
    const mathematics::Vector2f half = view->size() * 0.5f;
    if (const auto source = scene.find(item)) {
        user_interface::BaseControl::Pointer picture = source->clone();
        const mathematics::Vector2f at = level_screen::position_of(*source) - half;
        // Half of an odd scene size is fractional, so the position is rounded to whole units: an
        // item at 50 in a scene 75 wide gives 12.5 and lands at 13.
        picture->set_position(mathematics::Vector2f(std::round(at.x), std::round(at.y)));
        picture->set_enabled(false);
        view->add_child(picture);
    }
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("wear_icon"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", view);
    view->animation_instance = instance;
    appear(cell, view);
    view->anchor_flags = level_screen::kCentred;
    view->hit_transparent = true;
    view->set_position(cell_position(cell.x, cell.y));
    pickup_layer_->add_child(view);
    object_views_[index_of(cell)] = view;
}

// Picks the bonus by its order in the scene instead of by name. An index out of range leaves the
// cell as it was.
void BaseCellsLevelScreen::create_field_bonus(const Vector2l& cell, int32_t index) {
    base_game::LayeredControls scene(context(), nullptr, base_game::get_ui_scene_description("gamefield_bonus"));
    if (index < 0 || static_cast<size_t>(index) >= scene.controls().size()) return;
    auto view = std::make_shared<base_game::AnimatedControl>(context(), "empty cell");
    view->set_size(mathematics::Vector2f(static_cast<float>(scene.scene_width()), static_cast<float>(scene.scene_height())));
    const auto& source = scene.controls()[static_cast<size_t>(index)];
    user_interface::BaseControl::Pointer picture = source->clone();
    const mathematics::Vector2f at = level_screen::position_of(*source) - view->size() * 0.5f;
    picture->set_position(mathematics::Vector2f(std::round(at.x), std::round(at.y)));
    picture->set_enabled(false);
    view->add_child(picture);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("gamefield_bonus"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    // The picture is bound, not the view, so the animation acts on the picture while the view
    // carries the cell's position.
    instance->bind("control", picture);
    view->animation_instance = instance;
    instance->apply_at(-1.0f);
    // The marker is played directly and not through appear, so this bonus shows whether or not the
    // cell is blocked.
    level_screen::play_marker(*instance, "appear", false);
    view->anchor_flags = level_screen::kCentred;
    view->hit_transparent = true;
    view->set_position(cell_position(cell.x, cell.y));
    pickup_layer_->add_child(view);
    object_views_[index_of(cell)] = view;
}

void BaseCellsLevelScreen::remove_object_view(const Vector2l& cell) {
    if (const ViewPointer view = view_at(object_views_, cell)) user_interface::BaseControl::detach_from_parent(view.get());
    object_views_.erase(index_of(cell));
}

// Accepts null because the end callbacks pass a locked weak pointer, which is empty once the view
// is gone. It leaves the maps alone; callers have already erased the entry.
void BaseCellsLevelScreen::retire_view(const ViewPointer& view) {
    if (view) user_interface::BaseControl::detach_from_parent(view.get());
}

void BaseCellsLevelScreen::vanish_cell(const Vector2l& cell) {
    const ViewPointer view = view_at(cell_views_, cell);
    // The entry goes before the fade starts, so the cell can take a new view while the old one is
    // still fading in its layer.
    cell_views_.erase(index_of(cell));
    if (!view) return;
    for (auto it = nervous_.begin(); it != nervous_.end(); ++it) {
        if (it->modifier->control() == view) {
            // The mark is dropped while the entry still exists, and the loop ends after the erase
            // because the iterator is no longer valid.
            drop_restless_mark(*it);
            nervous_.erase(it);
            break;
        }
    }
    // Without an animation no end callback would come to remove the view, so it is detached right
    // away.
    if (!view->animation_instance || !view->animation_instance->animation) {
        retire_view(view);
        return;
    }
    base_game::AnimationInstance& instance = *view->animation_instance;
    // The view owns the instance and the instance owns the callback, so capturing a shared pointer
    // would form a cycle and keep the view alive.
    std::weak_ptr<base_game::AnimatedControl> weak = view;
    // The fade ends with its own view, whatever the cell holds by then.
    instance.end_callback = [this, weak] { retire_view(weak.lock()); };
    level_screen::play_marker(instance, "start_appear", true);
}

// A firing temple plays on from its standing pose, not its fade-in.
void BaseCellsLevelScreen::replay_object_view(const Vector2l& cell) {
    const ViewPointer view = view_at(object_views_, cell);
    if (!view || !view->animation_instance) return;
    base_game::AnimationInstance& instance = *view->animation_instance;
    instance.time = instance.animation ? instance.animation->marker_time("did_appear") : 0.0f;
    instance.end_time = -1.0f;
    instance.reverse = false;
    instance.playing = true;
}

// Creates the views for a cell type and returns the one that is to fly. The colour doubles as the
// stone's kind and as the coin's metal, where 1 means gold. For a frozen cell the coloured cell is
// returned, not its cover. Null means an unhandled type or a rejected colour.
BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::make_view_of(const Vector2l& cell, int32_t type,
                                                                     int32_t colour) {
    switch (type) {
    case cell_type::simple:
    case cell_type::frozen:
        create_simple_cell(cell, colour);
        if (type == cell_type::frozen) make_frozen_view(cell);
        return view_at(cell_views_, cell);
    case cell_type::stone:
        create_stone(cell, colour);
        return view_at(object_views_, cell);
    case cell_type::coin:
        create_coin(cell, colour == 1);
        return view_at(object_views_, cell);
    default:
        return nullptr;
    }
}

// Points are flown in the order given, and the controller joins move_controllers_. It is also
// returned so that the caller can still adjust it, as order_flights does with the elapsed time.
std::shared_ptr<CellMoveController> BaseCellsLevelScreen::fly(const ViewPointer& view,
                                                              const std::vector<mathematics::Vector2f>& points, float duration,
                                                              std::function<void()> on_done) {
    auto move = std::make_shared<CellMoveController>(view, duration, std::move(on_done));
    for (const mathematics::Vector2f& point : points) move->add_point(point);
    move_controllers_.push_back(move);
    return move;
}

void BaseCellsLevelScreen::fly_placement(const Vector2l& target, const Vector2l& temple, int32_t type, int32_t colour,
                                         const std::vector<Vector2l>& path) {
    const ViewPointer view = make_view_of(target, type, colour);
    if (!view) return;
    // If the view stands at (102, 103) and its cell at (100, 100), the offset (2, 3) is added to
    // every point, so the flight ends where the view was first placed.
    const mathematics::Vector2f offset = level_screen::position_of(*view) - cell_position(target.x, target.y);
    std::vector<mathematics::Vector2f> points;
    points.push_back(cell_position(temple.x, temple.y) + offset);
    for (const Vector2l& step : path) points.push_back(cell_position(step.x, step.y) + offset);
    // The target is added only when the path does not already end there, which would otherwise
    // give a last leg of no length.
    if (path.empty() || path.back() != target) points.push_back(cell_position(target.x, target.y) + offset);
    // The view was created at its target, so it is moved to the temple before the flight begins.
    view->set_position(points.front());
    // The time grows with the path: five steps take five times the time per cell, and an empty
    // path counts as one.
    const float cells = static_cast<float>(std::max<size_t>(path.size(), 1));
    chain_flights_.push_back(fly(view, points, cells * level_screen::kTempleFlightTimePerCell, nullptr));
}

// The longest flight leaves first, the others one by one after it.
void BaseCellsLevelScreen::order_flights() {
    std::stable_sort(chain_flights_.begin(), chain_flights_.end(),
                     [](const std::shared_ptr<CellMoveController>& a, const std::shared_ptr<CellMoveController>& b) {
                         return a->point_count() > b->point_count();
                     });
    for (size_t i = 0; i < chain_flights_.size(); ++i) {
        const float wait = level_screen::kTempleFlightStagger * static_cast<float>(i);
        // A negative elapsed time is the wait before departure: the first flight gets 0, the third
        // starts two staggers below zero. The view's own animation is delayed by the same wait, so
        // both start together.
        chain_flights_[i]->set_elapsed(-wait);
        if (const auto* view = dynamic_cast<base_game::AnimatedControl*>(chain_flights_[i]->control().get())) {
            if (view->animation_instance) view->animation_instance->start_delay = wait;
        }
    }
    // Only the batch is emptied; the controllers stay in move_controllers_ and fly on. Flights
    // left here would be delayed again with the next batch.
    chain_flights_.clear();
}

void BaseCellsLevelScreen::remove_temple(const Vector2l& cell) { remove_object_view(cell); }

void BaseCellsLevelScreen::open_gate_cell(const Vector2l& cell) {
    // Both maps are visited because a frozen cell has a view in each. The marker is played
    // directly, so the result does not depend on the board's blocked count.
    for (const auto* views : {&cell_views_, &object_views_}) {
        const ViewPointer view = view_at(*views, cell);
        if (view && view->animation_instance) level_screen::play_marker(*view->animation_instance, "did_appear", false);
    }
    const ViewPointer gate = view_at(gate_views_, cell);
    // Erasing first lets shut_gate build a new gate here while the old one is still opening.
    gate_views_.erase(index_of(cell));
    if (!gate || !gate->animation_instance || !gate->animation_instance->animation) {
        retire_view(gate);
        return;
    }
    std::weak_ptr<base_game::AnimatedControl> weak = gate;
    gate->animation_instance->end_callback = [this, weak] { retire_view(weak.lock()); };
    level_screen::play_marker(*gate->animation_instance, "", false);
}

void BaseCellsLevelScreen::collect_flight(const Vector2l& cell, const mathematics::Vector2f& hud_point) {
    const ViewPointer view = view_at(object_views_, cell);
    // The entry is erased before the flight, so the cell is free at once and a second call for it
    // finds nothing to collect. The view stays in its layer until the flight's end detaches it.
    object_views_.erase(index_of(cell));
    if (!view) return;
    std::weak_ptr<base_game::AnimatedControl> weak = view;
    fly(view, {level_screen::position_of(*view), hud_point}, level_screen::kCollectFlightTime, [this, weak] { retire_view(weak.lock()); });
}

} // namespace cells_game
} // namespace kx
