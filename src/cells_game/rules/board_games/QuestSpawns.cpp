/*
 * Shuffles item names into the waiting queue and picks the columns where the next item has room to
 * appear.
 */
#include "QuestSpawns.h"

#include <cstddef>

namespace kx {
namespace cells_game {

void add_quest_item(std::vector<std::string>& queue, const std::string& name, int32_t count, RandomSource& random) {
    for (int32_t i = 0; i < count; ++i) {
        // The slot is always before an existing entry, so the back of a non-empty queue stays the
        // same.
        const size_t at = queue.empty() ? 0 : static_cast<size_t>(random.next()) % queue.size();
        queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), name);
    }
}

std::vector<int32_t> quest_spawn_columns(const std::vector<QuestItemPlace>& items, int32_t board_width) {
    std::vector<int32_t> columns;
    for (int32_t c = 3; c <= board_width - 5; ++c) {
        bool clear = true;
        for (const QuestItemPlace& item : items) {
            // On a board 12 wide the candidates are 3..7; an item in column 3 near the top blocks
            // 0..5 and leaves 6 and 7.
            if (item.row < 4 && item.column - 3 <= c && c < item.column + item.width + 2) {
                clear = false;
                break;
            }
        }
        if (clear) {
            columns.push_back(c);
        }
    }
    return columns;
}

} // namespace cells_game
} // namespace kx
