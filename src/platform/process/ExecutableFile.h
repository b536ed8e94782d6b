#pragma once

#include <string>

namespace platform {
namespace process {

// Full path of the running program file (from /proc/self/exe), UTF-8, never
// truncated; empty when it cannot be read.
std::string executable_file();

} // namespace process
} // namespace platform
