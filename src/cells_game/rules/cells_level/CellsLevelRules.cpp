#include "CellsLevelRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace kx {
namespace cells_game {

namespace {

constexpr int32_t temple_kind_order[] = {11, 12, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18};
constexpr int32_t white = 6;
constexpr int32_t black = 7;
constexpr int32_t largest_temple_kind = 18;

// A decimal number as the C library reads it; out-of-range values saturate.
int32_t read_number(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

int32_t add_saturated(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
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

float CellsLevelRules::random_speed() { return 1.0f - 0.5f * static_cast<float>(draw(10001)) / 10000.0f; }

const std::string& CellsLevelRules::colour_name(int32_t colour) const {
    static const std::string none;
    return colour >= 0 && colour < colour_count() ? colour_names_[static_cast<size_t>(colour)] : none;
}

int32_t CellsLevelRules::colour_weight(int32_t colour) const {
    return colour >= 0 && colour < colour_count() ? colour_weights_[static_cast<size_t>(colour)] : 0;
}

const std::vector<Vector2l>& CellsLevelRules::travel_path() {
    path_.assign(finder_->result().rbegin(), finder_->result().rend());
    return path_;
}

// ---------------------------------------------------------------- level start

void CellsLevelRules::start_level(const CellsLevelSetup& setup) {
    // Trembles of the last attempt would move cells of this one.
    for (const NervousCell& n : nervous_) {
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
            CellRecord r = static_cast<size_t>(index) < setup.cells.size() ? setup.cells[static_cast<size_t>(index)]
                                                                          : CellRecord{cell_type::no_cell, 0, 0};
            if (r.type < cell_type::no_cell || r.type > cell_type::pickup ||
                (is_simple_or_frozen(r.type) && (r.colour < 0 || r.colour >= colour_count()))) {
                r = CellRecord{cell_type::no_cell, 0, 0};
            }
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
                if (r.colour >= 0 && r.colour <= largest_temple_kind) {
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
        goal.value = read_number(blank == std::string::npos ? line : line.substr(blank + 1));
        if (goal.name.empty()) {
            continue;
        }
        goals_.push_back(goal);
        listener_->add_goal(goal.name, goal.value);
    }

    for (int32_t i = 0; i < initial_cells_; ++i) {
        spawn_cell();
    }
    update_goals("", 0);
    listener_->update_bonus_panel();
}

void CellsLevelRules::reveal_pickup(const Vector2l& cell) {
    const int32_t index = board_->index_of(cell);
    // Each placement pays once per attempt, even when a temple puts a stone back on it.
    if (pickups_shown_.count(index) != 0) {
        return;
    }
    if (wears_.count(cell) != 0) {
        pickups_shown_.insert(index);
        board_->at(cell).type = cell_type::pickup;
        board_->at(cell).colour = 0;
        listener_->create_wear_pickup(cell);
    } else if (items_.count(cell) != 0) {
        pickups_shown_.insert(index);
        board_->at(cell).type = cell_type::pickup;
        board_->at(cell).colour = 1;
        listener_->create_bonus_pickup(cell, items_.at(cell).name);
    }
}

// ---------------------------------------------------------------- turns

bool CellsLevelRules::click_cell(const Vector2l& cell) {
    // The open paint panel covers the board.
    if (!board_->contains(cell) || moving_ || lost_ || !started_ || paint_cell_.x >= 0) {
        return false;
    }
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
    if (bonus_mode_ >= 0) {
        if (click_in_bonus_mode(cell, clicked)) {
            listener_->check_level_complete();
        }
        return true;
    }

    if (is_simple_or_frozen(clicked.type)) {
        if (clicked.type == cell_type::frozen) {
            return true;
        }
        listener_->play_sound("sfx/sfx_cell_select.wav", SoundVolume::effects);
        Vector2l previous(-1, 0);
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
    if (selected_.x < 0 || !has_cell_view(selected_) || !finder_->find_path(selected_, cell)) {
        return true;
    }
    start_move(cell);
    return true;
}

void CellsLevelRules::start_move(const Vector2l& target) {
    const Vector2l from = selected_;
    const size_t cells = finder_->result().size();
    stop_nervous_cell(from);
    listener_->play_sound(cells <= 8 ? "sfx/sfx_cell_fast_move.wav" : "sfx/sfx_cell_move.wav",
                          SoundVolume::effects);
    const int32_t colour = board_->at(from).colour;
    listener_->start_move(travel_path());
    board_->at(target).type = cell_type::simple;
    board_->at(target).colour = colour;
    board_->at(from).type = cell_type::empty;
    selected_ = Vector2l(-1, 0);
    moving_ = true;
    move_target_ = target;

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
    if (!moving_) {
        return;
    }
    counters_.moves = add_saturated(counters_.moves, 1);
    listener_->deactivate_cell_controls();
    moving_ = false;
    listener_->bonuses_on_move();
    if (!clear_chain_at(move_target_)) {
        counters_.combo = 0;
        const uint32_t count = new_cells_count();
        for (uint32_t i = 0; i < count; ++i) {
            if (!spawn_cell()) {
                lost_ = true;
                listener_->show_restart_message();
                return;
            }
        }
        if (random_->next() % 100 < nervous_percent_) {
            const std::vector<Vector2l> movable = board_->movable_cells();
            if (!movable.empty()) {
                make_cell_nervous(movable[static_cast<size_t>(draw(static_cast<int32_t>(movable.size())))]);
            }
        }
    }
    listener_->check_level_complete();
}

// ---------------------------------------------------------------- chains and temples

void CellsLevelRules::collect_adjacent_temples(const Vector2l& cell, std::vector<Temple>& temples, int32_t kind) {
    near_.clear();
    finder_->neighbours_matching(cell, near_, cell_type::temple, kind);
    for (const Vector2l& n : near_) {
        const bool listed = std::any_of(temples.begin(), temples.end(),
                                        [&](const Temple& t) { return t.cell == n && t.kind == kind; });
        if (!listed) {
            temples.push_back(Temple{n, kind});
        }
    }
}

bool CellsLevelRules::clear_chain_at(const Vector2l& cell) {
    const int32_t colour = board_->at(cell).colour;
    finder_->find_group(cell);
    const int32_t length = static_cast<int32_t>(finder_->result().size());
    if (length < min_chain) {
        return false;
    }
    const std::vector<Vector2l> group = finder_->result();
    listener_->play_sound("sfx/sfx_cell_break_" + std::to_string(std::min(counters_.combo, 5)) + ".wav",
                          SoundVolume::full);
    counters_.longest_chain = std::max(counters_.longest_chain, length);
    counters_.combo = add_saturated(counters_.combo, 1);
    counters_.best_combo = std::max(counters_.best_combo, counters_.combo);
    listener_->fire_event("cells_chain_" + colour_name(colour) + "_" + std::to_string(length));

    const int32_t drops = 2 + (length > 7) + (length > 9) + (length > 11) + (length > 13) + (length > 14);
    std::vector<Vector2l> drop_pool = group;
    std::vector<Temple> temples;
    int32_t stones_broken = 0;
    int32_t thawed = 0;
    std::vector<Vector2l> near;
    for (size_t i = 0; i < group.size(); ++i) {
        const Vector2l& g = group[i];
        stop_nervous_cell(g);
        near.clear();
        finder_->neighbours_matching(g, near, cell_type::stone, 0);
        for (const Vector2l& stone : near) {
            destroy_stone(stone);
        }
        stones_broken += static_cast<int32_t>(near.size());
        if (colour == white) {
            // Behind a closed gate too: the gate does not shield its cells from a white chain.
            near.clear();
            finder_->movable_neighbours(near, g);
            for (const Vector2l& n : near) {
                vanish_cell(static_cast<uint32_t>(i), n);
            }
        }
        if (board_->at(g).type == cell_type::frozen) {
            unfreeze_cell(g);
            ++thawed;
        } else {
            vanish_cell(static_cast<uint32_t>(i), g);
        }
        for (int32_t kind : temple_kind_order) {
            collect_adjacent_temples(g, temples, kind);
        }
    }
    for (const Vector2l& g : group) {
        near.clear();
        finder_->neighbours_matching(g, near, cell_type::stone, 1);
        for (const Vector2l& stone : near) {
            crack_double_stone(stone);
        }
        stones_broken += static_cast<int32_t>(near.size());
    }

    std::vector<Vector2l> free = board_->free_cells();
    std::vector<Vector2l> drop_cells;
    while (static_cast<int32_t>(drop_cells.size()) < drops && !drop_pool.empty()) {
        const size_t pick = static_cast<size_t>(draw(static_cast<int32_t>(drop_pool.size())));
        const Vector2l c = drop_pool[pick];
        drop_pool.erase(drop_pool.begin() + static_cast<long>(pick));
        if (board_->at(c).type == cell_type::empty) {
            drop_cells.push_back(c);
        }
    }

    bool completed = update_goals(colour_name(colour), length);
    if (!completed) {
        if (!drop_cells.empty()) {
            drop_cells.pop_back();
        }
        const int32_t coins = static_cast<int32_t>(drop_cells.size());
        completed = update_goals("silver", coins);
        if (!completed) {
            completed = update_goals("money", coins);
        }
    }
    if (completed) {
        listener_->play_sound("sfx/sfx_goal_complete.wav", SoundVolume::full);
    }
    for (size_t i = 0; i < drop_cells.size(); ++i) {
        const bool gold = i == 0 && completed;
        board_->at(drop_cells[i]).type = cell_type::coin;
        board_->at(drop_cells[i]).colour = gold ? 1 : 0;
        listener_->create_coin(drop_cells[i], gold);
    }

    std::vector<Placement> placements;
    int32_t temple_total = 0;
    const int32_t two_thirds = 2 * length / 3;
    for (const Temple& t : temples) {
        listener_->replay_object_view(t.cell);
        int32_t placed = 0;
        if (t.kind >= 0 && t.kind <= 5) {
            placed = fire_temple(two_thirds, placements, free, t, cell_type::simple, t.kind);
        } else if (t.kind == 6 || t.kind == 7) {
            placed = fire_temple(length, placements, free, t, cell_type::simple, t.kind);
        } else if (t.kind == 8) {
            placed = fire_temple(length, placements, free, t, cell_type::simple, white_or_black);
        } else if (t.kind == 9) {
            placed = fire_temple(two_thirds, placements, free, t, cell_type::simple, colour);
        } else if (t.kind == 10) {
            placed = fire_temple(two_thirds, placements, free, t, cell_type::simple, weighted_colour);
        } else if (t.kind == 11 || t.kind == 12) {
            placed = fire_temple(length, placements, free, t, cell_type::stone, t.kind - 11);
            if (placed > 0) {
                remove_temple(t.cell);
            }
        } else if (t.kind == 13) {
            placed = fire_temple(length, placements, free, t, cell_type::coin, 0);
            remove_temple(t.cell);
        } else if (t.kind == 14) {
            placed = fire_temple(length / 2, placements, free, t, cell_type::coin, 1);
            remove_temple(t.cell);
        } else if (t.kind >= 15 && t.kind <= 18) {
            open_gate(t.kind - 14, t.cell);
        }
        temple_total += placed;
    }
    for (const Placement& p : placements) {
        board_->at(p.cell).type = p.type;
        board_->at(p.cell).colour = p.colour;
    }
    update_goals("", 0);

    if (temple_total > 0) {
        listener_->play_sound("sfx/sfx_temple.wav", SoundVolume::full);
    }
    if (thawed > 0) {
        listener_->play_sound("sfx/sfx_lock_break.wav", SoundVolume::full);
    }
    if (stones_broken > 0) {
        listener_->play_sound("sfx/sfx_double_stone_break.wav", SoundVolume::full);
    }
    listener_->order_flights();

    if (goals_.empty()) {
        for (int32_t x = 0; x < board_->width(); ++x) {
            for (int32_t y = 0; y < board_->height(); ++y) {
                const CellRecord& r = board_->at(board_->index_of(x, y));
                if (r.type == cell_type::coin && r.blocked == 0) {
                    collect_coin(Vector2l(x, y));
                }
            }
        }
    }
    listener_->check_level_complete();
    return true;
}

int32_t CellsLevelRules::fire_temple(int32_t count, std::vector<Placement>& placements, std::vector<Vector2l>& free,
                                     const Temple& temple, int32_t type, int32_t colour) {
    int32_t placed = 0;
    struct Candidate {
        int32_t colour;
        uint64_t weight;
    };
    std::vector<Candidate> candidates;
    for (int32_t repetition = 0; repetition < count; ++repetition) {
        bool done = false;
        while (!free.empty() && !done) {
            const size_t pick = static_cast<size_t>(draw(static_cast<int32_t>(free.size())));
            const Vector2l c = free[pick];
            free.erase(free.begin() + static_cast<long>(pick));
            if (!finder_->find_path(temple.cell, c)) {
                continue;
            }
            if (type != cell_type::simple) {
                placements.push_back(Placement{c, type, colour});
                fly_placement(c, temple, type, colour);
                ++placed;
                done = true;
                break;
            }
            candidates.clear();
            if (colour == weighted_colour) {
                for (int32_t i = 0; i < colour_count(); ++i) {
                    if (colour_weight(i) != 0) {
                        candidates.push_back(Candidate{i, static_cast<uint64_t>(colour_weight(i))});
                    }
                }
            } else if (colour == white_or_black) {
                for (int32_t i : {white, black}) {
                    if (i < colour_count()) {
                        candidates.push_back(Candidate{i, 1});
                    }
                }
            } else if (colour >= 0 && colour < colour_count()) {
                candidates.push_back(Candidate{colour, 1});
            }
            uint64_t total = 0;
            for (const Candidate& k : candidates) {
                total += k.weight;
            }
            int32_t accepted = -1;
            while (!candidates.empty()) {
                uint64_t r = total == 0 ? 0 : static_cast<uint64_t>(random_->next()) % total;
                size_t k = 0;
                while (k + 1 < candidates.size() && r >= candidates[k].weight) {
                    r -= candidates[k].weight;
                    ++k;
                }
                // The trial board: this cell in colour k and the chain's earlier placements.
                const CellRecord saved = board_->at(c);
                std::vector<CellRecord> saved_placements;
                saved_placements.reserve(placements.size());
                for (const Placement& p : placements) {
                    saved_placements.push_back(board_->at(p.cell));
                    board_->at(p.cell).type = p.type;
                    board_->at(p.cell).colour = p.colour;
                }
                board_->at(c).type = cell_type::simple;
                board_->at(c).colour = candidates[k].colour;
                finder_->find_group(c);
                const bool fits = static_cast<int32_t>(finder_->result().size()) < min_chain;
                board_->at(c) = saved;
                for (size_t i = placements.size(); i-- > 0;) {
                    board_->at(placements[i].cell) = saved_placements[i];
                }
                if (fits) {
                    accepted = candidates[k].colour;
                    break;
                }
                total -= candidates[k].weight;
                candidates.erase(candidates.begin() + static_cast<long>(k));
            }
            if (accepted >= 0) {
                placements.push_back(Placement{c, cell_type::simple, accepted});
                fly_placement(c, temple, cell_type::simple, accepted);
                ++placed;
                done = true;
            }
        }
        if (!done) {
            break;
        }
    }
    return placed;
}

void CellsLevelRules::fly_placement(const Vector2l& target, const Temple& temple, int32_t type, int32_t colour) {
    finder_->find_path(temple.cell, target);
    listener_->fly_placement(target, temple.cell, type, colour, travel_path());
}

void CellsLevelRules::remove_temple(const Vector2l& temple) {
    board_->at(temple).type = cell_type::empty;
    listener_->remove_temple(temple);
}

void CellsLevelRules::open_gate(int32_t group, const Vector2l& temple) {
    // Opening checks no chain on the opened cells.
    for (int32_t x = 0; x < board_->width(); ++x) {
        for (int32_t y = 0; y < board_->height(); ++y) {
            CellRecord& r = board_->at(board_->index_of(x, y));
            if (r.blocked == group && r.type != cell_type::no_cell) {
                r.blocked = 0;
                listener_->open_gate_cell(Vector2l(x, y));
                listener_->enable_cell_control(Vector2l(x, y));
            }
        }
    }
    remove_temple(temple);
}

void CellsLevelRules::vanish_cell(uint32_t index, const Vector2l& cell) {
    if (!has_cell_view(cell)) {
        return;
    }
    stop_nervous_cell(cell);
    board_->at(cell).type = cell_type::empty;
    listener_->vanish_cell(cell);
    listener_->play_chain_effect(cell, index, random_speed());
}

void CellsLevelRules::destroy_stone(const Vector2l& cell) {
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
    listener_->remove_object_view(cell);
    listener_->play_stone_effect(cell, random_speed());
    reveal_pickup(cell);
}

void CellsLevelRules::crack_double_stone(const Vector2l& cell) {
    board_->at(cell).colour = 0;
    listener_->remove_object_view(cell);
    listener_->play_double_stone_effect(cell, random_speed());
    board_->at(cell).type = cell_type::stone;
    listener_->create_stone(cell, 0);
}

void CellsLevelRules::unfreeze_cell(const Vector2l& cell) {
    board_->at(cell).type = cell_type::simple;
    listener_->remove_object_view(cell);
    listener_->play_lock_effect(cell, random_speed());
}

void CellsLevelRules::destroy_cell(const Vector2l& cell, uint32_t ring) {
    const CellRecord r = board_->at(cell);
    if (r.blocked != 0) {
        return;
    }
    if (r.type == cell_type::stone && r.colour == 0) {
        destroy_stone(cell);
    } else if (r.type == cell_type::stone && r.colour == 1) {
        crack_double_stone(cell);
    } else if (r.type == cell_type::frozen) {
        unfreeze_cell(cell);
    } else if (r.type == cell_type::coin) {
        collect_coin(cell);
    } else if (r.type == cell_type::simple && !board_->is_fixed_colour(cell)) {
        vanish_cell(ring, cell);
    }
    update_goals("", 0);
}

// ---------------------------------------------------------------- new and nervous cells

uint32_t CellsLevelRules::new_cells_count() const {
    static const int32_t thresholds[10] = {5, 11, 20, 28, 38, 50, 64, 72, 81, 91};
    const int32_t free = board_->free_count();
    // A negative cap compares as a huge unsigned one: no cap. Above the table it
    // gives the table's last count rather than more cells than the board holds.
    const uint32_t cap = static_cast<uint32_t>(max_new_cells_);
    if (free > 91) {
        return max_new_cells_ < 0 ? 10 : cap;
    }
    for (uint32_t i = 0; i < 10; ++i) {
        if (free <= thresholds[i] || i + 1 >= cap) {
            return i + 1;
        }
    }
    return 10;
}

bool CellsLevelRules::spawn_cell() {
    const Vector2l cell = board_->random_free_cell(*random_);
    if (cell.x < 0) {
        return false;
    }
    struct Candidate {
        int32_t colour;
        uint64_t weight;
    };
    Candidate candidates[max_colours];
    int32_t count = 0;
    uint64_t total = 0;
    CellRecord& r = board_->at(cell);
    for (int32_t i = 0; i < colour_count(); ++i) {
        const int32_t weight = colour_weight(i);
        if (weight == 0) {
            continue;
        }
        r.type = cell_type::simple;
        r.colour = i;
        finder_->find_group(cell);
        const int32_t g = static_cast<int32_t>(finder_->result().size());
        r.type = cell_type::empty;
        r.colour = 0;
        if (g >= min_chain) {
            continue;
        }
        const uint64_t w = static_cast<uint64_t>(weight) << std::min(g - 1, 4);
        candidates[count++] = Candidate{i, w};
        total += w;
    }
    if (count == 0) {
        return true;
    }
    uint64_t pick = total == 0 ? 0 : static_cast<uint64_t>(random_->next()) % total;
    int32_t chosen = candidates[count - 1].colour;
    for (int32_t k = 0; k < count; ++k) {
        if (pick < candidates[k].weight) {
            chosen = candidates[k].colour;
            break;
        }
        pick -= candidates[k].weight;
    }
    r.type = cell_type::simple;
    r.colour = chosen;
    listener_->create_simple_cell(cell, chosen);
    clear_chain_at(cell);
    if (board_->free_count() == 0) {
        return false;
    }
    random_->next(); // the free cell the check picks is not used
    return true;
}

void CellsLevelRules::make_cell_nervous(const Vector2l& cell) {
    for (const NervousCell& n : nervous_) {
        if (n.cell == cell) {
            return;
        }
    }
    constexpr float amplitude = 5.0f;
    std::vector<kx::mathematics::Vector2f> offsets;
    offsets.reserve(50);
    for (int32_t i = 0; i < 50; ++i) {
        const float r1 = static_cast<float>(draw(10001));
        const float r2 = static_cast<float>(draw(10001));
        offsets.emplace_back(2.0f * amplitude * r2 / 10000.0f - amplitude, 2.0f * amplitude * r1 / 10000.0f - amplitude);
    }
    const uint32_t id = next_nervous_id_++;
    nervous_.push_back(NervousCell{id, cell, true});
    listener_->make_cell_nervous(id, cell, offsets);
}

void CellsLevelRules::calm_nervous_cells() {
    for (NervousCell& n : nervous_) {
        n.on = false;
    }
    listener_->calm_nervous_cells();
}

void CellsLevelRules::stop_nervous_cell(const Vector2l& cell) {
    for (size_t i = 0; i < nervous_.size();) {
        if (nervous_[i].cell == cell) {
            const uint32_t id = nervous_[i].id;
            nervous_.erase(nervous_.begin() + static_cast<long>(i));
            listener_->stop_nervous_cell(id);
        } else {
            ++i;
        }
    }
}

void CellsLevelRules::relocate_nervous_cell(uint32_t id) {
    const auto found =
        std::find_if(nervous_.begin(), nervous_.end(), [&](const NervousCell& n) { return n.id == id && !n.on; });
    if (found == nervous_.end()) {
        return;
    }
    const Vector2l from = found->cell;
    nervous_.erase(found);
    if (board_->at(from).type != cell_type::simple) {
        return;
    }
    board_->free_cells(free_);
    while (!free_.empty()) {
        const size_t pick = static_cast<size_t>(draw(static_cast<int32_t>(free_.size())));
        const Vector2l c = free_[pick];
        free_.erase(free_.begin() + static_cast<long>(pick));
        if (!finder_->find_path(from, c)) {
            continue;
        }
        travel_path();
        CellRecord& target = board_->at(c);
        target.type = cell_type::simple;
        target.colour = board_->at(from).colour;
        board_->at(from).type = cell_type::empty;
        finder_->find_group(c);
        if (static_cast<int32_t>(finder_->result().size()) < min_chain) {
            listener_->relocate_nervous_cell(id, path_);
            return;
        }
        board_->at(from).type = cell_type::simple;
        target.type = cell_type::empty;
    }
}

// ---------------------------------------------------------------- pick-ups and coins

void CellsLevelRules::collect_flight(const Vector2l& cell, float x, float y) {
    listener_->collect_flight(cell, kx::mathematics::Vector2f(x, y));
}

void CellsLevelRules::collect_wear_pickup(const Vector2l& cell) {
    const auto wear = wears_.find(cell);
    if (wear != wears_.end()) {
        const std::string& name = hero_is_male_ ? wear->second.male : wear->second.female;
        if (!name.empty()) {
            wears_picked_up_.push_back(name);
        }
    }
    update_goals("wear", 1);
    listener_->fire_event("cell_wear");
    listener_->play_sound("sfx/sfx_silver_coin_select.wav", SoundVolume::full);
    collect_flight(cell, 176.0f, 17.0f);
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
}

void CellsLevelRules::collect_bonus_pickup(const Vector2l& cell) {
    const auto item = items_.find(cell);
    if (item != items_.end()) {
        static const char* const bonus_names[] = {"paint",           "change_two",     "big_explosion",
                                                  "missile_explosion", "destroy_stones", "destroy_locks"};
        const std::string& name = item->second.name;
        const bool is_bonus = std::any_of(std::begin(bonus_names), std::end(bonus_names),
                                          [&](const char* b) { return name == b; });
        // A count below 0 gives nothing; a huge one cannot flood the panel.
        const int32_t count = std::clamp(item->second.count, 0, 99);
        if (is_bonus) {
            bonuses_gained_[name] = add_saturated(bonuses_gained_[name], count);
            for (int32_t i = 0; i < count; ++i) {
                listener_->add_bonus(name);
            }
        }
    }
    listener_->fire_event("cell_item");
    listener_->play_sound("sfx/sfx_silver_coin_select.wav", SoundVolume::full);
    collect_flight(cell, 176.0f, 17.0f);
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
    listener_->update_bonus_panel();
}

void CellsLevelRules::collect_coin(const Vector2l& cell) {
    if (board_->at(cell).colour != 0) {
        counters_.collected_gold = add_saturated(counters_.collected_gold, gold_price_);
        listener_->set_gold_counter(counters_.collected_gold);
        update_goals("gold", 1);
        collect_flight(cell, 29.0f, 17.0f);
        listener_->fire_event("cells_gold_coin");
    } else {
        counters_.collected_silver = add_saturated(counters_.collected_silver, silver_price_);
        listener_->set_silver_counter(counters_.collected_silver);
        collect_flight(cell, 176.0f, 17.0f);
        listener_->fire_event("cells_silver_coin");
    }
    listener_->play_sound("sfx/sfx_silver_coin_select.wav", SoundVolume::full);
    counters_.coins_collected = add_saturated(counters_.coins_collected, 1);
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
    listener_->play_money_effect();
}

void CellsLevelRules::clear_collected_money() {
    counters_.collected_gold = 0;
    counters_.collected_silver = 0;
}

// ---------------------------------------------------------------- player bonuses

namespace {
const std::string bonus_names[CellsLevelRules::bonus_count] = {
    "change_two", "paint", "big_explosion", "missile_explosion", "destroy_stones", "destroy_locks"};
} // namespace

const std::string& CellsLevelRules::bonus_name(int32_t id) {
    static const std::string none;
    return id >= 0 && id < bonus_count ? bonus_names[id] : none;
}

int32_t CellsLevelRules::bonus_id_by_name(const std::string& name) {
    for (int32_t id = 0; id < bonus_count; ++id) {
        if (bonus_names[id] == name) {
            return id;
        }
    }
    return 0;
}

bool CellsLevelRules::fixed_or_blocked(const Vector2l& cell) const {
    return board_->at(cell).blocked != 0 || board_->is_fixed_colour(cell);
}

bool CellsLevelRules::select_bonus(int32_t id) {
    if (id < 0 || id >= bonus_count || !started_ || moving_ || lost_ || paint_cell_.x >= 0) {
        return false;
    }
    listener_->play_sound("sfx/sfx_bonus_select.wav", SoundVolume::effects);
    listener_->clear_move_preview();
    bonus_mode_ = id;
    listener_->undo_swap_preview();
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

Vector2l CellsLevelRules::random_board_cell() {
    const int32_t y = board_->height() > 0 ? draw(board_->height()) : 0;
    const int32_t x = board_->width() > 0 ? draw(board_->width()) : 0;
    return Vector2l(x, y);
}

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
            const Vector2l first = selected_;
            selected_ = Vector2l(-1, 0);
            swap_bonus_cells(first, cell);
        }
        finish_bonus();
        break;
    case 3:
        explode(cell, 3, 1);
        finish_bonus();
        break;
    default:
        break;
    }
    return true;
}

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

void CellsLevelRules::explode(const Vector2l& centre, uint32_t radius, uint32_t count) {
    listener_->clear_explosion_waves();
    if (count == 0 || !board_->contains(centre)) {
        return;
    }
    listener_->play_sound("sfx/sfx_explosion.wav", SoundVolume::effects);
    rings_.clear();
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
            const float k = static_cast<float>(rc.ring - radius);
            listener_->start_explosion_wave(c, centre, (1.0f - 0.25f * k) * 0.5f, 0.05f * k);
        }
    }
    listener_->play_explosion_effect(centre, 6.0f * static_cast<float>(draw(10001)) / 10000.0f);
    // The next blast's place is drawn now, as the queued call is made.
    listener_->queue_explosion(random_board_cell(), radius, count - 1, 0.4f);
}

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
        const float delay = 0.2f * static_cast<float>(i);
        listener_->queue_strike(c, delay);
        if (i > 0) {
            listener_->play_lightning_effect(previous, c, delay);
        }
        previous = c;
    }
}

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
    forced_paint_colour_.clear();
    board_->at(cell).colour = colour;
    listener_->create_simple_cell(cell, colour);
    clear_chain_at(cell);
    finish_bonus();
    close_paint_panel();
    listener_->fire_event("on_bonus_paint_" + colour_name(colour));
    listener_->play_sound("sfx/sfx_paint.wav", SoundVolume::effects);
    return true;
}

bool CellsLevelRules::close_paint_panel() {
    if (!forced_paint_colour_.empty() || paint_cell_.x < 0) {
        return false;
    }
    paint_cell_ = Vector2l(-1, 0);
    clear_bonus_mode();
    listener_->close_paint_panel();
    return true;
}

// ---------------------------------------------------------------- goals

int32_t CellsLevelRules::active_goal(const std::string& name) const {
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
    const size_t active = std::min(goals_.size(), active_goal_count);
    for (size_t i = 0; i < active; ++i) {
        const Goal& g = goals_[i];
        if (g.name == chain && g.value >= min_chain && g.value <= amount && g.value > best) {
            best = g.value;
        }
    }
    if (best >= 0) {
        remove_first_goal(chain, best);
        completed = true;
    }

    completed = count_down_goal("el_" + name, amount) || completed;
    completed = refresh_board_goal("stones", cell_type::stone) || completed;
    completed = refresh_board_goal("locks", cell_type::frozen) || completed;
    return completed;
}

} // namespace cells_game
} // namespace kx
