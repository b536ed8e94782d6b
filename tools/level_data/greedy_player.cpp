/*
 * Plays a level by itself on the game's rules. Each turn first takes the unblocked coins and
 * pick-ups, then labels the board, scores the moves to its free cells, clicks the chosen one and
 * lets the board settle. Labelling fills the group and region tables that scoring reads, so it has
 * to run afresh for each move. The tables are scratch space; the game itself lives in the rules
 * object and carries over between calls to play.
 */
#include "greedy_player.h"

#include "cells_game/rules/cells_level/CellsPathFinder.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {
namespace ct = cell_type;
} // namespace

// Two generators keep the player's picks apart from the rules' own draws, and one seed fixes both:
// seed 1 gives the second one 7936. The listener and the random source are declared before the
// rules, so they exist when handed over.
GreedyPlayer::GreedyPlayer(const CellsLevelSetup& setup, uint32_t seed, int32_t wander)
    : random_(seed), choice_(seed * 7919u + 17u), rules_(listener_, random_), wander_(wander) {
    rules_.start_level(setup);
}

std::string GreedyPlayer::goals_left() const {
    std::string text;
    for (const auto& g : rules_.goals()) text += g.name + " " + std::to_string(g.value) + "; ";
    return text + (rules_.lost() ? "lost" : "");
}

// The budget counts moves only; collecting is free. False means lost, out of budget or no move the
// rules accept. After a spent budget, another call goes on with the same game.
bool GreedyPlayer::play(int32_t budget) {
    for (int32_t move = 0; move < budget && !rules_.won() && !rules_.lost(); ++move) {
        while (collect()) {
        }
        if (rules_.won()) break;
        if (!step()) return false;
        settle();
    }
    while (!rules_.won() && !rules_.lost() && collect()) {
    }
    return rules_.won();
}

// What the screen does after a click: the move arrives, calmed trembles end.
void GreedyPlayer::settle() {
    // The bound keeps a board that always has more to settle from hanging the player. Each pass
    // does one thing and reads the state again, so the list of nervous cells is not walked on
    // after a relocation.
    for (int32_t guard = 0; guard < 100; ++guard) {
        if (rules_.move_under_way()) {
            rules_.finish_move();
            continue;
        }
        bool relocated = false;
        for (const auto& n : rules_.nervous_cells()) {
            if (!n.on) {
                rules_.relocate_nervous_cell(n.id);
                relocated = true;
                break;
            }
        }
        if (!relocated) return;
    }
}

// True means something was taken and the game goes on, so callers simply repeat it. The first
// unblocked coin or pick-up decides: if its click is refused, the result is false and the caller's
// loop ends.
bool GreedyPlayer::collect() {
    const CellsContainer& board = rules_.board();
    for (int32_t i = 0; i < board.width() * board.height(); ++i) {
        const CellRecord& r = board.at(i);
        if (r.blocked == 0 && (r.type == ct::coin || r.type == ct::pickup)) {
            return rules_.click_cell(board.cell_of(i)) && !rules_.won();
        }
    }
    return false;
}

int32_t GreedyPlayer::temple_value(int32_t kind) const {
    using TK = TempleKind;
    // Relies on the order of the enumeration: silver and the kinds after it get the highest worth.
    if (kind >= static_cast<int32_t>(TK::silver)) return 4; // coins and gates
    // White, black and stones only clutter the board; every stone thrown
    // also counts against a stones goal.
    for (TK clutter : {TK::white, TK::black, TK::black_white, TK::stone, TK::double_stone}) {
        if (kind == static_cast<int32_t>(clutter)) return -3;
    }
    return 1;
}

