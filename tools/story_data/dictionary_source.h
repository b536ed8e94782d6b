#pragma once

#include <set>
#include <sstream>
#include <string>

namespace kx {
namespace cells_game {

// The keys of a dictionary source: a line "<key>", "[key]" or "-key-" followed by its forms.
inline void add_dictionary_source_keys(const std::string& text, std::set<std::string>& keys) {
    std::istringstream lines(text);
    int forms_left = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (forms_left > 0) {
            --forms_left;
            continue;
        }
        if (line.size() < 3) continue;
        forms_left = line[0] == '-' ? 3 : line[0] == '<' ? 2 : 1;
        keys.insert(line.substr(1, line.size() - 2));
    }
}

} // namespace cells_game
} // namespace kx
