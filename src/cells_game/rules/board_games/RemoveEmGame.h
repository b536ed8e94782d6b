#pragma once

#include "RemoveEmCellsUtils.h"
#include "cells_game/rules/cells_level/RandomSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {
namespace cells_game {

// One ball control travelling to its new place.
struct RemoveEmMove {
    RemoveEmCellsUtils::Cell from;
    RemoveEmCellsUtils::Cell to;
    float seconds = 0.0f;
};

// The rules of the RemoveEm game without a window: groups, removal with falls and
// the columns closing up to the right, score and end bonus.
class RemoveEmGame {
public:
    using Cell = RemoveEmCellsUtils::Cell;
    using Group = std::vector<Cell>;
    static constexpr int32_t kColours = 4;
    static constexpr int32_t kMaxDraws = 100;

    explicit RemoveEmGame(int32_t layers = kColours);

    // A fresh random board, drawn again (up to kMaxDraws times) while it holds no pair.
    void new_game(RandomSource& random);

    RemoveEmCellsUtils& grid() { return *grid_; }
    const RemoveEmCellsUtils& grid() const { return *grid_; }
    int32_t score() const { return score_; }

    // A scripted ball; off the board or outside 1..layers is refused.
    bool set_cell(const Cell& cell, int32_t colour);

    // Regroups the board; true while a group of two or more remains.
    bool update_groups();
    const std::vector<Group>& groups() const { return groups_; }
    // Group index per place (x + 12 y), -1 for an empty place.
    const std::vector<int32_t>& group_of_place() const { return group_of_place_; }
    bool has_pair() const;

    // A click: the group of two or more at the place vanishes (points returned, 0
    // when nothing happens); the moves of the remaining balls go to `moves`.
    int32_t click(const Cell& place, std::vector<Cell>* removed, std::vector<RemoveEmMove>* moves);
    // Empties the group's places, lets the balls fall and closes up the columns.
    std::vector<RemoveEmMove> remove_group(const Group& group);

    // The end bonus for the balls left; finish() adds it to the score once.
    static int32_t bonus(int32_t left);
    int32_t finish();

private:
    void draw_board(RandomSource& random);
    void move_ball(const Cell& from, const Cell& to, float seconds, std::vector<RemoveEmMove>& moves);

    int32_t layers_;
    std::shared_ptr<RemoveEmCellsUtils> grid_;
    std::vector<Group> groups_;
    std::vector<int32_t> group_of_place_;
    int32_t score_ = 0;
    bool finished_ = false;
};

} // namespace cells_game
} // namespace kx
