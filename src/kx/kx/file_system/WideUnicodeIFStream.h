#pragma once

#include <fstream>
#include <string>

namespace kx {
namespace file_system {

// A disk file opened by its wide path for binary reading, with no newline
// translation. Characters convert through the stream's locale, which starts
// as the classic one whatever the process locale is; readers of UTF-16 text
// imbue the ucs2 conversion. The stream closes the file when it goes.
class WideUnicodeIFStream : public std::wifstream {
public:
    // is_open() tells whether the file could be opened.
    explicit WideUnicodeIFStream(const std::wstring& path);
};

} // namespace file_system
} // namespace kx
