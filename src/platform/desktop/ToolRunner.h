#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {
namespace desktop {

// Runs a program with an argument vector (never through a shell), its standard
// streams on /dev/null and no other descriptor of ours, and waits for it at most
// `bound`; a program still running then is killed and reaped.
struct ToolResult {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;     // -1 unless it exited by itself
    std::string output;     // standard output, when asked for (at most the limit)
    bool output_cut = false;
};

constexpr size_t kToolOutputLimit = 64 * 1024;

ToolResult run_tool(const std::string& program_path, const std::vector<std::string>& arguments,
                    std::chrono::milliseconds bound, bool capture_output = false);

} // namespace desktop
} // namespace platform
