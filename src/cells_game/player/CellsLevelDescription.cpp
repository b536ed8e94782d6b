/*
 * Converts a level description from and to text with one value per line. read collects everything
 * in a local description and hands it over only after the last value has arrived, so a refused
 * text changes nothing; load adds the record of whether a text was ever accepted. The lines carry
 * no labels and are known by their order alone, so read and write_cells_level_description must be
 * changed together.
 */
#include "cells_game/player/CellsLevelDescription.h"

#include "kx/xml_parser/XMLNode.h"

#include <locale>
#include <sstream>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(CellsLevelDescription);

namespace {

// One line up to its line feed; false at the end of the text or for a line
// longer than the limit (it would be cut and its rest misread as values).
bool read_line(std::istream& stream, std::string& line) {
    line.clear();
    std::streambuf* buffer = stream.rdbuf();
    if (!buffer) return false;
    // Tells a last line without a line feed, which is accepted, from a text that has nothing left.
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        if (c == '\n') return true;
        // Tested after the line feed and before the character is stored, so 1023 characters
        // followed by a line feed pass and a 1024th character refuses the line.
        if (line.size() == CellsLevelDescription::kMaxLineLength) return false;
        line.push_back(static_cast<char>(c));
    }
}

bool read_number(std::istream& stream, int32_t& value) {
    std::string line;
    if (!read_line(stream, line)) return false;
    value = xml_parser::parse_int(line);
    return true;
}

} // namespace

int32_t CellsLevelDescription::type_id() const { return s_type_id; }

bool CellsLevelDescription::read(std::istream& stream, CellsLevelDescription& into) {
    CellsLevelDescription d;
    if (!read_number(stream, d.width) || !read_number(stream, d.height)) return false;
    // Comes before the sides are multiplied: the product is then at most 13 * 13 = 169 and cannot
    // overflow.
    if (d.width < 1 || d.width > kMaxSide || d.height < 1 || d.height > kMaxSide) return false;
    for (size_t i = 0; i < kColours; ++i) {
        int32_t weight = 0;
        if (!read_number(stream, weight)) return false;
        d.colour_weights.push_back(weight);
    }
    int32_t goal_count = 0;
    if (!read_number(stream, d.initial_cells) || !read_number(stream, d.max_new_cells) ||
        !read_number(stream, d.nervous_percent) || !read_number(stream, d.reserved) ||
        !read_number(stream, goal_count) || goal_count < 0) {
        return false;
    }
    // Each goal must bring its own line, so a count of 1000000 with three lines left fails at the
    // fourth.
    for (int32_t i = 0; i < goal_count; ++i) {
        std::string line;
        if (!read_line(stream, line)) return false;
        d.goals.push_back(std::move(line));
    }
    const int32_t count = d.width * d.height;
    // Each cell takes three lines, so a board of 13 by 13 needs 507.
    for (int32_t i = 0; i < count; ++i) {
        Cell cell;
        if (!read_number(stream, cell.type) || !read_number(stream, cell.colour) || !read_number(stream, cell.blocked)) {
            return false;
        }
        d.cells.push_back(cell);
    }
    // The fields are moved one by one because assigning the whole object would also overwrite the
    // target's loaded_ with the false of the local one.
    into.width = d.width;
    into.height = d.height;
    into.cells = std::move(d.cells);
    into.colour_weights = std::move(d.colour_weights);
    into.goals = std::move(d.goals);
    into.initial_cells = d.initial_cells;
    into.max_new_cells = d.max_new_cells;
    into.nervous_percent = d.nervous_percent;
    into.reserved = d.reserved;
    return true;
}

void CellsLevelDescription::load(std::istream& stream) { loaded_ = read(stream, *this) || loaded_; }

std::string write_cells_level_description(const CellsLevelDescription& d) {
    std::ostringstream out;
    // Keeps digit grouping out of the numbers; a global locale with grouping could write 1000 as
    // "1,000".
    out.imbue(std::locale::classic());
    out << d.width << '\n' << d.height << '\n';
    // The reader takes exactly kColours weights, so missing ones are written as 0 and surplus ones
    // are left out.
    for (size_t i = 0; i < CellsLevelDescription::kColours; ++i) {
        out << (i < d.colour_weights.size() ? d.colour_weights[i] : 0) << '\n';
    }
    out << d.initial_cells << '\n'
        << d.max_new_cells << '\n'
        << d.nervous_percent << '\n'
        << d.reserved << '\n'
        << d.goals.size() << '\n';
    for (const std::string& goal : d.goals) out << goal << '\n';
    // No cell count is written. The reader works it out as width * height, so cells must hold
    // exactly that many entries for the text to read back.
    for (const CellsLevelDescription::Cell& cell : d.cells) {
        out << cell.type << '\n' << cell.colour << '\n' << cell.blocked << '\n';
    }
    return out.str();
}

} // namespace cells_game
} // namespace kx
