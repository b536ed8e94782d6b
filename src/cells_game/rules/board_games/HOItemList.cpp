/*
 * Keeps one entry per object to find and, for each line of the list, the indices of the entries on
 * show. Entries are added at the end and not erased or moved, so an index stays valid in the lines
 * and for callers. The usual order is add_item for every copy, fill once, then for each find
 * remove_item followed by refresh_row with the index it returned. The static helpers work without
 * this state.
 */
#include "HOItemList.h"

#include <cstddef>

namespace kx {
namespace cells_game {

// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class to link.
constexpr int32_t HOItemList::kCapacity[HOItemList::kLines];

// Copies share an entry by name: adding "cup" twice gives one row with 2 remaining and both ids.
void HOItemList::add_item(const std::string& name, int32_t item) {
    for (HOItemEntry& e : entries_) {
        if (e.name == name) {
            ++e.remaining;
            e.items.push_back(item);
            return;
        }
    }
    entries_.push_back(HOItemEntry{1, name, false, {item}});
}

bool HOItemList::is_wanted(const std::string& name) const {
    for (const HOItemEntry& e : entries_) {
        if (e.name == name && e.shown && e.remaining > 0) {
            return true;
        }
    }
    return false;
}

int32_t HOItemList::remaining_count() const {
    int32_t n = 0;
    for (const HOItemEntry& e : entries_) {
        n += e.remaining;
    }
    return n;
}

std::vector<int32_t> HOItemList::fill() {
    std::vector<int32_t> listed;
    // Both lines share this position, so the second goes on where the first stopped: of nine new
    // objects, 0 to 3 go on the first line, 4 to 6 on the second, and 7 and 8 wait.
    size_t next = 0;
    for (int32_t line = 0; line < kLines; ++line) {
        while (static_cast<int32_t>(lines_[line].size()) < kCapacity[line] && next < entries_.size()) {
            if (!entries_[next].shown) {
                entries_[next].shown = true;
                lines_[line].push_back(static_cast<int32_t>(next));
                listed.push_back(static_cast<int32_t>(next));
            }
            ++next;
        }
    }
    return listed;
}

// Whether the object is listed is not tested here; is_wanted does that. The row keeps its slot
// until refresh_row.
int32_t HOItemList::remove_item(const std::string& name) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name && entries_[i].remaining > 0) {
            --entries_[i].remaining;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The lowest index wins, so objects come up in the order their names were first added.
int32_t HOItemList::next_waiting() const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].remaining > 0 && !entries_[i].shown) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::vector<int32_t> HOItemList::refresh_row(int32_t entry) {
    std::vector<int32_t> listed;
    if (entry < 0 || entry >= static_cast<int32_t>(entries_.size())) {
        return listed;
    }
    for (auto& line : lines_) {
        for (size_t s = 0; s < line.size(); ++s) {
            // An entry with copies left keeps its slot, and only its text needs a new count.
            if (line[s] != entry || entries_[entry].remaining > 0) {
                continue;
            }
            const int32_t next = next_waiting();
            if (next < 0) {
                // The erase shifts the later rows down by one, but an entry holds at most one
                // slot, so leaving the loop here misses nothing.
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(s));
                break;
            }
            entries_[next].shown = true;
            line[s] = next;
            listed.push_back(next);
        }
    }
    return listed;
}

int32_t HOItemList::form_for(int32_t count) {
    return count < 2 ? 1 : count < 5 ? 2 : 3;
}

std::wstring HOItemList::row_text(const std::wstring& word, int32_t remaining) {
    if (remaining < 2) {
        return word;
    }
    const std::string digits = std::to_string(remaining);
    return std::wstring(digits.begin(), digits.end()) + L" " + word;
}

std::vector<std::vector<mathematics::Vector2f>> HOItemList::layout(const std::vector<std::vector<float>>& widths,
                                                                   float container_width, float container_height) {
    std::vector<std::vector<mathematics::Vector2f>> targets;
    if (widths.empty()) {
        return targets;
    }
    const float h = container_height / static_cast<float>(widths.size());
    for (size_t i = 0; i < widths.size(); ++i) {
        float total = 0.0f;
        for (float w : widths[i]) {
            total += w;
        }
        // Rows of 100 and 200 in a width of 600 leave gaps of 300 / 3 = 100 and centres at 150 and
        // 400. Rows wider than the container make the gap negative, and they overlap.
        const float gap = (container_width - total) / static_cast<float>(widths[i].size() + 1);
        const float y = h * static_cast<float>(i) + h / 2.0f;
        float x = gap;
        std::vector<mathematics::Vector2f> line;
        for (float w : widths[i]) {
            line.emplace_back(x + w / 2.0f, y);
            x += w + gap;
        }
        targets.push_back(std::move(line));
    }
    return targets;
}

} // namespace cells_game
} // namespace kx
