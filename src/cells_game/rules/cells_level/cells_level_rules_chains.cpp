// The rules of a cleared chain: what it breaks, the coins it drops and the
// temples beside it that fire.
#include "CellsLevelRules.h"

#include "cells_level_rules_support.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// A temple often touches several cells of one chain; the search through the list keeps it from
// firing more than once.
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

// Returns false and changes nothing when the group is shorter than min_chain. Otherwise the order
// of steps matters: breaking empties the cells, coins can only be picked from emptied cells, and
// the temples fire after the coins lie on the board.
bool CellsLevelRules::clear_chain_at(const Vector2l& cell) {
    const int32_t colour = board_->at(cell).colour;
    finder_->find_group(cell);
    const int32_t length = static_cast<int32_t>(finder_->result().size());
    if (length < min_chain) {
        return false;
    }
    // A copy, because the path and group searches made while the temples fire overwrite the
    // finder's result.
    const std::vector<Vector2l> group = finder_->result();
    count_chain(colour, length);
    const ChainBreak broken = break_chain(group, colour);
    // The temples throw onto the cells free before the chain's coins dropped.
    std::vector<Vector2l> free = board_->free_cells();
    // Cells picked here may also be on the free list. Once a coin lies there, find_path refuses
    // the cell as a target, so no temple throws onto it.
    std::vector<Vector2l> coin_cells = pick_coin_cells(group, length);
    pay_for_chain(colour, length, coin_cells);
    const int32_t thrown = fire_temples(broken.temples, colour, length, free);
    update_goals("", 0);
    play_chain_sounds(thrown, broken);
    listener_->order_flights();
    if (goals_.empty()) {
        collect_free_coins();
    }
    listener_->check_level_complete();
    return true;
}

// The sound uses the combo before it is raised: the first chain of a combo plays number 0, and
// from the sixth on it stays at 5.
void CellsLevelRules::count_chain(int32_t colour, int32_t length) {
    listener_->play_sound("sfx/sfx_cell_break_" + std::to_string(std::min(counters_.combo, 5)) + ".wav",
                          SoundVolume::full);
    counters_.longest_chain = std::max(counters_.longest_chain, length);
    counters_.combo = add_saturated(counters_.combo, 1);
    counters_.best_combo = std::max(counters_.best_combo, counters_.combo);
    listener_->fire_event("cells_chain_" + colour_name(colour) + "_" + std::to_string(length));
}

// Works through the group cell by cell: single stones beside it, the neighbours a white chain
// takes, the cell itself, then the temples around it. Double stones wait for a second pass. The
// temples are only collected here; fire_temples sets them off.
CellsLevelRules::ChainBreak CellsLevelRules::break_chain(const std::vector<Vector2l>& group, int32_t colour) {
    ChainBreak broken;
    std::vector<Vector2l> near;
    for (size_t i = 0; i < group.size(); ++i) {
        const Vector2l& g = group[i];
        stop_nervous_cell(g);
        near.clear();
        finder_->neighbours_matching(g, near, cell_type::stone, 0);
        for (const Vector2l& stone : near) {
            destroy_stone(stone);
        }
        broken.stones_broken += static_cast<int32_t>(near.size());
        // A white chain also takes the simple neighbours of other colours, but not white, black or
        // frozen ones.
        if (colour == white) {
            // Behind a closed gate too: the gate does not shield its cells from a white chain.
            near.clear();
            finder_->movable_neighbours(near, g);
            for (const Vector2l& n : near) {
                vanish_cell(static_cast<uint32_t>(i), n);
            }
        }
        // A frozen cell only thaws. It stays on the board as a simple cell of its colour, so no
        // coin can drop there.
        if (board_->at(g).type == cell_type::frozen) {
            unfreeze_cell(g);
            ++broken.thawed;
        } else {
            vanish_cell(static_cast<uint32_t>(i), g);
        }
        for (TempleKind kind : temple_firing_order) {
            collect_adjacent_temples(g, broken.temples, static_cast<int32_t>(kind));
        }
    }
    // Double stones crack once the single ones have gone.
    for (const Vector2l& g : group) {
        near.clear();
        finder_->neighbours_matching(g, near, cell_type::stone, 1);
        for (const Vector2l& stone : near) {
            crack_double_stone(stone);
        }
        broken.stones_broken += static_cast<int32_t>(near.size());
    }
    return broken;
}

std::vector<Vector2l> CellsLevelRules::pick_coin_cells(const std::vector<Vector2l>& group, int32_t length) {
    // Lengths up to 7 give 2 coins, 8 gives 3, 10 gives 4, 12 gives 5, 14 gives 6, and 15 or more
    // give 7.
    const int32_t drops = 2 + (length > 7) + (length > 9) + (length > 11) + (length > 13) + (length > 14);
    std::vector<Vector2l> pool = group;
    std::vector<Vector2l> cells;
    // Each cell is drawn at most once, and thawed cells are discarded, so a chain with many frozen
    // cells can yield fewer coins than planned.
    while (static_cast<int32_t>(cells.size()) < drops && !pool.empty()) {
        const size_t pick = static_cast<size_t>(draw(static_cast<int32_t>(pool.size())));
        const Vector2l c = pool[pick];
        pool.erase(pool.begin() + static_cast<long>(pick));
        if (board_->at(c).type == cell_type::empty) {
            cells.push_back(c);
        }
    }
    return cells;
}

