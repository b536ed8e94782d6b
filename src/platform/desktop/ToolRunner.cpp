/*
 * Runs a program with its input and error output on /dev/null, collects its standard output when
 * asked, and gives up after a time bound. One loop alternates short waits for output with a
 * non-blocking check for the child's end; a second loop then empties the pipe. A child still
 * running at the deadline is killed and reaped before the function returns.
 */
#include "platform/desktop/ToolRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

bool reap(pid_t pid, int* status, bool block) {
    for (;;) {
        pid_t r = ::waitpid(pid, status, block ? 0 : WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true; // the child is gone already
    }
}

} // namespace

ToolResult run_tool(const std::string& program_path, const std::vector<std::string>& arguments,
                    std::chrono::milliseconds bound, bool capture_output) {
    ToolResult result;
    int pipe_fds[2] = {-1, -1};
    if (capture_output && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (capture_output) {
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Descriptors someone opened without close-on-exec stay ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    // posix_spawn wants writable char pointers, hence the copies. The list is passed as it is, so
    // its first entry must be the program's argv[0].
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program_path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read end reports the end of output only when every write end is closed, this process's
    // own included.
    if (capture_output) ::close(pipe_fds[1]);
    if (spawned != 0) {
        if (capture_output) ::close(pipe_fds[0]);
        return result;
    }
    result.started = true;

    const Clock::time_point deadline = Clock::now() + bound;
    int status = 0;
    bool exited = false;
    int reading = capture_output ? pipe_fds[0] : -1;
    while (!exited) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // Waits are cut to 10 ms so that the child's end is noticed soon: with 250 ms left it
        // waits 10, with 4 left it waits 4.
        const int wait_ms = int(std::min<long long>(left.count(), 10));
        if (reading >= 0) {
            pollfd p{reading, POLLIN, 0};
            if (::poll(&p, 1, wait_ms) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(reading, buffer, sizeof buffer);
                if (n > 0) {
                    // Output past the limit is read and dropped, so the tool does not block on a
                    // full pipe. With 1000 bytes of room and 4096 read, 1000 are kept and
                    // output_cut is set.
                    const size_t room = kToolOutputLimit - result.output.size();
                    if (size_t(n) > room) result.output_cut = true;
                    result.output.append(buffer, std::min(size_t(n), room));
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    ::close(reading);
                    reading = -1;
                }
            }
        } else {
            ::usleep(useconds_t(wait_ms) * 1000);
        }
        exited = reap(pid, &status, false);
    }
    // What the tool wrote just before it ended is still in the pipe.
    while (exited && reading >= 0 && Clock::now() < deadline) {
        pollfd p{reading, POLLIN, 0};
        // Silence for 10 ms ends the loop: a process the tool started may still hold the pipe
        // open, and its end might not come before the deadline.
        if (::poll(&p, 1, 10) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(reading, buffer, sizeof buffer);
        if (n <= 0) break;
        const size_t room = kToolOutputLimit - result.output.size();
        if (size_t(n) > room) result.output_cut = true;
        result.output.append(buffer, std::min(size_t(n), room));
    }
    if (reading >= 0) ::close(reading);
    if (!exited) {
        ::kill(pid, SIGKILL);
        reap(pid, &status, true);
        result.timed_out = true;
        return result;
    }
    // A tool ended by a signal leaves exit_code at its initial value.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

} // namespace desktop
} // namespace platform