// Groups of equal cells with their size and the worth of what they touch, and
// the regions of free cells a moving cell can cross.
void GreedyPlayer::label() {
    const CellsContainer& board = rules_.board();
    const int32_t w = board.width();
    const int32_t count = w * board.height();
    group_of_.assign(static_cast<size_t>(count), -1);
    region_of_.assign(static_cast<size_t>(count), -1);
    group_size_.clear();
    group_value_.clear();
    std::vector<int32_t> seen;
    for (int32_t start = 0; start < count; ++start) {
        const CellRecord& s = board.at(start);
        const bool free = board.is_free(start % w, start / w);
        const bool cell = is_simple_or_frozen(s.type) && s.blocked == 0;
        if (!free && !cell) continue;
        if ((free ? region_of_ : group_of_)[static_cast<size_t>(start)] >= 0) continue;
        // Groups are numbered from 0 to index the size and value lists, whereas a region takes the
        // index of its first cell, which keeps it below count.
        const int32_t id = free ? start : static_cast<int32_t>(group_size_.size());
        queue_.assign(1, start);
        (free ? region_of_ : group_of_)[static_cast<size_t>(start)] = id;
        int32_t value = 0;
        // Cleared for each group, so a stone touching several of its cells counts once, while
        // another group beside that stone counts it again. A group with one frozen cell that
        // touches one stone is worth 4 + 3 = 7.
        seen.clear();
        for (size_t q = 0; q < queue_.size(); ++q) {
            const int32_t i = queue_[q];
            if (cell && board.at(i).type == ct::frozen) value += 4;
            Vector2l n[6];
            const int32_t k = hex_neighbours(i % w, i / w, w, board.height(), n);
            for (int32_t j = 0; j < k; ++j) {
                const int32_t m = n[j].x + n[j].y * w;
                const CellRecord& r = board.at(m);
                if (free) {
                    if (region_of_[static_cast<size_t>(m)] < 0 && board.is_free(n[j].x, n[j].y)) {
                        region_of_[static_cast<size_t>(m)] = id;
                        queue_.push_back(m);
                    }
                    continue;
                }
                if (group_of_[static_cast<size_t>(m)] < 0 && is_simple_or_frozen(r.type) && r.blocked == 0 &&
                    r.colour == s.colour) {
                    group_of_[static_cast<size_t>(m)] = id;
                    queue_.push_back(m);
                } else if ((r.type == ct::stone || r.type == ct::temple) &&
                           std::find(seen.begin(), seen.end(), m) == seen.end()) {
                    seen.push_back(m);
                    value += r.type == ct::stone ? 3 : temple_value(r.colour);
                }
            }
        }
        if (cell) {
            group_size_.push_back(static_cast<int32_t>(queue_.size()));
            group_value_.push_back(value);
        }
    }
}

