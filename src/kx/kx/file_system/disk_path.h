#pragma once

#include <string>

namespace kx {
namespace file_system {

// The OS name of a wide path: UTF-8.
std::string disk_path(const std::wstring& path);
// Whether a folder lies at the OS path; opening one as a file is refused.
bool is_folder(const std::string& native_path);

} // namespace file_system
} // namespace kx
