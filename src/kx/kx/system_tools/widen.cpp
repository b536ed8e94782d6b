/*
 * Widens each byte first, then replaces the escapes in the widened text.
 */
#include "kx/system_tools/widen.h"

#include <cstdint>

namespace kx {
namespace system_tools {

namespace {
unsigned hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}
} // namespace

std::wstring widen(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    for (char c : s) {
        out.push_back(static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)))));
    }
    // An escape takes six characters, and size() - 5 below would wrap for shorter text.
    if (s.size() <= 5) {
        return out;
    }
    size_t o = 0;
    for (size_t i = 0; i < s.size() - 5; ++o) {
        if (s[i] == '\\' && s[i + 1] == 'u') {
            unsigned value = 0;
            for (size_t k = 2; k < 6; ++k) {
                value = value * 16 + hex_digit(s[i + k]);
            }
            out[o] = static_cast<wchar_t>(value);
            out.erase(o + 1, 5);
            i += 6;
        } else {
            i += 1;
        }
    }
    return out;
}

} // namespace system_tools
} // namespace kx
