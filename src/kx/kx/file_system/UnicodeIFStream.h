#pragma once

#include <fstream>
#include <string>

namespace kx {
namespace file_system {

// A disk file opened by its wide path for binary reading, with no newline
// translation. The stream closes the file when it goes.
class UnicodeIFStream : public std::ifstream {
public:
    // is_open() tells whether the file could be opened.
    explicit UnicodeIFStream(const std::wstring& path);
};

} // namespace file_system
} // namespace kx
