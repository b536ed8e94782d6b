#pragma once

#include <string>

namespace platform {
namespace process {

// The single-instance guard: an exclusive advisory lock on a file. The lock
// goes with the process (also when it crashes) and is not inherited by the
// programs it starts.
class InstanceLock {
public:
    enum class State { acquired, held_elsewhere, failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on "<folder>/<name>"; the folder is made when missing.
    State acquire(const std::string& folder, const std::string& name);
    void release();

    // Why acquire failed, for the message on standard error.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// Where the lock file lives: $XDG_RUNTIME_DIR when it is an absolute folder,
// else the given per-user folder.
std::string instance_lock_folder(const std::string& per_user_folder);

} // namespace process
} // namespace platform
