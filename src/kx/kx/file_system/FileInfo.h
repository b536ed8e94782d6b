#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace file_system {

// One disk file as a folder listing or a query describes it.
struct FileInfo {
    // Last modification, local time.
    int32_t year = 0;
    int32_t month = 0;  // 1-12
    int32_t day = 0;    // 1-31
    int32_t hour = 0;   // 0-23
    int32_t minute = 0;
    int32_t second = 0;
    uint32_t size = 0;  // low 32 bits of the length
    std::wstring name;  // the path as the caller passed it or the listing produced it
};

} // namespace file_system
} // namespace kx
