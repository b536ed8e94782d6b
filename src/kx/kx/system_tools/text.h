#pragma once

#include <string>

namespace kx {
namespace system_tools {

// Wide text holds one UTF-16 unit per wchar_t. These convert at the boundary
// with the OS and libraries; none depends on the process locale.
std::string to_utf8(const std::wstring& utf16);
std::wstring from_utf8(const std::string& utf8);

// UTF-16 units as little-endian bytes and back (dictionaries, glyph lists).
std::string to_utf16le(const std::wstring& utf16);
std::wstring from_utf16le(const std::string& bytes);

// ASCII-only case mapping; other units pass unchanged.
std::string to_lower_ascii(std::string s);
std::wstring to_lower_ascii(std::wstring s);

// Narrow text whose units are all below 0x80 (names, keys); other units become '?'.
std::string narrow_ascii(const std::wstring& s);

} // namespace system_tools
} // namespace kx
