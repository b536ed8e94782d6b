/*
 * Runs the quest board: colours 1 to 4 lie in the grid, where -1 means empty, while special items
 * live in a separate list and leave their cells at -1. A click takes its group from the last
 * grouping, empties it and calls settle(), which drops balls and items, collects, refills and
 * brings in at most one queued item; then the groups are found again. Since the grid cannot tell
 * an item from a hole, gravity and refill must consult the item list. Separate functions at the
 * end work out what a collected item pays.
 */
#include "QuestBoard.h"

#include "QuestSpawns.h"

#include <algorithm>

namespace kx {
namespace cells_game {

void QuestBoard::add_quest_item(const std::string& name, int32_t count, RandomSource& random) {
    // The qualified name is needed: a plain add_quest_item would find this member instead of the
    // free function that works on a queue.
    cells_game::add_quest_item(queue_, name, count, random);
}

// Changes the grid only. The groups go stale, so find_groups() must run before click() can act on
// the new colour.
bool QuestBoard::set_ball(const Cell& cell, int32_t colour) {
    if (!grid().contains(cell) || colour < 1 || colour > RemoveEmGame::kColours) return false;
    groups_.grid().set_value(cell, colour);
    return true;
}

void QuestBoard::clear_cell(const Cell& cell) {
    if (grid().contains(cell)) groups_.grid().set_value(cell, -1);
}

// Empties the cell under the item but neither settles nor regroups. A place off the board uses up
// no id.
void QuestBoard::place_item(const std::string& name, int32_t column, int32_t row) {
    if (!grid().contains(Cell(column, row))) return;
    Item item;
    item.id = next_id_++;
    item.name = name;
    item.column = column;
    item.row = row;
    items_.push_back(item);
    put(column, row, -1);
}

int32_t QuestBoard::group_of(const Cell& cell) const {
    if (!grid().contains(cell)) return -1;
    return groups_.group_of_place()[static_cast<size_t>(grid().index_of(cell))];
}

bool QuestBoard::is_under_item(const Cell& cell) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
        return cell.x >= item.column && cell.x < item.column + item.width && cell.y >= item.row &&
               cell.y < item.row + item.height;
    });
}

// The spawn queue and the id counter carry over, so names queued beforehand supply the first item.
// Grouping comes last because spawn() may still take a ball away.
void QuestBoard::start(RandomSource& random, Changes& changes) {
    items_.clear();
    longest_group_ = 0;
    for (int32_t row = 0; row < kSize; ++row) {
        for (int32_t column = 0; column < kSize; ++column) {
            put(column, row, new_colour(random));
            changes.new_balls.push_back(Cell(column, row));
        }
    }
    spawn(random, changes);
    find_groups();
}

int32_t QuestBoard::click(const Cell& cell, RandomSource& random, Changes& changes) {
    const int32_t g = group_of(cell);
    if (g < 0) return 0;
    const RemoveEmGame::Group group = groups()[static_cast<size_t>(g)];
    const int32_t size = static_cast<int32_t>(group.size());
    if (size < kMinimumGroup) return 0;
    longest_group_ = std::max(longest_group_, size);
    for (const Cell& member : group) {
        put(member.x, member.y, -1);
        changes.removed.push_back(member);
    }
    settle(random, changes);
    find_groups();
    return size;
}

// Packs the balls of rows top..bottom downwards, run by run from the bottom. With balls in rows 0
// and 2 of a segment 0..4, the first gap is n = 2 and row 2 falls to row 4 in 0.2 s; then n = 3
// and row 0 falls to row 3 in 0.3 s.
void QuestBoard::drop_column_segment(int32_t column, int32_t top, int32_t bottom, Changes& changes) {
    int32_t row = bottom;
    while (row >= top && at(column, row) > 0) --row;
    while (row >= top) {
        int32_t n = 0;
        while (row - n >= top && at(column, row - n) < 0) ++n;
        int32_t j = 0;
        while (row - n - j >= top && at(column, row - n - j) > 0) ++j;
        if (n == 0 && j == 0) {
            // Neither ball nor empty: it holds its place.
            --row;
            continue;
        }
        if (j == 0) break;
        // The lowest ball of the run moves first, so each target is either part of the gap or
        // already vacated by this run.
        for (int32_t k = 0; k < j; ++k) {
            const Cell from(column, row - n - k);
            const Cell to(column, row - k);
            put(to.x, to.y, at(from.x, from.y));
            put(from.x, from.y, -1);
            changes.ball_moves.push_back(BallMove{from, to, kRowSeconds * static_cast<float>(n)});
        }
        row -= j;
    }
}

// The last row before the nearest item at or below `row`: 6 when that item stands in row 7, or 11,
// the bottom row, when there is none.
int32_t QuestBoard::floor_below_item(int32_t column, int32_t row) const {
    int32_t top = kSize;
    for (const Item& item : items_) {
        if (column >= item.column && column < item.column + item.width && item.row >= row)
            top = std::min(top, item.row);
    }
    return top - 1;
}

bool QuestBoard::item_above(int32_t column, int32_t row) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
        return column >= item.column && column < item.column + item.width && item.row + item.height <= row;
    });
}

