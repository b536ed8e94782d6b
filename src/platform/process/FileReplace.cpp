/*
 * Flushes the source file, renames it over the target, then flushes the target's folder. Failures
 * up to and including the rename are reported; after it the result is true whatever the folder
 * sync gives.
 */
#include "platform/process/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace process {

namespace {

int open_retrying(const char* path, int flags) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool sync_and_close(int fd) {
    bool ok = ::fsync(fd) == 0;
    // close() stands first in the expression so that it runs even when fsync failed; the other way
    // round the descriptor would leak.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    // A bare name lies in the current folder. The root needs its own case below, since cutting
    // "/a" at its slash would leave an empty path.
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

bool replace_file(const std::string& source_path, const std::string& target_path) {
    int fd = open_retrying(source_path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    struct stat st{};
    // A folder can be opened read-only too, so the type is checked, on the open descriptor rather
    // than on the path.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (!sync_and_close(fd)) {
        return false;
    }
    if (::rename(source_path.c_str(), target_path.c_str()) != 0) {
        return false;
    }
    // The rename is done; a folder that cannot be synced (some file systems refuse)
    // does not undo it.
    int folder = open_retrying(folder_of(target_path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        sync_and_close(folder);
    }
    return true;
}

} // namespace process
} // namespace platform
