// New cells after a move and the nervous cells that jump away.
#include "CellsLevelRules.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// Walks the table to the first threshold that is not below the free count, or stops earlier at the
// cap. With 25 free cells the threshold 28 matches at i = 3 and gives 4; with a cap of 3 the walk
// ends at i = 2 and gives 3.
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

// Fills one random free cell. False means that the board had no free cell, or has none left after
// the spawn; true means there is still room.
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
        // The colour is tried on the board itself, so the cell must be emptied again before the
        // next colour or an early exit.
        r.type = cell_type::simple;
        r.colour = i;
        finder_->find_group(cell);
        const int32_t g = static_cast<int32_t>(finder_->result().size());
        r.type = cell_type::empty;
        r.colour = 0;
        // A colour that would complete a chain as soon as it appears is no candidate.
        if (g >= min_chain) {
            continue;
        }
        // The weight doubles with each further cell of the group: weight 3 in a group of 3 gives 3
        // << 2 = 12. The shift stops at 4, a factor of 16.
        const uint64_t w = static_cast<uint64_t>(weight) << std::min(g - 1, 4);
        candidates[count++] = Candidate{i, w};
        total += w;
    }
    // No colour was left to choose, so the cell stays empty although the result is true.
    if (count == 0) {
        return true;
    }
    uint64_t pick = total == 0 ? 0 : static_cast<uint64_t>(random_->next()) % total;
    int32_t chosen = candidates[count - 1].colour;
    // Weights 3 and 12 make a total of 15: a pick of 2 takes the first colour, while a pick of 3
    // drops to 0 and takes the second.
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
        // A listed cell keeps its entry and id, even after calm_nervous_cells has switched it off.
        if (n.cell == cell) {
            return;
        }
    }
    constexpr float amplitude = 5.0f;
    std::vector<kx::mathematics::Vector2f> offsets;
    offsets.reserve(50);
    for (int32_t i = 0; i < 50; ++i) {
        // The first draw feeds y and the second x, so swapping these lines changes the offsets a
        // given random sequence produces. A draw of 0 maps to -5, 5000 to 0 and 10000 to 5.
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
        // The entries stay in the list: relocate_nervous_cell accepts only those switched off
        // here.
        n.on = false;
    }
    listener_->calm_nervous_cells();
}

void CellsLevelRules::stop_nervous_cell(const Vector2l& cell) {
    for (size_t i = 0; i < nervous_.size();) {
        if (nervous_[i].cell == cell) {
            const uint32_t id = nervous_[i].id;
            // The next entry moves into slot i, so the index advances only when nothing was
            // erased.
            nervous_.erase(nervous_.begin() + static_cast<long>(i));
            listener_->stop_nervous_cell(id);
        } else {
            ++i;
        }
    }
}

// Tries the free cells in random order, each at most once, until one can be reached and completes
// no chain there. If none fits, the cell stays where it is without its nervous entry, and the
// listener is not called.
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
        // The old place is emptied before the group is measured, or the moving cell could be
        // counted twice.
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

} // namespace cells_game
} // namespace kx
