/*
 * Converts between wide text and UTF-8, UTF-16LE or ASCII bytes. The UTF-8 pair is left to the
 * platform layer; the rest works unit by unit and keeps no state.
 */
#include "kx/system_tools/text.h"

#include "platform/text/Utf8.h"

#include <cstdint>

namespace kx {
namespace system_tools {

std::string to_utf8(const std::wstring& utf16) { return platform::text::to_utf8(utf16); }

std::wstring from_utf8(const std::string& utf8) { return platform::text::from_utf8(utf8); }

std::string to_utf16le(const std::wstring& utf16) {
    std::string out;
    out.reserve(utf16.size() * 2);
    for (wchar_t w : utf16) {
        // Keeps 16 bits even where wchar_t is wider, so each unit takes two bytes: 0x20AC becomes
        // AC 20.
        uint32_t u = static_cast<uint32_t>(w) & 0xFFFF;
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::wstring from_utf16le(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    // An odd last byte is dropped: three bytes give one unit.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out.push_back(static_cast<wchar_t>(u));
    }
    return out;
}

std::string to_lower_ascii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::wstring to_lower_ascii(std::wstring s) {
    for (wchar_t& c : s) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return s;
}

std::string narrow_ascii(const std::wstring& s) {
    std::string out;
    out.reserve(s.size());
    for (wchar_t w : s) {
        // As an unsigned value, a negative wchar_t is large and also becomes '?'.
        uint32_t u = static_cast<uint32_t>(w);
        out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    }
    return out;
}

} // namespace system_tools
} // namespace kx
