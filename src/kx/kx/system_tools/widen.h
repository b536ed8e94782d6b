#pragma once

#include <string>

namespace kx {
namespace system_tools {

// Byte-for-unit widening (bytes 0x80-0xFF become 0xFF80-0xFFFF, as a signed
// char does) with "\uXXXX" escapes decoded to one UTF-16 unit each.
std::wstring widen(const std::string& s);

} // namespace system_tools
} // namespace kx
