// The level screen: effects, explosions and lightning; the nervous cells.

#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/cells_level_screen_support.h"
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/cells_level/NoisedControlModifier.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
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

// The effect control stands at the point; its scene is centred on it, so a
// turn or a squash of the control keeps the picture on the point.
std::shared_ptr<base_game::AnimatedControl> BaseCellsLevelScreen::play_effect(const std::string& effect_name,
                                                                              const mathematics::Vector2f& at,
                                                                              float speed, float delay,
                                                                              bool over_pieces) {
    auto effect = std::make_shared<base_game::AnimatedControl>(context(), effect_name);
    auto holder = std::make_shared<user_interface::BaseControl>("picture", context());
    holder->set_enabled(false);
    effect->add_child(holder);
    // The scene and the animation are both looked up by the effect's name, so a new effect needs
    // the two under one name. The items hang from the holder, which leaves the effect's own
    // transform free for the caller.
    base_game::LayeredControls items(context(), holder.get(), base_game::get_ui_scene_description(effect_name));
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(effect_name));
    items.instantiate_animation_copies(*instance);
    // The tracks keep the items where the scene has them: the holder centres them.
    holder->set_position(
        mathematics::Vector2f(-static_cast<float>(items.scene_width()) / 2.0f, -static_cast<float>(items.scene_height()) / 2.0f));
    for (const auto& item : items.controls()) {
        item->set_enabled(false);
        // Tracks find their items by name, so the names in the scene and in the animation have to
        // agree.
        instance->bind_by_control_name(item, item->name());
    }
    start_effect(effect, instance, at, speed, delay, over_pieces);
    // The effect is already playing when it is returned. The caller may still turn or stretch it,
    // as play_explosion_effect does, but need not keep it: effect_controls_ holds it until its
    // end.
    return effect;
}

// The common last step of play_effect and play_lightning: places the effect, starts its instance,
// and enters it in effect_controls_, from which it removes itself when the animation ends.
void BaseCellsLevelScreen::start_effect(const std::shared_ptr<base_game::AnimatedControl>& effect,
                                        const std::shared_ptr<base_game::AnimationInstance>& instance,
                                        const mathematics::Vector2f& at, float speed, float delay, bool over_pieces) {
    effect->set_enabled(false);
    // Over the pieces: on the screen itself, after the board, at the same board point.
    effect->set_position(over_pieces ? at + control_position(*board_area_) : at);
    effect->animation_instance = instance;
    instance->speed = speed;
    instance->start_delay = delay;
    instance->end_time = -1.0f;
    instance->playing = true;
    instance->apply_at(-1.0f);
    // The effect owns the instance and the instance owns this callback, so a shared pointer here
    // would close a ring and the effect would not be freed. The locked pointer keeps it alive
    // while the parent and effect_controls_ let go of it.
    std::weak_ptr<base_game::AnimatedControl> weak = effect;
    instance->end_callback = [this, weak] {
        const auto held = weak.lock();
        if (!held) return;
        user_interface::BaseControl::detach_from_parent(held.get());
        effect_controls_.erase(std::remove(effect_controls_.begin(), effect_controls_.end(), held),
                               effect_controls_.end());
    };
    // The position has to suit the parent chosen here. With the board area at (100, 50), the board
    // point (30, 40) became (130, 90) for the screen, while the effects layer takes board points
    // as they are.
    if (over_pieces) add_child(effect);
    else effects_layer_->add_child(effect);
    effect_controls_.push_back(effect);
}

// The delay grows by 0.01 per ring: the ring with index 5 starts 0.05 after the one with index 0.
void BaseCellsLevelScreen::play_chain_effect(const Vector2l& cell, uint32_t index, float speed) {
    // One chain's rings follow each other.
    play_effect("chains_vanish", cell_position(cell.x, cell.y), speed, 0.01f * static_cast<float>(index));
}

void BaseCellsLevelScreen::play_stone_effect(const Vector2l& cell, float speed) {
    play_effect("cell_stone_destroy", cell_position(cell.x, cell.y), speed, 0.0f);
}

void BaseCellsLevelScreen::play_double_stone_effect(const Vector2l& cell, float speed) {
    play_effect("cell_double_stone_destroy", cell_position(cell.x, cell.y), speed, 0.0f);
}

void BaseCellsLevelScreen::play_lock_effect(const Vector2l& cell, float speed) {
    play_effect("cell_lock_destroy", cell_position(cell.x, cell.y), speed, 0.0f);
}

