#pragma once

#include <string>

namespace platform {
namespace process {

// Puts a finished file in place of another in one step, so that whoever reads the
// target, also after the program is killed or the machine loses power, finds either
// its old or its new content. The file's data is forced to disk before the rename,
// and the folder entry after it. Both paths should lie in the same folder (UTF-8).
// False when the replacement did not happen: the target is then untouched and the
// source file is left for the caller to remove.
bool replace_file(const std::string& source_path, const std::string& target_path);

} // namespace process
} // namespace platform
