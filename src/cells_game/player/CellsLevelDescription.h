#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// The starting board and tuning of one hexagon-cell level: a text resource with
// one value per line.
class CellsLevelDescription : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    struct Cell {
        int32_t type = 0;
        int32_t colour = 0;
        int32_t blocked = 0;
        bool operator==(const Cell& other) const {
            return type == other.type && colour == other.colour && blocked == other.blocked;
        }
    };

    static constexpr int32_t kMaxSide = 13;
    static constexpr size_t kMaxLineLength = 1023;
    static constexpr size_t kColours = 8;

    int32_t type_id() const override;
    // Replaces every field by the text's values. A text that is refused (see
    // read) leaves the description as it was; loaded() tells whether any text
    // was ever accepted.
    void load(std::istream& stream) override;
    // Descriptions are never written back.
    void save(std::ostream&) override {}

    // Reads a whole description; false when a side lies outside 1..13, the goal
    // count is negative, a line is longer than 1023 characters or the text ends
    // before its last value. Nothing is sized before its lines have been read.
    static bool read(std::istream& stream, CellsLevelDescription& into);

    bool loaded() const { return loaded_; }

    const Cell& cell(int32_t column, int32_t row) const { return cells[static_cast<size_t>(row * width + column)]; }

    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> cells; // row-major
    std::vector<int32_t> colour_weights;
    std::vector<std::string> goals; // "name value"
    int32_t initial_cells = 0;
    int32_t max_new_cells = 0;
    int32_t nervous_percent = 0;
    int32_t reserved = 0;

private:
    bool loaded_ = false;
};

// The text form of a description, as the reader takes it (tools and tests).
std::string write_cells_level_description(const CellsLevelDescription& description);

} // namespace cells_game
} // namespace kx
