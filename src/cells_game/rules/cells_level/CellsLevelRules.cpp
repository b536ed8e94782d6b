/*
 * Runs one attempt at a level: it sets up the board, turns clicks into selections, collections and
 * moves, and keeps the goals. start_level must come first, since click_cell refuses until started_
 * is set. A click on a free cell with another cell selected leads to start_move, which writes the
 * board at once and sets moving_; finish_move later clears the chain at move_target_ or spawns new
 * cells, which can end in lost_. Goals are settled in update_goals, which works on the first five
 * entries of goals_. Path and group searches share the finder's result, so a path must be used
 * before the next search.
 */
#include "CellsLevelRules.h"

#include "cells_level_rules_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace kx {
namespace cells_game {

namespace {

// A decimal number as the C library reads it; out-of-range values saturate.
int32_t read_goal_number(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Text that doesn't start with a number reads as 0, and 3000000000 is cut to 2147483647
    // instead of wrapping in the cast.
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

} // namespace

CellsLevelRules::CellsLevelRules(CellsLevelListener& listener, RandomSource& random)
    : listener_(&listener), random_(&random), board_(std::make_shared<CellsContainer>()),
      finder_(std::make_unique<CellsPathFinder>(board_)) {
    const size_t size = static_cast<size_t>(board_->width() * board_->height());
    path_.reserve(size);
    free_.reserve(size);
    near_.reserve(6);
}

int32_t CellsLevelRules::draw(int32_t count) { return random_->next() % count; }

// The speed falls from 1.0 to 0.5 as the draw rises: 0 gives 1.0, 5000 gives 0.75 and 10000 gives
// 0.5.
float CellsLevelRules::random_speed() { return 1.0f - 0.5f * static_cast<float>(draw(10001)) / 10000.0f; }

const std::string& CellsLevelRules::colour_name(int32_t colour) const {
    // The function returns a reference, so the fallback has to outlive the call; an unknown colour
    // yields this empty name.
    static const std::string none;
    return colour >= 0 && colour < colour_count() ? colour_names_[static_cast<size_t>(colour)] : none;
}

int32_t CellsLevelRules::colour_weight(int32_t colour) const {
    return colour >= 0 && colour < colour_count() ? colour_weights_[static_cast<size_t>(colour)] : 0;
}

const std::vector<Vector2l>& CellsLevelRules::travel_path() {
    // The finder lists the path from the target back to the start, hence the reversal. The
    // returned list is the scratch path_, valid only until path_ is filled again.
    path_.assign(finder_->result().rbegin(), finder_->result().rend());
    return path_;
}

// ---------------------------------------------------------------- level start

void CellsLevelRules::start_level(const CellsLevelSetup& setup) {
    // Trembles of the last attempt would move cells of this one.
    for (const NervousCell& n : nervous_) {
        // The listener knows a tremble by its id, so each one must be stopped before the list is
        // cleared.
        listener_->stop_nervous_cell(n.id);
    }
    nervous_.clear();
    counters_ = CellsLevelCounters();
    listener_->start_level();
    bonuses_gained_.clear();
    bonuses_used_.clear();
    bonus_mode_ = -1;
    paint_cell_ = Vector2l(-1, 0);
    wears_picked_up_.clear();
    pickups_shown_.clear();

    // Colours beyond the eight the board knows are dropped; a negative weight
    // counts as 0, and absurd cell counts cannot stall a turn.
    const size_t colours = std::min<size_t>(setup.colour_names.size(), max_colours);
    colour_names_.assign(setup.colour_names.begin(), setup.colour_names.begin() + static_cast<long>(colours));
    // Colours without a weight in the setup keep 0.
    colour_weights_.assign(colours, 0);
    for (size_t i = 0; i < colours && i < setup.colour_weights.size(); ++i) {
        colour_weights_[i] = std::max(setup.colour_weights[i], 0);
    }
    const int32_t cell_count = board_->width() * board_->height();
    initial_cells_ = std::clamp(setup.initial_cells, 0, cell_count);
    max_new_cells_ = std::min(setup.max_new_cells, cell_count);
    nervous_percent_ = setup.nervous_percent;
    wears_ = setup.wears;
    items_ = setup.items;
    hero_is_male_ = setup.hero_is_male;
    gold_price_ = setup.gold_price;
    silver_price_ = setup.silver_price;

    selected_ = Vector2l(-1, 0);
    moving_ = false;
    lost_ = false;
    goals_.clear();
    started_ = true;

    for (int32_t y = 0; y < board_->height(); ++y) {
        for (int32_t x = 0; x < board_->width(); ++x) {
            const Vector2l c(x, y);
            const int32_t index = board_->index_of(c);
            // Cells past the end of the setup's list become no_cell, so a short list still fills
            // the whole board.
            CellRecord r = static_cast<size_t>(index) < setup.cells.size() ? setup.cells[static_cast<size_t>(index)]
                                                                          : CellRecord{cell_type::no_cell, 0, 0};
            // colour_count() must already reflect the new setup here, which is why the colour
            // names are stored before the board is filled. With five colours, a simple cell of
            // colour 5 becomes no_cell.
            if (r.type < cell_type::no_cell || r.type > cell_type::pickup ||
                (is_simple_or_frozen(r.type) && (r.colour < 0 || r.colour >= colour_count()))) {
                r = CellRecord{cell_type::no_cell, 0, 0};
            }
            // The record is written before the listener calls below, which may read the board.
            board_->at(index) = r;
            switch (r.type) {
            case cell_type::empty:
                reveal_pickup(c);
                break;
            case cell_type::simple:
            case cell_type::frozen:
                listener_->create_simple_cell(c, r.colour);
                if (r.type == cell_type::frozen) {
                    listener_->make_frozen_view(c);
                }
                break;
            case cell_type::stone:
                listener_->create_stone(c, r.colour);
                break;
            case cell_type::coin:
                listener_->create_coin(c, r.colour != 0);
                break;
            case cell_type::field_bonus:
                listener_->create_field_bonus(c, r.colour);
                break;
            case cell_type::temple:
                if (is_temple_kind(r.colour)) {
                    listener_->make_temple_view(c, r.colour);
                }
                break;
            case cell_type::pickup:
                // Announced like a placed pick-up, so the screen shows it.
                pickups_shown_.insert(index);
                if (r.colour == 0) {
                    listener_->create_wear_pickup(c);
                } else if (r.colour == 1) {
                    const auto item = items_.find(c);
                    listener_->create_bonus_pickup(c, item != items_.end() ? item->second.name : std::string());
                }
                break;
            default:
                break;
            }
            // A cell behind a closed gate still gets its view above; only its control stays
            // disabled.
            if (r.blocked == 0 && r.type != cell_type::no_cell) {
                listener_->enable_cell_control(c);
            } else {
                listener_->disable_cell_control(c);
            }
        }
    }

    for (const std::string& line : setup.goal_lines) {
        const size_t blank = line.find(' ');
        Goal goal;
        goal.name = blank == std::string::npos ? line : line.substr(0, blank);
        // "stones 12" gives the name "stones" and the value 12; "stones" alone gives 0, because
        // the name itself is then read as the number.
        goal.value = read_goal_number(blank == std::string::npos ? line : line.substr(blank + 1));
        if (goal.name.empty()) {
            continue;
        }
        goals_.push_back(goal);
        listener_->add_goal(goal.name, goal.value);
    }

    // Here the result of spawn_cell is ignored, whereas in finish_move a failed spawn loses the
    // game.
    for (int32_t i = 0; i < initial_cells_; ++i) {
        spawn_cell();
    }
    // With an empty name and amount 0 this serves the "stones" and "locks" goals: active ones take
    // their value from the finished board, or go at once if it has none. It must therefore follow
    // the spawning.
    update_goals("", 0);
    listener_->update_bonus_panel();
}

// ---------------------------------------------------------------- turns

bool CellsLevelRules::click_cell(const Vector2l& cell) {
    // The open paint panel covers the board.
    if (!board_->contains(cell) || moving_ || lost_ || !started_ || paint_cell_.x >= 0) {
        return false;
    }
    // This is a copy, because collecting may change the board's record while the branches below
    // still need the type that was clicked.
    const CellRecord clicked = board_->at(cell);
    if (clicked.type == cell_type::no_cell || clicked.blocked != 0) {
        return false;
    }
    listener_->fire_event("cell_apply_" + std::to_string(cell.x) + "_" + std::to_string(cell.y));
    listener_->clear_click_previews();

    if (clicked.type == cell_type::pickup) {
        if (clicked.colour == 0) {
            collect_wear_pickup(cell);
        }
        // The board is read again rather than the copy, since collecting the wear pick-up may have
        // changed the cell.
        if (board_->at(cell).type == cell_type::pickup && board_->at(cell).colour == 1) {
            collect_bonus_pickup(cell);
        }
        listener_->check_level_complete();
        return true;
    }
    if (clicked.type == cell_type::coin) {
        collect_coin(cell);
        listener_->check_level_complete();
        return true;
    }
    if (clicked.type == cell_type::field_bonus) {
        listener_->check_level_complete();
        return true;
    }
    // Pick-ups, coins and field bonuses are handled above, so clicking one while a bonus is aimed
    // doesn't spend the click on the bonus.
    if (bonus_mode_ >= 0) {
        if (click_in_bonus_mode(cell, clicked)) {
            listener_->check_level_complete();
        }
        return true;
    }

    if (is_simple_or_frozen(clicked.type)) {
        // The click counts as handled, but the current selection stays.
        if (clicked.type == cell_type::frozen) {
            return true;
        }
        listener_->play_sound("sfx/sfx_cell_select.wav", SoundVolume::effects);
        Vector2l previous(-1, 0);
        // The earlier selection is reported only if it still has a view; its cell may have been
        // emptied since it was selected.
        if (selected_.x >= 0 && selected_ != cell && has_cell_view(selected_)) {
            previous = selected_;
        }
        listener_->select_cell(cell, previous);
        selected_ = cell;
        return true;
    }

    listener_->clear_move_preview();
    if (!board_->is_free(cell)) {
        return true;
    }
    clear_bonus_mode();
    // The order matters: the search runs only with a valid selection, and on success it leaves in
    // the finder the path that start_move reads. When no path exists the selection is kept, so
    // another target can be tried.
    if (selected_.x < 0 || !has_cell_view(selected_) || !finder_->find_path(selected_, cell)) {
        return true;
    }
    start_move(cell);
    return true;
}

void CellsLevelRules::start_move(const Vector2l& target) {
    const Vector2l from = selected_;
    // The length has to be taken now, because find_group below replaces the path in the finder.
    const size_t cells = finder_->result().size();
    stop_nervous_cell(from);
    listener_->play_sound(cells <= 8 ? "sfx/sfx_cell_fast_move.wav" : "sfx/sfx_cell_move.wav",
                          SoundVolume::effects);
    const int32_t colour = board_->at(from).colour;
    listener_->start_move(travel_path());
    // The board changes now although the view is still travelling; moving_ keeps clicks out until
    // finish_move. The target was checked to be free, so its blocked is already 0 and only type
    // and colour need writing.
    board_->at(target).type = cell_type::simple;
    board_->at(target).colour = colour;
    board_->at(from).type = cell_type::empty;
    selected_ = Vector2l(-1, 0);
    moving_ = true;
    move_target_ = target;

    // The move's outcome can be foreseen because the board already holds it. A group of six or
    // more stops only its own members' trembles; with five or fewer, all nervous cells are calmed
    // and jump once their tremble has faded.
    finder_->find_group(target);
    if (static_cast<int32_t>(finder_->result().size()) >= min_chain) {
        path_ = finder_->result();
        for (const Vector2l& c : path_) {
            stop_nervous_cell(c);
        }
    } else {
        calm_nervous_cells();
    }
}

void CellsLevelRules::finish_move() {
    // A second arrival call for the same move is ignored, so it can't count a move or spawn cells
    // twice.
    if (!moving_) {
        return;
    }
    counters_.moves = add_saturated(counters_.moves, 1);
    listener_->deactivate_cell_controls();
    moving_ = false;
    listener_->bonuses_on_move();
    // A cleared chain spares the player new cells and keeps the combo; otherwise the combo starts
    // over and the board fills up.
    if (!clear_chain_at(move_target_)) {
        counters_.combo = 0;
        const uint32_t count = new_cells_count();
        for (uint32_t i = 0; i < count; ++i) {
            // The first cell that can't be placed ends the attempt. Those already spawned stay,
            // and the return skips both the nervous draw and the completion check.
            if (!spawn_cell()) {
                lost_ = true;
                listener_->show_restart_message();
                return;
            }
        }
        // With 30 percent, remainders 0 to 29 succeed. The number is drawn even at 0 percent, so
        // the setting doesn't shift later draws by itself; the cell is drawn only when there is
        // one to choose.
        if (random_->next() % 100 < nervous_percent_) {
            const std::vector<Vector2l> movable = board_->movable_cells();
            if (!movable.empty()) {
                make_cell_nervous(movable[static_cast<size_t>(draw(static_cast<int32_t>(movable.size())))]);
            }
        }
    }
    listener_->check_level_complete();
}

// ---------------------------------------------------------------- goals

int32_t CellsLevelRules::active_goal(const std::string& name) const {
    // Only the first five goals count. When one of them is erased, the sixth moves up and becomes
    // active.
    const size_t active = std::min(goals_.size(), active_goal_count);
    for (size_t i = 0; i < active; ++i) {
        if (goals_[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void CellsLevelRules::remove_first_goal(const std::string& name, int32_t value) {
    for (size_t i = 0; i < goals_.size(); ++i) {
        // The value tells apart goals with the same name, such as two chain goals of different
        // lengths; 0 takes the first of that name.
        if (goals_[i].name == name && (value == 0 || goals_[i].value == value)) {
            goals_.erase(goals_.begin() + static_cast<long>(i));
            break;
        }
    }
    listener_->remove_goal(name, value);
}

bool CellsLevelRules::count_down_goal(const std::string& name, int32_t amount) {
    const int32_t index = active_goal(name);
    if (index < 0) {
        return false;
    }
    // The subtraction is done in 64 bits so that it can't overflow. A goal of 10 less 4 leaves 6
    // and stays open, while 5 less 8 gives -3, which is shown as 0 and completes the goal.
    const int64_t left = static_cast<int64_t>(goals_[static_cast<size_t>(index)].value) - amount;
    if (left > 0) {
        goals_[static_cast<size_t>(index)].value = static_cast<int32_t>(left);
        listener_->set_goal_value(name, static_cast<int32_t>(left));
        return false;
    }
    goals_[static_cast<size_t>(index)].value = 0;
    listener_->set_goal_value(name, 0);
    remove_first_goal(name, 0);
    return true;
}

bool CellsLevelRules::refresh_board_goal(const std::string& name, int32_t type) {
    const int32_t index = active_goal(name);
    if (index < 0) {
        return false;
    }
    // The amount left is counted afresh on the board rather than subtracted, so it stays right
    // however the cells went, and it replaces the number from the goal line.
    const int32_t left = board_->count_of_type(type);
    bool completed = false;
    if (left == 0) {
        remove_first_goal(name, 0);
        completed = true;
    } else {
        goals_[static_cast<size_t>(index)].value = left;
    }
    listener_->set_goal_value(name, left);
    return completed;
}

bool CellsLevelRules::update_goals(const std::string& name, int32_t amount) {
    bool completed = count_down_goal(name, amount);

    // Chain-length goals: the one with the largest value not above the length.
    const std::string chain = "ch_" + name;
    int32_t best = -1;
    // The count is taken again because count_down_goal may have erased a goal and moved another
    // into the active range.
    const size_t active = std::min(goals_.size(), active_goal_count);
    for (size_t i = 0; i < active; ++i) {
        const Goal& g = goals_[i];
        // One chain completes at most one of these goals: with 6, 8 and 10 open, a length of 9
        // removes only the 8. Values below min_chain are passed over.
        if (g.name == chain && g.value >= min_chain && g.value <= amount && g.value > best) {
            best = g.value;
        }
    }
    if (best >= 0) {
        remove_first_goal(chain, best);
        completed = true;
    }

    // Each call stands left of the || so that it runs even when completed is already true; the
    // other way round, short-circuiting would skip the later updates.
    completed = count_down_goal("el_" + name, amount) || completed;
    completed = refresh_board_goal("stones", cell_type::stone) || completed;
    completed = refresh_board_goal("locks", cell_type::frozen) || completed;
    return completed;
}

} // namespace cells_game
} // namespace kx