void CellsLevelRules::pay_for_chain(int32_t colour, int32_t length, std::vector<Vector2l>& coin_cells) {
    // A chain that meets its colour's goal drops all its coins; otherwise one
    // fewer, which count toward a silver or money goal. A met goal makes the
    // first coin gold.
    bool completed = update_goals(colour_name(colour), length);
    // For a chain of 8 that meets no colour goal, three picked cells become two coins. The money
    // goal is tried only when the silver goal was not met by them.
    if (!completed) {
        if (!coin_cells.empty()) {
            coin_cells.pop_back();
        }
        const int32_t coins = static_cast<int32_t>(coin_cells.size());
        completed = update_goals("silver", coins);
        if (!completed) {
            completed = update_goals("money", coins);
        }
    }
    if (completed) {
        listener_->play_sound("sfx/sfx_goal_complete.wav", SoundVolume::full);
    }
    for (size_t i = 0; i < coin_cells.size(); ++i) {
        // Colour 1 marks a gold coin and 0 a silver one, as in the temple table.
        const bool gold = i == 0 && completed;
        board_->at(coin_cells[i]).type = cell_type::coin;
        board_->at(coin_cells[i]).colour = gold ? 1 : 0;
        listener_->create_coin(coin_cells[i], gold);
    }
}

// Placements build up over all temples of the chain, so each one sees what the earlier ones threw.
// Gates open and fired temples leave the board at once, which can clear the way for the paths of
// later temples. Returns the number of cells thrown; gates add nothing to it.
int32_t CellsLevelRules::fire_temples(const std::vector<Temple>& temples, int32_t colour, int32_t length,
                                      std::vector<Vector2l>& free) {
    std::vector<Placement> placements;
    int32_t thrown = 0;
    for (const Temple& t : temples) {
        listener_->replay_object_view(t.cell);
        const TempleEffect& effect = temple_effect(t.kind);
        if (effect.gate != 0) {
            open_gate(effect.gate, t.cell);
            continue;
        }
        // Integer division rounds down: a chain of 8 gives 8, 4 or 2 * 8 / 3 = 5 throws.
        const int32_t count = effect.amount == TempleAmount::chain           ? length
                              : effect.amount == TempleAmount::half_of_chain ? length / 2
                                                                             : 2 * length / 3;
        const int32_t thrown_colour = effect.colour == temple_colour::of_chain ? colour : effect.colour;
        const int32_t placed = fire_temple(count, placements, free, t, effect.throws, thrown_colour);
        // A stone temple that found no place stays and can fire again; a coin temple goes even if
        // it threw nothing.
        if (effect.leaves == TempleLeaves::always || (effect.leaves == TempleLeaves::after_a_throw && placed > 0)) {
            remove_temple(t.cell);
        }
        thrown += placed;
    }
    // The board takes the thrown cells only now: each temple tried its
    // colours against the throws before it on a trial board.
    for (const Placement& p : placements) {
        board_->at(p.cell).type = p.type;
        board_->at(p.cell).colour = p.colour;
    }
    return thrown;
}

void CellsLevelRules::play_chain_sounds(int32_t temple_throws, const ChainBreak& broken) {
    if (temple_throws > 0) {
        listener_->play_sound("sfx/sfx_temple.wav", SoundVolume::full);
    }
    if (broken.thawed > 0) {
        listener_->play_sound("sfx/sfx_lock_break.wav", SoundVolume::full);
    }
    if (broken.stones_broken > 0) {
        listener_->play_sound("sfx/sfx_double_stone_break.wav", SoundVolume::full);
    }
}

// Once the last goal is met the coins left on open cells pay out.
void CellsLevelRules::collect_free_coins() {
    for (int32_t x = 0; x < board_->width(); ++x) {
        for (int32_t y = 0; y < board_->height(); ++y) {
            const CellRecord& r = board_->at(board_->index_of(x, y));
            if (r.type == cell_type::coin && r.blocked == 0) {
                collect_coin(Vector2l(x, y));
            }
        }
    }
}


