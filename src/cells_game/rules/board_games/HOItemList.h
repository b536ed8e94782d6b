#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// One object to find, with its copies (ids of the picture controls).
struct HOItemEntry {
    int32_t remaining = 0;
    std::string name;
    bool shown = false;
    std::vector<int32_t> items;
};

// The rows of the hidden-object list without a window: which objects are listed
// on which line, which one takes a finished row, and where the rows glide to.
// Only a listed object can be found.
class HOItemList {
public:
    static constexpr int32_t kLines = 2;
    static constexpr int32_t kCapacity[kLines] = {4, 3};

    // Another copy of an object; a new name waits for a row at the end of the list.
    void add_item(const std::string& name, int32_t item);
    bool is_wanted(const std::string& name) const;
    int32_t remaining_count() const;

    // Gives the first rows; returns the entries listed (their copies become findable).
    std::vector<int32_t> fill();
    // One copy found: the entry that lost it (its row fades out), -1 when none could.
    int32_t remove_item(const std::string& name);
    // The faded row of the entry comes back with its new count, or takes the next
    // waiting object, or is dropped; returns the entries newly listed.
    std::vector<int32_t> refresh_row(int32_t entry);

    const std::vector<HOItemEntry>& entries() const { return entries_; }
    // Per line, the entry index of every slot in order.
    const std::vector<std::vector<int32_t>>& lines() const { return lines_; }

    // Dictionary form of a count: below 2 form 1, below 5 form 2, otherwise form 3.
    static int32_t form_for(int32_t count);
    // The row as shown: the word alone for the last copy, else the count and the word.
    static std::wstring row_text(const std::wstring& word, int32_t remaining);
    // Row centres: per line, the gaps before, between and after the rows equal.
    static std::vector<std::vector<mathematics::Vector2f>> layout(const std::vector<std::vector<float>>& widths,
                                                                  float container_width, float container_height);

private:
    int32_t next_waiting() const;

    std::vector<HOItemEntry> entries_;
    std::vector<std::vector<int32_t>> lines_ = std::vector<std::vector<int32_t>>(kLines);
};

} // namespace cells_game
} // namespace kx
