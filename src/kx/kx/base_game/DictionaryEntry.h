#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace base_game {

// The texts of one key: for a count under 2, from 2 to 4, and 5 or more.
struct DictionaryEntry {
    std::wstring form1;
    std::wstring form2;
    std::wstring form3;
    // 0 one form in the file, 2 two, 1 three.
    int32_t kind = 0;
};

} // namespace base_game
} // namespace kx
