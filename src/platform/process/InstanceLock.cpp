/*
 * Keeps a second instance out with a non-blocking flock on a file that stays on disk. acquire()
 * first drops a lock this object already holds, then makes the folder, opens the file and locks
 * it. fd_ is set only on success, so a non-negative fd_ means the lock is held.
 */
#include "platform/process/InstanceLock.h"

#include "platform/process/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace process {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::State InstanceLock::acquire(const std::string& folder, const std::string& name) {
    release();
    error_.clear();
    if (!create_directories(folder)) {
        error_ = "cannot create " + folder + ": " + std::strerror(errno);
        return State::failed;
    }
    const std::string path = folder + "/" + name;
    // No symbolic link may redirect the file; the lock must not pass to children.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return State::failed;
    }
    int result;
    // The lock belongs to this particular open of the file, so a second InstanceLock in the same
    // process is turned away like another program.
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Kept before close(), which may change errno.
        const int code = errno;
        ::close(fd);
        // An expected outcome rather than an error, so error() stays empty.
        if (code == EWOULDBLOCK) return State::held_elsewhere;
        error_ = "cannot lock " + path + ": " + std::strerror(code);
        return State::failed;
    }
    fd_ = fd;
    return State::acquired;
}

void InstanceLock::release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        // Makes a repeated release do nothing; the destructor would otherwise close a descriptor
        // number that may since belong to another file.
        fd_ = -1;
    }
}

std::string instance_lock_folder(const std::string& per_user_folder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat st{};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    }
    return per_user_folder;
}

} // namespace process
} // namespace platform
