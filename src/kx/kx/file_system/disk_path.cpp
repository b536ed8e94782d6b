/*
 * Turns wide paths into OS names and tells folders from files; stat follows symbolic links, so a
 * link to a folder counts as a folder, while a path that cannot be queried does not.
 */
#include "kx/file_system/disk_path.h"

#include "kx/system_tools/text.h"

#include <sys/stat.h>

namespace kx {
namespace file_system {

std::string disk_path(const std::wstring& path) { return system_tools::to_utf8(path); }

bool is_folder(const std::string& native_path) {
    struct stat st {};
    return ::stat(native_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace file_system
} // namespace kx
