/*
 * Opens a disk file for reading wide characters, leaving the stream closed for a folder.
 */
#include "kx/file_system/WideUnicodeIFStream.h"

#include "kx/file_system/disk_path.h"

#include <locale>

namespace kx {
namespace file_system {

WideUnicodeIFStream::WideUnicodeIFStream(const std::wstring& path) {
    // Done before opening, so nothing converts through the global locale the stream was
    // constructed with.
    imbue(std::locale::classic());
    const std::string native = disk_path(path);
    if (!is_folder(native)) {
        open(native, std::ios::in | std::ios::binary);
    }
}

} // namespace file_system
} // namespace kx
