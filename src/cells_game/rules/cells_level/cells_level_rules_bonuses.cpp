// The player's bonuses: the swap, the paint, the blasts and the lightning.
#include "CellsLevelRules.h"

#include "cells_level_rules_support.h"

#include <algorithm>
#include <iterator>

namespace kx {
namespace cells_game {

namespace {
// The position is the bonus id, and the switches in select_bonus and click_in_bonus_mode rely on
// the same numbers, so a reordering here must be made there too.
const std::string kPlayerBonusNames[CellsLevelRules::bonus_count] = {
    "change_two", "paint", "big_explosion", "missile_explosion", "destroy_stones", "destroy_locks"};
} // namespace

// The fallback string is static because the function returns a reference that must outlive the
// call.
const std::string& CellsLevelRules::bonus_name(int32_t id) {
    static const std::string none;
    return id >= 0 && id < bonus_count ? kPlayerBonusNames[id] : none;
}

bool CellsLevelRules::is_bonus_name(const std::string& name) {
    return std::find(std::begin(kPlayerBonusNames), std::end(kPlayerBonusNames), name) != std::end(kPlayerBonusNames);
}

// An unknown name gives 0, which is also the id of "change_two"; is_bonus_name tells the two
// apart.
int32_t CellsLevelRules::bonus_id_by_name(const std::string& name) {
    for (int32_t id = 0; id < bonus_count; ++id) {
        if (kPlayerBonusNames[id] == name) {
            return id;
        }
    }
    return 0;
}

bool CellsLevelRules::fixed_or_blocked(const Vector2l& cell) const {
    return board_->at(cell).blocked != 0 || board_->is_fixed_colour(cell);
}

// Refused before the start, during a move, after a loss and while a cell waits for its paint
// colour. Bonuses 2, 4 and 5 act and are counted at once; 0, 1 and 3 only set the mode and cursor,
// and click_in_bonus_mode does the rest.
bool CellsLevelRules::select_bonus(int32_t id) {
    if (id < 0 || id >= bonus_count || !started_ || moving_ || lost_ || paint_cell_.x >= 0) {
        return false;
    }
    listener_->play_sound("sfx/sfx_bonus_select.wav", SoundVolume::effects);
    listener_->clear_move_preview();
    // Must be set before the switch: finish_bonus reads it to know which bonus to count and does
    // nothing while it is negative.
    bonus_mode_ = id;
    listener_->undo_swap_preview();
    // A negative x means no selection, so the swap takes its next click as the first of its two
    // cells.
    selected_ = Vector2l(-1, 0);
    switch (id) {
    case 0:
        listener_->set_cursor("start_change.cur");
        break;
    case 1:
        listener_->set_cursor("paint.cur");
        listener_->fire_event("on_bonus_select_paint");
        break;
    case 2:
        // Radius 4 reaches rings 0 to 3, at most 1 + 6 + 12 + 18 = 37 cells.
        explode(random_board_cell(), 4, 1);
        finish_bonus();
        // Once the use is counted: the blast may have met the last goal.
        listener_->check_level_complete();
        break;
    case 3:
        listener_->set_cursor("bomb.cur");
        break;
    case 4:
        listener_->play_sound("sfx/sfx_lightning.wav", SoundVolume::effects);
        // Only queues the strikes. The goals and the end of the level are checked in strike_cell,
        // hit by hit.
        destroy_cells_of_type(10, cell_type::stone);
        finish_bonus();
        break;
    case 5:
        listener_->play_sound("sfx/sfx_lightning.wav", SoundVolume::effects);
        destroy_cells_of_type(7, cell_type::frozen);
        finish_bonus();
        break;
    default:
        break;
    }
    return true;
}

// The mode is cleared after the count, so a second call finds no active bonus and counts nothing.
void CellsLevelRules::finish_bonus() {
    if (bonus_mode_ < 0) {
        return;
    }
    listener_->use_bonus(bonus_mode_);
    int32_t& used = bonuses_used_[bonus_name(bonus_mode_)];
    used = add_saturated(used, 1);
    clear_bonus_mode();
    listener_->update_bonus_panel();
}

void CellsLevelRules::clear_bonus_mode() {
    bonus_mode_ = -1;
    listener_->clear_bonus_mode();
}

// The row is drawn before the column; swapping the two would change every replay from a given
// seed. An empty dimension draws nothing and gives 0.
Vector2l CellsLevelRules::random_board_cell() {
    const int32_t y = board_->height() > 0 ? draw(board_->height()) : 0;
    const int32_t x = board_->width() > 0 ? draw(board_->width()) : 0;
    return Vector2l(x, y);
}

// Returns false only when the second click of a swap hits the cell already selected, which stays
// selected. Clicks the bonus ignores still return true.
bool CellsLevelRules::click_in_bonus_mode(const Vector2l& cell, const CellRecord& clicked) {
    const bool simple_cell = clicked.type == cell_type::simple && !board_->is_fixed_colour(cell);
    switch (bonus_mode_) {
    case 1: {
        if (!simple_cell || colour_weight(clicked.colour) == 0) {
            break;
        }
        const std::vector<int32_t> colours = paint_colours(cell);
        // A forced colour the panel would not offer could never be chosen, and
        // the forced colour keeps the panel from closing: the click is ignored.
        if (!forced_paint_colour_.empty() &&
            std::none_of(colours.begin(), colours.end(),
                         [&](int32_t c) { return colour_name(c) == forced_paint_colour_; })) {
            break;
        }
        listener_->play_sound("sfx/sfx_button.wav", SoundVolume::effects);
        stop_nervous_cell(cell);
        // From here until the panel closes select_bonus refuses. The use is counted in
        // apply_paint, not here, so closing the panel without a colour costs nothing.
        paint_cell_ = cell;
        listener_->open_paint_panel(cell, colours);
        listener_->fire_event("on_bonus_apply_paint");
        break;
    }
    case 0:
        if (!simple_cell) {
            break;
        }
        if (selected_.x < 0) {
            listener_->play_sound("sfx/sfx_button.wav", SoundVolume::effects);
            stop_nervous_cell(cell);
            listener_->set_cursor("change_" + colour_name(clicked.colour) + ".cur");
            selected_ = cell;
            break;
        }
        listener_->play_sound("sfx/sfx_paint.wav", SoundVolume::effects);
        if (selected_ == cell) {
            return false;
        }
        stop_nervous_cell(cell);
        {
            // The selection is copied and reset first, so nothing called during the swap still
            // sees the old one.
            const Vector2l first = selected_;
            selected_ = Vector2l(-1, 0);
            swap_bonus_cells(first, cell);
        }
        finish_bonus();
        break;
    // Needs no simple cell as its target, unlike the swap and the paint. Radius 3 covers at most
    // 19 cells.
    case 3:
        explode(cell, 3, 1);
        finish_bonus();
        break;
    default:
        break;
    }
    return true;
}

// Only type and colour trade places; blocked belongs to the position and stays. If the chain at a
// also takes the cell at b, the second check finds no group there and does nothing.
void CellsLevelRules::swap_bonus_cells(const Vector2l& a, const Vector2l& b) {
    CellRecord& ra = board_->at(a);
    CellRecord& rb = board_->at(b);
    const bool b_had_view = is_simple_or_frozen(rb.type);
    std::swap(ra.type, rb.type);
    std::swap(ra.colour, rb.colour);
    listener_->swap_cell_views(a, b);
    if (b_had_view) {
        clear_chain_at(a);
    }
    clear_chain_at(b);
}

// The count includes this blast, so 0 ends the series, though the old waves are cleared even then.
// Rings below the radius are destroyed and the next four only shake.
void CellsLevelRules::explode(const Vector2l& centre, uint32_t radius, uint32_t count) {
    listener_->clear_explosion_waves();
    if (count == 0 || !board_->contains(centre)) {
        return;
    }
    listener_->play_sound("sfx/sfx_explosion.wav", SoundVolume::effects);
    rings_.clear();
    // Four rings beyond the blast are listed for the wave, and the ring number decides below which
    // part a cell belongs to.
    finder_->cells_within(centre, rings_, radius + 4);
    for (const RingCell& rc : rings_) {
        const Vector2l c(rc.x, rc.y);
        if (board_->at(c).blocked != 0) {
            continue;
        }
        if (rc.ring < radius) {
            if (!board_->is_fixed_colour(c)) {
                stop_nervous_cell(c);
                destroy_cell(c, rc.ring);
            }
        } else {
            // k runs from 0 to 3 outwards, so the first value falls 0.5, 0.375, 0.25, 0.125 while
            // the second grows 0, 0.05, 0.1, 0.15.
            const float k = static_cast<float>(rc.ring - radius);
            listener_->start_explosion_wave(c, centre, (1.0f - 0.25f * k) * 0.5f, 0.05f * k);
        }
    }
    listener_->play_explosion_effect(centre, 6.0f * static_cast<float>(draw(10001)) / 10000.0f);
    // The next blast's place is drawn now, as the queued call is made.
    listener_->queue_explosion(random_board_cell(), radius, count - 1, 0.4f);
}

// Draws without replacement, so no cell is struck twice, and stops early when fewer than count
// cells qualify. The board itself is not changed here.
void CellsLevelRules::destroy_cells_of_type(uint32_t count, int32_t type) {
    std::vector<Vector2l> candidates = board_->cells_of_type(type);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const Vector2l& c) { return fixed_or_blocked(c); }),
                     candidates.end());
    Vector2l previous(-1, 0);
    for (uint32_t i = 0; i < count && !candidates.empty(); ++i) {
        const size_t pick = static_cast<size_t>(draw(static_cast<int32_t>(candidates.size())));
        const Vector2l c = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<long>(pick));
        // Strikes follow each other by 0.2: the first at 0, the tenth at 1.8. Each lightning link
        // joins a strike to the one before it, so the first has none.
        const float delay = 0.2f * static_cast<float>(i);
        listener_->queue_strike(c, delay);
        if (i > 0) {
            listener_->play_lightning_effect(previous, c, delay);
        }
        previous = c;
    }
}