bool GreedyPlayer::step() {
    CellsContainer& board = rules_.board();
    const int32_t w = board.width();
    const int32_t count = w * board.height();
    const int32_t colours = rules_.colour_count();
    goal_weight_.assign(static_cast<size_t>(colours), 1);
    chain_goal_.assign(static_cast<size_t>(colours), 0);
    for (const auto& g : rules_.goals()) {
        // A goal named "ch_" plus a colour also sets the chain length wanted in that colour; "el_"
        // plus a colour, or the bare colour name, only raises the weight to 3.
        const bool chain = g.name.compare(0, 3, "ch_") == 0;
        const std::string colour = chain || g.name.compare(0, 3, "el_") == 0 ? g.name.substr(3) : g.name;
        for (int32_t c = 0; c < colours; ++c) {
            if (rules_.colour_name(c) != colour) continue;
            goal_weight_[static_cast<size_t>(c)] = 3;
            if (chain) chain_goal_[static_cast<size_t>(c)] = std::max(chain_goal_[static_cast<size_t>(c)], g.value);
        }
    }
    label();

    // The best source of each colour for each free region: the movable cell of
    // that colour beside the region whose own group is smallest.
    best_source_.assign(static_cast<size_t>(count * colours), Source{});
    second_source_.assign(static_cast<size_t>(count * colours), Source{});
    std::vector<Source>& best_source = best_source_;
    std::vector<Source>& second_source = second_source_;
    for (int32_t i = 0; i < count; ++i) {
        const CellRecord& r = board.at(i);
        if (r.type != ct::simple || r.blocked != 0 || board.is_fixed_colour(i % w, i / w)) continue;
        const int32_t size = group_size_[static_cast<size_t>(group_of_[static_cast<size_t>(i)])];
        Vector2l n[6];
        const int32_t k = hex_neighbours(i % w, i / w, w, board.height(), n);
        for (int32_t j = 0; j < k; ++j) {
            const int32_t region = region_of_[static_cast<size_t>(n[j].x + n[j].y * w)];
            if (region < 0) continue;
            const size_t slot = static_cast<size_t>(region * colours + r.colour);
            Source& best = best_source[slot];
            // A cell can border the region on several sides; without this test it could take both
            // places and leave no real alternative. When sizes 3 and then 1 arrive, the 1 becomes
            // best and the 3 moves to second.
            if (best.cell == i || second_source[slot].cell == i) continue;
            if (size < best.group_size) {
                second_source[slot] = best;
                best = Source{i, size};
            } else if (size < second_source[slot].group_size) {
                second_source[slot] = Source{i, size};
            }
        }
    }

    moves_.clear();
    for (int32_t t = 0; t < count; ++t) {
        const int32_t region = region_of_[static_cast<size_t>(t)];
        if (region < 0) continue;
        Vector2l n[6];
        const int32_t k = hex_neighbours(t % w, t / w, w, board.height(), n);
        int32_t around = 0;
        for (int32_t j = 0; j < k; ++j) {
            const CellRecord& r = board.at(n[j]);
            if (r.type == ct::stone) around += 3;
            else if (r.type == ct::temple) around += temple_value(r.colour);
        }
        for (int32_t c = 0; c < colours; ++c) {
            const size_t slot = static_cast<size_t>(region * colours + c);
            if (best_source[slot].cell < 0) continue;
            int32_t groups[6];
            int32_t group_count = 0;
            // Starts at 1 for the cell that moves in. Beside groups of 2 and 3 the chain comes to
            // 6, or to 5 when the source is itself a member of one of them and so counted already.
            int32_t size = 1;
            int32_t value = around;
            for (int32_t j = 0; j < k; ++j) {
                const int32_t g = group_of_[static_cast<size_t>(n[j].x + n[j].y * w)];
                if (g < 0 || board.at(n[j]).colour != c) continue;
                if (std::find(groups, groups + group_count, g) != groups + group_count) continue;
                groups[group_count++] = g;
                size += group_size_[static_cast<size_t>(g)];
                value += group_value_[static_cast<size_t>(g)];
            }
            Source source = best_source[slot];
            auto joined = [&](const Source& s) {
                const int32_t g = group_of_[static_cast<size_t>(s.cell)];
                return std::find(groups, groups + group_count, g) != groups + group_count;
            };
            // A source from a group the target touches adds nothing to the chain, so an outside
            // source is preferred even when its group is larger.
            if (joined(source) && second_source[slot].cell >= 0 && !joined(second_source[slot])) {
                source = second_source[slot];
            }
            if (joined(source)) size -= 1;
            const int32_t weight = goal_weight_[static_cast<size_t>(c)];
            int32_t score = 0;
            // The base of 1000 ranks clearing above mere growth: 6 cells of weight 3 with a value
            // of 3 score 1000 + 180 + 90 = 1270. A chain too short for its colour's chain goal
            // gets a flat 50, so it is not cleared early while better moves exist.
            if (size >= CellsLevelRules::min_chain) {
                const int32_t wanted = chain_goal_[static_cast<size_t>(c)];
                score = wanted > size ? 50 : 1000 + size * weight * 10 + value * 30;
            } else {
                // Growing costs 4 points for each cell of an outside group the source leaves, and
                // a negative value is ignored: size 3, weight 1 and a source group of 2 give 30 -
                // 8 = 22.
                score = size * weight * 10 - (joined(source) ? 0 : source.group_size * 4) + std::max(value, 0);
            }
            moves_.push_back(Move{score, source.cell, t});
        }
    }
    if (moves_.empty()) return false;
    // Ties fall to the lower target, then to the lower source, so the order does not depend on how
    // the sort treats equal scores.
    auto better = [](const Move& a, const Move& b) {
        return a.score != b.score ? a.score > b.score : a.to != b.to ? a.to < b.to : a.from < b.from;
    };
    // Mostly the first choice goes: find it alone, and sort only when it fails.
    size_t spread = 1;
    if (wander_ > 0) {
        spread = std::min(moves_.size(), static_cast<size_t>(wander_));
        std::partial_sort(moves_.begin(), moves_.begin() + static_cast<long>(spread), moves_.end(), better);
    } else {
        std::iter_swap(moves_.begin(), std::min_element(moves_.begin(), moves_.end(), better));
    }
    // With wander 0 the spread is 1 and the remainder 0, which is the best move; wander 3 picks
    // among the best three.
    const Move first = moves_[static_cast<size_t>(choice_.next()) % spread];
    rules_.click_cell(board.cell_of(first.from));
    // The move counts as made only when the second click succeeds and a move is under way;
    // otherwise the whole list is tried from the best down.
    if (rules_.click_cell(board.cell_of(first.to)) && rules_.move_under_way()) return true;
    std::sort(moves_.begin(), moves_.end(), better);
    for (const Move& m : moves_) {
        rules_.click_cell(board.cell_of(m.from));
        if (rules_.click_cell(board.cell_of(m.to)) && rules_.move_under_way()) return true;
    }
    return false;
}

} // namespace cells_game
} // namespace kx
