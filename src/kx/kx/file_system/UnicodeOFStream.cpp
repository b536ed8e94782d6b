/*
 * Opens a disk file for binary writing; old content is gone on opening, before anything is
 * written.
 */
#include "kx/file_system/UnicodeOFStream.h"

#include "kx/file_system/disk_path.h"

namespace kx {
namespace file_system {

UnicodeOFStream::UnicodeOFStream(const std::wstring& path) {
    open(disk_path(path), std::ios::out | std::ios::trunc | std::ios::binary);
}

} // namespace file_system
} // namespace kx
