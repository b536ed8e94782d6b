#pragma once

#include "QuestRecord.h"
#include "RemoveEmGame.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// The quest board without a window: 12 x 12 balls of four colours, groups of
// two or more removed by a click, gravity, refill from the top and special
// items that appear in the top row, fall with the balls and are collected on
// reaching the bottom. Every change is reported so a screen can animate it;
// the values are always already settled.
class QuestBoard {
public:
    using Cell = RemoveEmCellsUtils::Cell;
    static constexpr int32_t kSize = RemoveEmCellsUtils::kSize;
    static constexpr int32_t kMinimumGroup = 2;
    static constexpr float kRowSeconds = 0.1f;

    struct Item {
        int32_t id = 0;
        std::string name;
        int32_t column = 0;
        int32_t row = 0;
        int32_t width = 1;
        int32_t height = 1;
    };
    struct BallMove {
        Cell from;
        Cell to;
        float seconds = 0.0f;
    };
    struct ItemMove {
        int32_t id = 0;
        int32_t column = 0;
        int32_t to_row = 0;
        float seconds = 0.0f;
    };
    // What one start or click changed, in the order a screen replays it:
    // removed balls, falls, item falls, collected items, new balls, new items
    // (each of which takes the ball of its top cell away).
    struct Changes {
        std::vector<Cell> removed;
        std::vector<BallMove> ball_moves;
        std::vector<ItemMove> item_moves;
        std::vector<Item> collected;
        std::vector<Cell> new_balls;
        std::vector<Item> spawned;
    };

    QuestBoard() : groups_(RemoveEmGame::kColours) {}

    // Queues count copies of the item at random places of the spawn queue.
    void add_quest_item(const std::string& name, int32_t count, RandomSource& random);
    // A fresh board: no items, every cell a random ball, the first item, groups.
    void start(RandomSource& random, Changes& changes);
    // Removes the group of two or more at the cell and settles; the group's
    // size, 0 when nothing happens.
    int32_t click(const Cell& cell, RandomSource& random, Changes& changes);
    // Gravity, collection at the bottom row, refill, next item.
    void settle(RandomSource& random, Changes& changes);
    void find_groups() { groups_.update_groups(); }

    // A scripted ball (tests, tools); off the board or not 1..4 is refused.
    bool set_ball(const Cell& cell, int32_t colour);
    // Scripted boards (tests, tools): an empty cell, an item on the board.
    void clear_cell(const Cell& cell);
    void place_item(const std::string& name, int32_t column, int32_t row);

    const RemoveEmCellsUtils& grid() const { return groups_.grid(); }
    int32_t value(const Cell& cell) const { return grid().value(cell); }
    const std::vector<RemoveEmGame::Group>& groups() const { return groups_.groups(); }
    // Group number of the cell, -1 for an empty cell or one off the board.
    int32_t group_of(const Cell& cell) const;
    const std::vector<Item>& items() const { return items_; }
    const std::vector<std::string>& spawn_queue() const { return queue_; }
    int32_t longest_group() const { return longest_group_; }
    bool is_under_item(const Cell& cell) const;

private:
    int32_t new_colour(RandomSource& random) const { return (random.next() & 3) + 1; }
    void spawn(RandomSource& random, Changes& changes);
    void drop_column_segment(int32_t column, int32_t top, int32_t bottom, Changes& changes);
    int32_t floor_below_item(int32_t column, int32_t row) const;
    bool item_above(int32_t column, int32_t row) const;
    bool drop_item(Item& item, Changes& changes);
    int32_t at(int32_t column, int32_t row) const { return grid().value(Cell(column, row)); }
    void put(int32_t column, int32_t row, int32_t value) { groups_.grid().set_value(Cell(column, row), value); }

    RemoveEmGame groups_;
    std::vector<Item> items_;
    std::vector<std::string> queue_;
    int32_t next_id_ = 0;
    int32_t longest_group_ = 0;
};

// What collecting one special item pays. Prices are those of the "quest"
// context; a wear index past the record's wears gives no wear.
struct QuestReward {
    int32_t gold = 0;
    int32_t silver = 0;
    std::string bonus;
    std::string wear;
    bool coin = false;
    mathematics::Vector2f fly_target;
    // The purse ("gold" or "silver") whose coin takes the item; empty for none.
    std::string purse;
};

QuestReward quest_item_reward(const std::string& name, const QuestRecord& quest, int32_t& wear_index, bool male,
                              int32_t gold_price, int32_t silver_price);

// The bonus names of the cell level, which quest items may also be.
bool is_cell_level_bonus(const std::string& name);

} // namespace cells_game
} // namespace kx
