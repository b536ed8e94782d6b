/*
 * Opens a disk file for binary reading, leaving the stream closed when the path names a folder.
 */
#include "kx/file_system/UnicodeIFStream.h"

#include "kx/file_system/disk_path.h"

namespace kx {
namespace file_system {

UnicodeIFStream::UnicodeIFStream(const std::wstring& path) {
    const std::string native = disk_path(path);
    // POSIX lets a folder be opened for reading, so is_open() alone would not reveal one.
    if (!is_folder(native)) {
        open(native, std::ios::in | std::ios::binary);
    }
}

} // namespace file_system
} // namespace kx
