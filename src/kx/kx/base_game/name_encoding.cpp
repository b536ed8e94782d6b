/*
 * Converts wide names to plain ASCII text and back, five characters per unit.
 */
#include "kx/base_game/name_encoding.h"

#include <cstdint>

namespace kx {
namespace base_game {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr size_t kUnitLength = 5;

uint32_t digit_value(char c) {
    // The cast to unsigned char keeps characters above 127 from becoming negative values.
    uint32_t d = static_cast<unsigned char>(c);
    // Letters are taken as upper case; lower case gives no hexadecimal value.
    return d >= '0' && d <= '9' ? d - 48 : d - 55;
}
} // namespace

std::string encode_name(const std::wstring& name) {
    std::string out;
    out.reserve(name.size() * kUnitLength);
    for (wchar_t w : name) {
        // Where wchar_t is wider than 16 bits, the upper bits are dropped. The letter "A" (0x0041)
        // becomes "%1400".
        uint32_t u = static_cast<uint32_t>(w) & 0xFFFF;
        out.push_back('%');
        out.push_back(kDigits[u & 0xF]);
        out.push_back(kDigits[(u >> 4) & 0xF]);
        out.push_back(kDigits[(u >> 8) & 0xF]);
        out.push_back(kDigits[(u >> 12) & 0xF]);
    }
    return out;
}

std::wstring decode_name(const std::string& text) {
    // Whole division drops the tail: 12 characters give 2 units.
    size_t units = text.size() / kUnitLength;
    std::wstring out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const char* p = text.data() + i * kUnitLength + 1; // the "%" is not looked at
        // "%1400" gives 1 + 16 * 4 = 65, the letter "A" again.
        uint32_t u = digit_value(p[0]) + 16 * digit_value(p[1]) + 256 * digit_value(p[2]) +
                     4096 * digit_value(p[3]);
        out.push_back(static_cast<wchar_t>(u & 0xFFFF));
    }
    return out;
}

} // namespace base_game
} // namespace kx
