// The level screen: the bonuses: swaps, the paint panel, the bonus stock.

#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/cells_level_screen_support.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/cells_level/NoisedControlModifier.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

namespace level_screen = cells_level_screen;

namespace {

// A hovered colour of the paint panel is marked by the ring it wears, not by a
// change of its own shade: a paler blue would read as a colour of its own.
void bonuses_play_paint_glow(base_game::AnimatedControl* item, bool reverse) {
    if (!item) return;
    // The ring is found by the name of the scene item that open_paint_panel clones and hangs under
    // the colour. An item without a ring, or a ring without an animation, is passed over.
    for (const auto& child : item->children()) {
        const auto glow = std::dynamic_pointer_cast<base_game::AnimatedControl>(child);
        if (glow && glow->name() == "glow" && glow->animation_instance)
            play_to_marker(*glow->animation_instance, "", reverse);
    }
}

} // namespace

// Swaps the board's cells and their views together, so the two stay in step; if either cell is off
// the board, neither is touched. The swap is its own inverse: a second call with the same pair
// puts everything back.
void BaseCellsLevelScreen::preview_swap(const Vector2l& a, const Vector2l& b) {
    CellsContainer& board = rules_.board();
    if (!board.contains(a) || !board.contains(b)) return;
    board.swap_cells(a, b);
    swap_cell_views(a, b);
}

// An x of -1 means that no preview is held. Repeating the swap takes it back, and the reset makes
// a second call do nothing.
void BaseCellsLevelScreen::undo_swap_preview() {
    if (swap_preview_.x >= 0 && swap_preview_first_.x >= 0) preview_swap(swap_preview_first_, swap_preview_);
    swap_preview_ = Vector2l(-1, 0);
    swap_preview_first_ = Vector2l(-1, 0);
}

void BaseCellsLevelScreen::use_bonus(int32_t id) {
    if (bonuses_panel_) bonuses_panel_->use_bonus(id);
}

void BaseCellsLevelScreen::add_bonus(const std::string& bonus) {
    if (!bonuses_panel_) return;
    // The recharge length is looked up under the bonus's name, with 10 moves as the fallback, also
    // when there is no config at all.
    const std::shared_ptr<GameConfig> config = GameConfig::instance();
    const float length = config ? config->get_float("bonuses/" + bonus + "@time", 10.0f) : 10.0f;
    bonuses_panel_->add_bonus(bonus_id_by_name(bonus), bonus, length);
}

// Both views are fetched and both entries erased before either is placed; placing the first
// straight away would overwrite the second's entry. If just one cell has a view, it moves across
// and the other cell is left with no entry rather than a null one.
void BaseCellsLevelScreen::swap_cell_views(const Vector2l& a, const Vector2l& b) {
    const ViewPointer first = view_at(cell_views_, a);
    const ViewPointer second = view_at(cell_views_, b);
    cell_views_.erase(index_of(a));
    cell_views_.erase(index_of(b));
    auto place = [this](const ViewPointer& view, const Vector2l& cell) {
        if (!view) return;
        const mathematics::Vector2f at = cell_position(cell.x, cell.y);
        view->set_position(at);
        cell_views_[index_of(cell)] = view;
        // A trembling view (an exchange preview) trembles at its new place.
        for (const Nervous& n : nervous_) {
            if (n.modifier->control() == view) n.modifier->set_base(at);
        }
    };
    place(first, b);
    place(second, a);
}

// An earlier panel goes at once, without its closing animation, so paint_panel_ has one panel to
// speak for. The colour at index k goes to the slot named k, and the callbacks set here drive the
// preview, the choice and the closing.
void BaseCellsLevelScreen::open_paint_panel(const Vector2l& cell, const std::vector<int32_t>& colours) {
    drop_paint_panel();
    paint_panel_ = std::make_shared<base_game::AnimatedControl>(context(), "paint panel");
    paint_panel_->set_size(size());
    play_to_marker(level_screen::own_animation(paint_panel_, "paint_panel"), "", false);

    base_game::LayeredControls slots(context(), paint_panel_.get(), base_game::get_ui_scene_description("paint_panel"));
    // Centres the scene on the cell: for a cell at (300, 200) and a scene of 160 by 160, the slots
    // move by (220, 120).
    const mathematics::Vector2f shift = cell_position(cell.x, cell.y) -
                           mathematics::Vector2f(static_cast<float>(slots.scene_width()), static_cast<float>(slots.scene_height())) * 0.5f;
    for (const auto& layer : slots.controls()) {
        layer->set_position(level_screen::position_of(*layer) + shift);
        // The panel itself takes the clicks beside the items.
        layer->hit_transparent = true;
    }
    base_game::LayeredControls items(context(), nullptr, base_game::get_ui_scene_description("paint_panel_items"));
    for (size_t k = 0; k < colours.size(); ++k) {
        const auto slot = slots.find(std::to_string(k));
        const auto item = items.find(rules_.colour_name(colours[k]));
        // A colour without a slot or an item is skipped, and the later ones keep their own slots:
        // if colour 1 is missing, colour 2 still goes to slot 2.
        if (!slot || !item) continue;
        auto clone = std::dynamic_pointer_cast<base_game::AnimatedControl>(item->clone());
        if (!clone) continue;
        // The slot gives up its own picture and merely marks the place; the clone sits at its
        // origin.
        slot->set_renderable(nullptr);
        slot->set_visible(true);
        clone->set_position(mathematics::Vector2f());
        level_screen::own_animation(clone, "paint_panel_item");
        if (const auto ring = items.find("glow")) {
            if (auto glow = std::dynamic_pointer_cast<base_game::AnimatedControl>(ring->clone())) {
                // The ring stays out of the hit test: the colour under it keeps the hover.
                glow->hit_transparent = true;
                level_screen::own_animation(glow, "paint_panel_glow");
                clone->add_child(glow);
            }
        }
        const int32_t colour = colours[k];
        // The callbacks are stored in the clone, so they hold a plain pointer to it: a shared one
        // would keep the clone alive through itself. The cell and the colour are copied, as the
        // arguments are gone by the time of a hover.
        base_game::AnimatedControl* raw = clone.get();
        clone->cursor_enter_callback = [this, cell, colour, raw] { on_paint_item_enter(cell, colour, raw); };
        clone->cursor_leave_callback = [this, raw] { on_paint_item_leave(raw); };
        clone->click_callback = [this, colour] { on_paint_item_click(colour); };
        slot->add_child(clone);
    }
    // Reached when the cursor moves from a colour onto the panel beside it. This ends the preview,
    // which leaving an item does not do.
    paint_panel_->cursor_enter_callback = [this] { on_paint_panel_enter(); };
    paint_panel_->click_callback = [this] { on_paint_panel_clicked(); };
    board_area_->add_child(paint_panel_);
}

