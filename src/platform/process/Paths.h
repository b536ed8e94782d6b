#pragma once

#include <string>

namespace platform {
namespace process {

// Folder of the running program (from /proc/self/exe), without a trailing slash, UTF-8.
std::string executable_directory();

// Per-user application-data folder: $XDG_DATA_HOME, else $HOME/.local/share,
// else the home folder of the password database + "/.local/share". Never "/"
// or "/tmp" (other users could read or plant files there): empty when no
// such folder can be found.
std::string user_data_directory();

// The choice above from its inputs (each may be null).
std::string choose_user_data_directory(const char* xdg_data_home, const char* home, const char* password_home);

// Creates one folder; true when it was made or already exists as a folder.
bool create_directory(const std::string& path);
// Creates a folder and its missing parents.
bool create_directories(const std::string& path);

} // namespace process
} // namespace platform