// Tests the cell again because the board may have changed since it was picked; if it is no longer
// a stone or frozen cell, nothing happens. One strike takes one layer: a double stone becomes a
// single one, a frozen cell a simple one.
void CellsLevelRules::strike_cell(const Vector2l& cell) {
    if (!board_->contains(cell) || fixed_or_blocked(cell)) {
        return;
    }
    const CellRecord r = board_->at(cell);
    if (r.type == cell_type::stone) {
        if (r.colour == 0) {
            destroy_stone(cell);
        } else {
            crack_double_stone(cell);
        }
    } else if (r.type == cell_type::frozen) {
        unfreeze_cell(cell);
    } else {
        return;
    }
    update_goals("", 0);
    listener_->check_level_complete();
}

// Only colours 0 to 5 are offered, so never white or black, and only those with a weight in this
// level. With weights on 0, 1 and 2 and a cell of colour 1 the list is 0 and 2.
std::vector<int32_t> CellsLevelRules::paint_colours(const Vector2l& cell) const {
    std::vector<int32_t> out;
    const int32_t own = board_->at(cell).colour;
    for (int32_t c = 0; c < 6; ++c) {
        if (colour_weight(c) != 0 && c != own) {
            out.push_back(c);
        }
    }
    return out;
}

// The choice is checked against a freshly built list and the forced colour, if any. A refusal
// changes nothing, so the panel stays open for another try.
bool CellsLevelRules::apply_paint(int32_t colour) {
    if (paint_cell_.x < 0) {
        return false;
    }
    const std::vector<int32_t> offered = paint_colours(paint_cell_);
    if (std::find(offered.begin(), offered.end(), colour) == offered.end() ||
        (!forced_paint_colour_.empty() && forced_paint_colour_ != colour_name(colour))) {
        return false;
    }
    const Vector2l cell = paint_cell_;
    // Must come before close_paint_panel, which refuses to close while a colour is forced.
    forced_paint_colour_.clear();
    board_->at(cell).colour = colour;
    listener_->create_simple_cell(cell, colour);
    clear_chain_at(cell);
    // Must come before the panel closes: closing resets the mode, after which the use could no
    // longer be counted.
    finish_bonus();
    close_paint_panel();
    listener_->fire_event("on_bonus_paint_" + colour_name(colour));
    listener_->play_sound("sfx/sfx_paint.wav", SoundVolume::effects);
    return true;
}

// Also the way to cancel: the mode is dropped without counting a use. False means no panel is open
// or a forced colour has yet to be painted.
bool CellsLevelRules::close_paint_panel() {
    if (!forced_paint_colour_.empty() || paint_cell_.x < 0) {
        return false;
    }
    paint_cell_ = Vector2l(-1, 0);
    clear_bonus_mode();
    listener_->close_paint_panel();
    return true;
}

} // namespace cells_game
} // namespace kx
