/*
 * Opens or truncates a disk file for wide characters, after fixing the locale that converts them
 * to bytes.
 */
#include "kx/file_system/WideUnicodeOFStream.h"

#include "kx/file_system/disk_path.h"

#include <locale>

namespace kx {
namespace file_system {

WideUnicodeOFStream::WideUnicodeOFStream(const std::wstring& path) {
    imbue(std::locale::classic());
    open(disk_path(path), std::ios::out | std::ios::trunc | std::ios::binary);
}

} // namespace file_system
} // namespace kx