// Makes up to count throws, drawing free cells until one can take the throw. A drawn cell leaves
// the shared list whether or not it is used, so no two throws share a cell and later temples don't
// retry a rejected one. Returns how many throws found a place.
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
            // Earlier throws are not on the board yet, so a path may cross their target cells.
            if (!finder_->find_path(temple.cell, c)) {
                continue;
            }
            // Stones and coins cannot join a colour group, so they need no trial.
            if (type != cell_type::simple) {
                placements.push_back(Placement{c, type, colour});
                fly_placement(c, temple, type, colour);
                ++placed;
                done = true;
                break;
            }
            candidates.clear();
            if (colour == temple_colour::weighted) {
                for (int32_t i = 0; i < colour_count(); ++i) {
                    if (colour_weight(i) != 0) {
                        candidates.push_back(Candidate{i, static_cast<uint64_t>(colour_weight(i))});
                    }
                }
            } else if (colour == temple_colour::white_or_black) {
                // Both have weight 1. A level with too few colours for one of them leaves only the
                // other, or none at all.
                for (int32_t i : {white, black}) {
                    if (i < colour_count()) {
                        candidates.push_back(Candidate{i, 1});
                    }
                }
            } else if (colour >= 0 && colour < colour_count()) {
                // A colour the level does not have leaves no candidates, so the cell is used up
                // without a throw.
                candidates.push_back(Candidate{colour, 1});
            }
            uint64_t total = 0;
            for (const Candidate& k : candidates) {
                total += k.weight;
            }
            int32_t accepted = -1;
            while (!candidates.empty()) {
                // Picks by weight. With weights 5, 3 and 2 and r = 6, the first step leaves 1,
                // which is below 3, so the second colour is taken. The test for 0 keeps the
                // remainder from dividing by zero.
                uint64_t r = total == 0 ? 0 : static_cast<uint64_t>(random_->next()) % total;
                size_t k = 0;
                while (k + 1 < candidates.size() && r >= candidates[k].weight) {
                    r -= candidates[k].weight;
                    ++k;
                }
                // The trial board: this cell in colour k and the chain's earlier placements.
                const CellRecord saved = board_->at(c);
                // Earlier throws are written to the board only at the end of fire_temples, so they
                // are laid down here for the group search and taken back after it. Without them
                // two throws could together complete a chain unnoticed.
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
                // The group includes the new cell itself, so min_chain - 1 equal cells still fit.
                const bool fits = static_cast<int32_t>(finder_->result().size()) < min_chain;
                board_->at(c) = saved;
                for (size_t i = placements.size(); i-- > 0;) {
                    board_->at(placements[i].cell) = saved_placements[i];
                }
                if (fits) {
                    accepted = candidates[k].colour;
                    break;
                }
                // The rejected colour leaves with its weight, so the next draw is fair among the
                // rest: without the 3, weights 5 and 2 share a total of 7.
                total -= candidates[k].weight;
                candidates.erase(candidates.begin() + static_cast<long>(k));
            }
            // If every colour would complete a chain, the cell is given up and the loop draws
            // another.
            if (accepted >= 0) {
                placements.push_back(Placement{c, cell_type::simple, accepted});
                fly_placement(c, temple, cell_type::simple, accepted);
                ++placed;
                done = true;
            }
        }
        // Ending without a throw means the free cells ran out, so further repetitions could place
        // nothing.
        if (!done) {
            break;
        }
    }
    return placed;
}

// The path is searched again because the colour trial's group search has replaced the finder's
// result since the first one.
void CellsLevelRules::fly_placement(const Vector2l& target, const Temple& temple, int32_t type, int32_t colour) {
    finder_->find_path(temple.cell, target);
    listener_->fly_placement(target, temple.cell, type, colour, travel_path());
}

void CellsLevelRules::remove_temple(const Vector2l& temple) {
    board_->at(temple).type = cell_type::empty;
    listener_->remove_temple(temple);
}

// Frees every cell of the group, whatever lies on it, except places that are not cells. The temple
// goes last, so a gate opens once.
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

// Only the type is reset; the old colour stays in the record, so code must look at the type before
// trusting the colour.
void CellsLevelRules::vanish_cell(uint32_t index, const Vector2l& cell) {
    if (!has_cell_view(cell)) {
        return;
    }
    stop_nervous_cell(cell);
    board_->at(cell).type = cell_type::empty;
    listener_->vanish_cell(cell);
    listener_->play_chain_effect(cell, index, random_speed());
}

// The cell is emptied before the pickup is revealed, so whatever appears there finds no stone in
// the record.
void CellsLevelRules::destroy_stone(const Vector2l& cell) {
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
    listener_->remove_object_view(cell);
    listener_->play_stone_effect(cell, random_speed());
    reveal_pickup(cell);
}

// The cell stays a stone throughout and only its colour drops from 1 to 0; the next hit goes to
// destroy_stone.
void CellsLevelRules::crack_double_stone(const Vector2l& cell) {
    board_->at(cell).colour = 0;
    listener_->remove_object_view(cell);
    listener_->play_double_stone_effect(cell, random_speed());
    board_->at(cell).type = cell_type::stone;
    listener_->create_stone(cell, 0);
}

// The colour is kept and no chain is checked here, so a thawed cell can join a later chain.
void CellsLevelRules::unfreeze_cell(const Vector2l& cell) {
    board_->at(cell).type = cell_type::simple;
    listener_->remove_object_view(cell);
    listener_->play_lock_effect(cell, random_speed());
}

// Takes one layer off whatever the cell holds and leaves temples, empty cells and fixed colours
// alone. The record is copied first because the branches rewrite it. The ring is passed on as the
// index of the vanishing effect.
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

} // namespace cells_game
} // namespace kx
