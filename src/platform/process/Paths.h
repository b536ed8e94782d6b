#pragma once

#include <string>

namespace platform {
namespace process {

// Folder of the running program (from /proc/self/exe), without a trailing slash, UTF-8.
std::string executable_directory();

// Per-user application-data folder: $XDG_DATA_HOME, else ~/.local/share. UTF-8.
std::string user_data_directory();

// Creates one folder; true when it was made or already exists as a folder.
bool create_directory(const std::string& path);

} // namespace process
} // namespace platform