void BaseCellsLevelScreen::on_paint_item_enter(const Vector2l& cell, int32_t colour, base_game::AnimatedControl* item) {
    if (!rules_.board().contains(cell)) return;
    // Has to come before the board is changed below, for it saves the cell's colour from the board
    // as the one to return to.
    preview_paint(cell, colour);
    // The group the new colour would join: the board holds the colour while it is measured.
    CellRecord& record = rules_.board().at(cell);
    const int32_t own = record.colour;
    record.colour = colour;
    show_group_preview(cell);
    // The borrowed colour is handed back as soon as the group is shown; left in place, a mere
    // hover would have repainted the cell for the rules.
    record.colour = own;
    if (item && item->animation_instance) play_to_marker(*item->animation_instance, "", false);
    bonuses_play_paint_glow(item, false);
}

// Just runs the animations backwards. The previewed colour stays until another item or the panel
// itself is entered.
void BaseCellsLevelScreen::on_paint_item_leave(base_game::AnimatedControl* item) {
    if (item && item->animation_instance) play_to_marker(*item->animation_instance, "", true);
    bonuses_play_paint_glow(item, true);
}

void BaseCellsLevelScreen::on_paint_panel_enter() {
    put_back_paint_preview();
    clear_group_preview();
}

void BaseCellsLevelScreen::preview_paint(const Vector2l& cell, int32_t colour) {
    // There is room to remember one previewed cell, so the earlier one is put back before its
    // record is overwritten.
    put_back_paint_preview();
    if (!rules_.board().contains(cell)) return;
    paint_preview_ = cell;
    paint_preview_colour_ = rules_.board().at(cell).colour;
    create_simple_cell(cell, colour);
}

void BaseCellsLevelScreen::on_paint_item_click(int32_t colour) {
    const std::string& forced = rules_.forced_paint_colour();
    // While the rules force a colour, a click on another one is ignored, and the panel and the
    // preview stay as they are.
    if (!forced.empty() && forced != rules_.colour_name(colour)) return;
    // The preview is taken down before the paint is applied, so the rules' change does not meet a
    // view that is merely being tried. The level's end is checked only if the rules report that
    // the paint was applied.
    put_back_paint_preview();
    clear_group_preview();
    if (rules_.apply_paint(colour)) check_level_complete();
}

void BaseCellsLevelScreen::on_paint_panel_clicked() {
    // Puts back the preview first, as a click beside the colours gives up the choice.
    on_paint_panel_enter();
    rules_.close_paint_panel();
}

void BaseCellsLevelScreen::close_paint_panel() {
    // The member is emptied at once while the local pointer keeps the panel alive, so a new panel
    // can open while this one is still playing its closing. Disabling it keeps it from being used
    // meanwhile.
    const std::shared_ptr<base_game::AnimatedControl> panel = paint_panel_;
    paint_panel_.reset();
    if (!panel) return;
    panel->set_enabled(false);
    if (!panel->animation_instance || !panel->animation_instance->animation) {
        user_interface::BaseControl::detach_from_parent(panel.get());
        return;
    }
    // The panel owns the instance that stores this callback, so a shared pointer would tie it to
    // itself. The detaching is put off to a delayed action, so the panel is not taken apart from
    // inside its own animation's callback.
    std::weak_ptr<base_game::AnimatedControl> weak = panel;
    panel->animation_instance->end_callback = [this, weak] {
        add_running_delayed_action(
            [weak] {
                if (const auto held = weak.lock()) user_interface::BaseControl::detach_from_parent(held.get());
            },
            0.0f);
    };
    // Closing is the opening animation run backwards. It starts after the end callback is set, so
    // even an immediate end finds it.
    play_to_marker(*panel->animation_instance, "", true);
}

// Removes the panel without an animation. One that close_paint_panel is already playing out is no
// longer held in the member and is not affected.
void BaseCellsLevelScreen::drop_paint_panel() {
    if (paint_panel_) user_interface::BaseControl::detach_from_parent(paint_panel_.get());
    paint_panel_.reset();
}

} // namespace cells_game
} // namespace kx
