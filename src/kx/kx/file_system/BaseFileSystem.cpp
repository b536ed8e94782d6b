/*
 * Gives the optional operations of a file store their default answers: an empty pointer, an empty
 * string, false, or a list left as it was. A store overrides what it can do, and creating or
 * removing folders and removing files have no default, so a concrete store must define them.
 */
#include "kx/file_system/BaseFileSystem.h"

#include <istream>
#include <ostream>

namespace kx {
namespace file_system {

std::shared_ptr<std::istream> BaseFileSystem::open_input_stream(const std::wstring&) { return {}; }

std::shared_ptr<std::ostream> BaseFileSystem::open_output_stream(const std::wstring&) { return {}; }

std::shared_ptr<std::wistream> BaseFileSystem::open_wide_input_stream(const std::wstring&) { return {}; }

std::shared_ptr<std::wostream> BaseFileSystem::open_wide_output_stream(const std::wstring&) { return {}; }

void BaseFileSystem::find_files(const std::wstring&, std::vector<FileInfo>&) {}

bool BaseFileSystem::file_info(const std::wstring&, FileInfo&) { return false; }

bool BaseFileSystem::copy_file(const std::wstring&, const std::wstring&, bool) { return false; }

std::wstring BaseFileSystem::string_for_path(const std::wstring&) { return {}; }

bool BaseFileSystem::exists(const std::wstring&) { return false; }

// The time stays unwritten here, so callers may read it only after a true answer.
bool BaseFileSystem::last_write_time(const std::wstring&, int64_t&) { return false; }

} // namespace file_system
} // namespace kx
