/*
 * Holds a board of coloured balls together with a cached division into groups, and plays clicks on
 * it. new_game() draws and groups the board; click() looks up the cached group, scores it, lets
 * remove_group() shift the remaining balls and groups again. set_cell() and remove_group() leave
 * the cache as it was, so update_groups() must follow them before the next click. finish() closes
 * the round with a bonus for the few balls left.
 */
#include "RemoveEmGame.h"

#include <algorithm>

namespace kx {
namespace cells_game {

RemoveEmGame::RemoveEmGame(int32_t layers)
    : layers_(std::max(0, layers)), grid_(std::make_shared<RemoveEmCellsUtils>()),
      group_of_place_(RemoveEmCellsUtils::kSize * RemoveEmCellsUtils::kSize, -1) {}

// The clamp keeps the divisor at 1 or more, so zero layers still give a board of colour 1, and
// more than four layers draw only four colours.
void RemoveEmGame::draw_board(RandomSource& random) {
    const int32_t colours = std::max(1, std::min(layers_, kColours));
    for (int32_t y = 0; y < grid_->height(); ++y) {
        for (int32_t x = 0; x < grid_->width(); ++x) {
            // Four colours take the low two bits, as the board has always been drawn.
            const int32_t draw = random.next();
            grid_->set_value(Cell(x, y), colours == kColours ? (draw & 3) + 1 : draw % colours + 1);
        }
    }
}

void RemoveEmGame::new_game(RandomSource& random) {
    score_ = 0;
    // If no draw gives a pair, the last board stays in place, already grouped.
    finished_ = false;
    // A board without a pair would end the game before the first click.
    for (int32_t i = 0; i < kMaxDraws; ++i) {
        draw_board(random);
        if (update_groups()) {
            return;
        }
    }
}

bool RemoveEmGame::set_cell(const Cell& cell, int32_t colour) {
    if (!grid_->contains(cell) || colour < 1 || colour > layers_) {
        return false;
    }
    grid_->set_value(cell, colour);
    return true;
}

// Gives every ball a group, lone ones included, numbered by a scan down each column from the left.
// Balls already numbered are skipped, so each group is searched once.
bool RemoveEmGame::update_groups() {
    groups_.clear();
    std::fill(group_of_place_.begin(), group_of_place_.end(), -1);
    for (int32_t x = 0; x < grid_->width(); ++x) {
        for (int32_t y = 0; y < grid_->height(); ++y) {
            const Cell c(x, y);
            const int32_t i = grid_->index_of(c);
            if (grid_->value(c) < 1 || group_of_place_[i] >= 0) {
                continue;
            }
            Group group = grid_->group_at(c);
            for (const Cell& member : group) {
                // groups_.size() is the index this group is about to get, so the numbering has to
                // come before the push.
                group_of_place_[grid_->index_of(member)] = static_cast<int32_t>(groups_.size());
            }
            groups_.push_back(std::move(group));
        }
    }
    return has_pair();
}

bool RemoveEmGame::has_pair() const {
    return std::any_of(groups_.begin(), groups_.end(), [](const Group& g) { return g.size() >= 2; });
}

int32_t RemoveEmGame::click(const Cell& place, std::vector<Cell>* removed, std::vector<RemoveEmMove>* moves) {
    if (!grid_->contains(place)) {
        return 0;
    }
    const int32_t g = group_of_place_[grid_->index_of(place)];
    if (g < 0 || groups_[static_cast<size_t>(g)].size() < 2) {
        return 0;
    }
    const Group group = groups_[static_cast<size_t>(g)];
    const int32_t n = static_cast<int32_t>(group.size());
    // Two balls score 2, five score 20: larger groups pay more per ball.
    score_ += n * (n - 1);
    std::vector<RemoveEmMove> made = remove_group(group);
    if (removed != nullptr) {
        *removed = group;
    }
    if (moves != nullptr) {
        *moves = std::move(made);
    }
    update_groups();
    return n * (n - 1);
}

// `from` and `to` must differ, since the source is emptied after the target is written.
// remove_group() ensures this by calling only with a shift or a gap above zero.
void RemoveEmGame::move_ball(const Cell& from, const Cell& to, float seconds, std::vector<RemoveEmMove>& moves) {
    grid_->set_value(to, grid_->value(from));
    grid_->set_value(from, -1);
    moves.push_back(RemoveEmMove{from, to, seconds});
}

std::vector<RemoveEmMove> RemoveEmGame::remove_group(const Group& group) {
    std::vector<RemoveEmMove> moves;
    for (const Cell& c : group) {
        if (grid_->contains(c)) {
            grid_->set_value(c, -1);
        }
    }
    const int32_t height = grid_->height();
    const int32_t bottom = height - 1;
    auto is_ball = [&](int32_t x, int32_t y) { return grid_->value(Cell(x, y)) >= 0; };
    int32_t shift = 0;
    // Goes right to left so that `shift` counts the empty columns already passed and the target
    // column x + shift has been vacated before balls arrive.
    for (int32_t x = grid_->width() - 1; x >= 0; --x) {
        int32_t settled = 0;
        while (settled < height && is_ball(x, bottom - settled)) {
            ++settled;
        }
        // Balls already resting on the bottom only slide sideways, 0.2 s per column; without a
        // shift they stay put.
        if (shift > 0) {
            for (int32_t k = 0; k < settled; ++k) {
                move_ball(Cell(x, bottom - k), Cell(x + shift, bottom - k), 0.2f * static_cast<float>(shift), moves);
            }
        }
        int32_t row = bottom - settled;
        while (row >= 0) {
            int32_t gap = 0;
            while (row - gap >= 0 && !is_ball(x, row - gap)) {
                ++gap;
            }
            if (row - gap < 0) {
                // Only a wholly empty column can give a gap of the full height, as any settled
                // ball makes `row` start higher. Columns further left then move one more place
                // right.
                if (gap == height) {
                    ++shift;
                }
                break;
            }
            int32_t run = 0;
            while (row - gap - run >= 0 && is_ball(x, row - gap - run)) {
                ++run;
            }
            // With balls in rows 10 and 8 above an empty row 11, the first round has gap 1 and
            // moves 10 to 11; the next has gap 2, counting the vacated row, and moves 8 to 10. Any
            // sideways shift happens in the same move and adds no time.
            for (int32_t k = 0; k < run; ++k) {
                move_ball(Cell(x, bottom - settled - gap - k), Cell(x + shift, bottom - settled - k),
                          0.1f * static_cast<float>(gap), moves);
            }
            const bool reached_top = row - gap - run < 0;
            settled += run;
            row = bottom - settled;
            if (reached_top) {
                break;
            }
        }
    }
    return moves;
}

// The steps lie between 2 and 3, 5 and 6, and 9 and 10 balls: five left pay 100, six pay 50.
int32_t RemoveEmGame::bonus(int32_t left) {
    if (left == 0) {
        return 300;
    }
    if (left <= 2) {
        return 150;
    }
    if (left < 6) {
        return 100;
    }
    if (left < 10) {
        return 50;
    }
    return 0;
}

// Later calls return 0 and leave the score alone until new_game() clears the flag.
int32_t RemoveEmGame::finish() {
    if (finished_) {
        return 0;
    }
    finished_ = true;
    const int32_t b = bonus(grid_->remaining_count());
    score_ += b;
    return b;
}

} // namespace cells_game
} // namespace kx