// Falls by the smallest free depth among the item's columns, stopping above a ball or another
// item. Balls beneath must be packed first, or the count would end at a ball that still has room
// to fall.
bool QuestBoard::drop_item(Item& item, Changes& changes) {
    int32_t drop = kSize;
    const int32_t below = item.row + item.height;
    for (int32_t column = item.column; column < item.column + item.width; ++column) {
        const int32_t floor = floor_below_item(column, below);
        int32_t count = 0;
        while (below + count <= floor && at(column, below + count) < 1) ++count;
        drop = std::min(drop, count);
    }
    if (drop <= 0) return false;
    item.row += drop;
    changes.item_moves.push_back(ItemMove{item.id, item.column, item.row, kRowSeconds * static_cast<float>(drop)});
    return true;
}

void QuestBoard::settle(RandomSource& random, Changes& changes) {
    for (int32_t column = 0; column < kSize; ++column) {
        // A column holding an item is left to the loop below; packing it whole would let balls
        // fall through the item's cell.
        if (std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
                return column >= item.column && column < item.column + item.width;
            })) {
            continue;
        }
        drop_column_segment(column, 0, kSize - 1, changes);
    }
    for (size_t i = 0; i < items_.size();) {
        Item& item = items_[i];
        const int32_t below = item.row + item.height;
        for (int32_t column = item.column; column < item.column + item.width; ++column) {
            const int32_t floor = floor_below_item(column, below);
            if (floor > below) drop_column_segment(column, below, floor, changes);
        }
        drop_item(item, changes);
        // Copied because erasing the item invalidates the reference, while its columns are still
        // needed for the balls above.
        const Item placed = item;
        const bool collected = item.row + item.height >= kSize;
        if (collected) {
            changes.collected.push_back(item);
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
        // A collected item no longer holds anything up, so its column is packed over the full
        // height; otherwise only the rows above the item are.
        const int32_t top = collected ? kSize : placed.row;
        for (int32_t column = placed.column; column < placed.column + placed.width; ++column) {
            // Fewer than two rows leave nothing to fall. With another item higher up, packing from
            // row 0 would pull balls through that item.
            if (top >= 2 && !item_above(column, top)) drop_column_segment(column, 0, top - 1, changes);
        }
    }
    for (int32_t column = 0; column < kSize; ++column) {
        // Fills from the top down to the first ball or item, so a hole beneath an item is not
        // refilled from above.
        for (int32_t row = 0; row < kSize && at(column, row) <= 0; ++row) {
            if (is_under_item(Cell(column, row))) break;
            put(column, row, new_colour(random));
            changes.new_balls.push_back(Cell(column, row));
        }
    }
    spawn(random, changes);
}

// When no column is clear, the name stays queued and is tried again at the next settle or start.
// Running after the refill means the new item replaces a fresh ball in row 0.
void QuestBoard::spawn(RandomSource& random, Changes& changes) {
    if (queue_.empty()) return;
    std::vector<QuestItemPlace> places;
    for (const Item& item : items_) places.push_back(QuestItemPlace{item.column, item.row, item.width});
    const std::vector<int32_t> columns = quest_spawn_columns(places, kSize);
    if (columns.empty()) return;
    Item item;
    item.id = next_id_++;
    item.name = queue_.back();
    queue_.pop_back();
    item.column = columns[static_cast<size_t>(random.next()) % columns.size()];
    items_.push_back(item);
    changes.spawned.push_back(item);
    // The item takes the place of its top cell's ball; an empty cell stays empty.
    put(item.column, 0, -1);
}

bool is_cell_level_bonus(const std::string& name) {
    static const char* const kBonuses[] = {"paint",           "change_two",     "big_explosion",
                                           "missile_explosion", "destroy_stones", "destroy_locks"};
    return std::any_of(std::begin(kBonuses), std::end(kBonuses), [&](const char* bonus) { return name == bonus; });
}

// A name that matches no branch yields an empty reward. The caller keeps `wear_index` between
// calls, so successive "wear" items walk through the record's list.
QuestReward quest_item_reward(const std::string& name, const QuestRecord& quest, int32_t& wear_index, bool male,
                              int32_t gold_price, int32_t silver_price) {
    QuestReward reward;
    if (name == "silver") {
        reward.silver = silver_price;
        reward.coin = true;
        reward.fly_target = mathematics::Vector2f(151.0f, 23.0f);
        reward.purse = "silver";
    } else if (name == "gold") {
        reward.gold = gold_price;
        reward.coin = true;
        reward.fly_target = mathematics::Vector2f(34.0f, 23.0f);
        reward.purse = "gold";
    } else if (is_cell_level_bonus(name)) {
        reward.bonus = name;
        reward.fly_target = mathematics::Vector2f(34.0f, 23.0f);
        reward.purse = "gold";
    } else if (name == "wear") {
        if (wear_index >= 0 && static_cast<size_t>(wear_index) < quest.wears.size()) {
            const WearPlacement& wear = quest.wears[static_cast<size_t>(wear_index)];
            reward.wear = male ? wear.male : wear.female;
        }
        // Advances even when the index had no entry, so every "wear" item uses up one number.
        ++wear_index;
    }
    return reward;
}

} // namespace cells_game
} // namespace kx