void BaseCellsLevelScreen::play_money_effect() {
    play_effect("map_menu_more_money", mathematics::Vector2f(176.0f, 17.0f), 1.0f, 0.0f);
}

// Turned by the angle and squashed to half along its own axes: no two blasts look alike.
void BaseCellsLevelScreen::play_explosion_effect(const Vector2l& centre, float angle) {
    const auto effect = play_effect("explosion", cell_position(centre.x, centre.y), 1.0f, 0.0f, true);
    effect->set_linear_part(0.5f * std::cos(angle), -std::sin(angle), std::sin(angle), 0.5f * std::cos(angle));
}

void BaseCellsLevelScreen::play_lightning_effect(const Vector2l& from, const Vector2l& to, float delay) {
    // The cells are copied into the action, and the bolt is built when the delay is over, so the
    // cell positions are worked out at that moment.
    add_delayed_action([this, from, to] { play_lightning(from, to); }, delay);
}

// The bolt's picture is stretched to the distance between the two cells and
// turned onto the line that joins them.
void BaseCellsLevelScreen::play_lightning(const Vector2l& from, const Vector2l& to) {
    const mathematics::Vector2f a = cell_position(from.x, from.y);
    const mathematics::Vector2f b = cell_position(to.x, to.y);
    const mathematics::Vector2f d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    auto effect = std::make_shared<base_game::AnimatedControl>(context(), "lightning");
    base_game::LayeredControls items(context(), effect.get(), base_game::get_ui_scene_description("lightning"));
    // The width is a divisor below, so a scene with no width counts as 1 wide.
    const float width = static_cast<float>(std::max<uint32_t>(items.scene_width(), 1));
    const float height = static_cast<float>(items.scene_height());
    for (const auto& item : items.controls()) {
        item->set_enabled(false);
        // The item reaches from half the length left of the effect's origin to half the length
        // right of it. The origin goes to the middle between the cells, so turning about it keeps
        // both ends on them. For cells 200 apart and a picture 100 wide the stretch is 2.
        item->set_position(mathematics::Vector2f(-length / 2.0f, -height / 2.0f));
        item->set_linear_part(length / width, 0.0f, 0.0f, 1.0f);
    }
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("lightning"));
    // Replaces the whole set of apply flags, so this is the one left on. The item's place and
    // stretch were set by hand above.
    instance->apply_flags = base_game::kApplyDiscreteColours;
    // The first item alone is bound, under the fixed name control, whatever its own name is. An
    // empty scene is skipped, as it has no front to take.
    if (!items.controls().empty()) instance->bind("control", items.controls().front());
    start_effect(effect, instance, (a + b) * 0.5f, 1.0f, 0.0f, true);
    // atan2 copes with cells in one column, where d.x is 0: from (100, 100) to (100, 300) the turn
    // is a quarter circle and the middle is (100, 200).
    const float turn = std::atan2(d.y, d.x);
    effect->set_linear_part(std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn));
}

// Moves nothing back: a control caught in mid-wave stays where its last update put it.
void BaseCellsLevelScreen::clear_explosion_waves() { explosion_waves_.clear(); }

// Gives one wave to each of the cell's control, piece view and object view that exists, so they
// are pushed together. A wave takes the view's place at this moment as the place to return to, so
// the views should be at rest when it starts.
void BaseCellsLevelScreen::start_explosion_wave(const Vector2l& cell, const Vector2l& centre, float strength,
                                                float delay) {
    const mathematics::Vector2f middle = cell_position(centre.x, centre.y);
    for (const auto* views : {&cell_controls_, &cell_views_, &object_views_}) {
        if (const ViewPointer view = view_at(*views, cell)) {
            explosion_waves_.push_back(std::make_shared<ExplosionWaveController>(view, middle, strength, delay));
        }
    }
}

void BaseCellsLevelScreen::queue_explosion(const Vector2l& centre, uint32_t radius, uint32_t count, float delay) {
    // The arguments are copied, and the rules run when the delay is over, so the blast meets the
    // board as it is then and not as it was when queued.
    add_delayed_action([this, centre, radius, count] { rules_.explode(centre, radius, count); }, delay);
}

void BaseCellsLevelScreen::queue_strike(const Vector2l& cell, float delay) {
    add_delayed_action([this, cell] { rules_.strike_cell(cell); }, delay);
}

// ------------------------------------------------------------------ nervous cells

