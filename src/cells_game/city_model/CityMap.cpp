#include "cells_game/city_model/CityMap.h"

#include "kx/xml_parser/XMLNode.h"

#include <string>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(CityMap);

namespace {

// One line up to its line feed; only its first kMaxLineLength characters are
// kept, the rest of an overlong line is skipped. False at the end of the text.
bool read_map_line(std::istream& stream, std::string& line) {
    line.clear();
    std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr) {
        return false;
    }
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            return any;
        }
        any = true;
        if (c == '\n') {
            return true;
        }
        if (line.size() < CityMap::kMaxLineLength) {
            line.push_back(static_cast<char>(c));
        }
    }
}

} // namespace

CityMap::CityMap() : cells(static_cast<size_t>(kSize * kSize), kFreeLand) {}

CityMap::~CityMap() = default;

int32_t CityMap::type_id() const { return s_type_id; }

void CityMap::load(std::istream& stream) {
    std::string line;
    for (int header = 0; header < 2; ++header) {
        if (!read_map_line(stream, line)) {
            return;
        }
    }
    for (int32_t& cell : cells) {
        if (!read_map_line(stream, line)) {
            return;
        }
        cell = xml_parser::parse_int(line);
    }
}

void CityMap::save(std::ostream& stream) {
    std::string text = std::to_string(static_cast<uint32_t>(width)) + "\n" +
                       std::to_string(static_cast<uint32_t>(height)) + "\n";
    for (int32_t cell : cells) {
        text += std::to_string(cell);
        text += '\n';
    }
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace cells_game
} // namespace kx
