#pragma once

#include <fstream>
#include <string>

namespace kx {
namespace file_system {

// A disk file opened by its wide path for binary writing (created or
// truncated), with no newline translation. The stream closes the file when it goes.
class UnicodeOFStream : public std::ofstream {
public:
    // is_open() tells whether the file could be opened.
    explicit UnicodeOFStream(const std::wstring& path);
};

} // namespace file_system
} // namespace kx