BaseCellsLevelScreen::Nervous* BaseCellsLevelScreen::find_nervous(uint32_t id) {
    // The pointer leads into nervous_ itself, so do not keep it across an insertion or an erasure
    // there.
    for (Nervous& n : nervous_) {
        if (n.id == id) return &n;
    }
    return nullptr;
}

void BaseCellsLevelScreen::make_cell_nervous(uint32_t id, const Vector2l& cell, const std::vector<mathematics::Vector2f>& offsets) {
    const ViewPointer view = view_at(cell_views_, cell);
    // One tremble per id: a second request for the same id changes nothing, and neither does one
    // for a cell without a view.
    if (!view || find_nervous(id)) return;
    Nervous n;
    n.id = id;
    // Runs when the switched-off tremble has faded out, and asks the rules to move the cell. It
    // carries the id rather than the cell, since an exchange may have moved the piece meanwhile.
    n.modifier = std::make_shared<NoisedControlModifier>(view, offsets, [this, id] { rules_.relocate_nervous_cell(id); });
    // A new modifier is off with level 0, which counts as finished; without this its update would
    // return at once.
    n.modifier->set_on(true);
    // A child of the view, so it trembles and jumps with the piece.
    const base_game::LayeredControls scene(context(), view.get(), base_game::get_ui_scene_description("restless_mark"));
    if ((n.mark = scene.find("mark"))) {
        const mathematics::Vector2f half(static_cast<float>(scene.scene_width()) / 2.0f,
                                         static_cast<float>(scene.scene_height()) / 2.0f);
        // Centres the mark's scene on the view's origin: in a scene of 64 by 64 the mark moves
        // back by 32 both ways.
        n.mark->set_position(level_screen::position_of(*n.mark) - half);
        n.mark->set_enabled(false);
    }
    nervous_.push_back(n);
}

// The mark is a child of the piece's view, so erasing the Nervous entry alone would leave it on
// the piece.
void BaseCellsLevelScreen::drop_restless_mark(const Nervous& nervous) {
    if (nervous.mark) user_interface::BaseControl::detach_from_parent(nervous.mark.get());
}

void BaseCellsLevelScreen::calm_nervous_cells() {
    // Switches the trembles off without dropping them: the entries stay, and the relocation
    // follows from the callback once a modifier's updates have brought it down to rest.
    for (const Nervous& n : nervous_) n.modifier->set_on(false);
}

// Ends a tremble at once, with no fade and so no call to the rules. An unknown id does nothing.
void BaseCellsLevelScreen::stop_nervous_cell(uint32_t id) {
    for (auto it = nervous_.begin(); it != nervous_.end(); ++it) {
        if (it->id != id) continue;
        const auto control = it->modifier->control();
        // The piece may have changed cells since it began to tremble, so its present cell is
        // searched for by the view. Setting the exact cell position removes the last tremble
        // offset; a view no longer on the board is left where it is.
        for (const auto& entry : cell_views_) {
            if (entry.second == control) {
                const Vector2l cell = rules_.board().cell_of(entry.first);
                control->set_position(cell_position(cell.x, cell.y));
            }
        }
        // The mark goes first, as the entry that holds it is erased next. The return right after
        // matters too, because the erasure ends the use of the iterator.
        drop_restless_mark(*it);
        nervous_.erase(it);
        return;
    }
}

void BaseCellsLevelScreen::relocate_nervous_cell(uint32_t id, const std::vector<Vector2l>& path) {
    // Comes first, so the view starts from its exact cell and no modifier pulls it back during the
    // flight. A path shorter than two cells has nowhere to go, and just the tremble ends.
    stop_nervous_cell(id);
    if (path.size() < 2) return;
    const ViewPointer view = view_at(cell_views_, path.front());
    // The start's entry goes even if it holds no view, so no null entry is left behind.
    cell_views_.erase(index_of(path.front()));
    if (!view) return;
    // The view belongs to its new cell before the flight starts, so a lookup during the flight
    // finds it at the end of the path.
    cell_views_[index_of(path.back())] = view;
    std::vector<mathematics::Vector2f> points;
    for (const Vector2l& step : path) points.push_back(cell_position(step.x, step.y));
    // The time counts the cells of the path with the starting one: a path of 4 cells, which is 3
    // steps, lasts 4 times the time per cell.
    fly(view, points, static_cast<float>(path.size()) * level_screen::kNervousJumpTimePerCell, nullptr);
}

} // namespace cells_game
} // namespace kx
