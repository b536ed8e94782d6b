#pragma once

#include <string>

namespace platform {
namespace text {

// Wide text holds one UTF-16 unit per wchar_t; the OS and libraries take
// UTF-8. Neither depends on the process locale; bad input becomes U+FFFD.
std::string to_utf8(const std::wstring& utf16);
std::wstring from_utf8(const std::string& utf8);

} // namespace text
} // namespace platform
