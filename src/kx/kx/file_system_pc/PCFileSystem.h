#pragma once

#include "kx/file_system/BaseFileSystem.h"

namespace kx {
namespace file_system_pc {

// The local disk under the scheme "file": paths are absolute OS paths with
// "/" separators. It keeps no state, so any thread may use it.
class PCFileSystem : public file_system::BaseFileSystem {
public:
    std::shared_ptr<std::istream> open_input_stream(const std::wstring& path) override;
    std::shared_ptr<std::ostream> open_output_stream(const std::wstring& path) override;
    std::shared_ptr<std::wistream> open_wide_input_stream(const std::wstring& path) override;
    std::shared_ptr<std::wostream> open_wide_output_stream(const std::wstring& path) override;
    // The pattern's last component, after a leading "\w", is a regular
    // expression that a file name must match whole: "*.bzs" lists
    // "data01.bzs" but not "a-b.bzs" or "DATA.BZS".
    void find_files(const std::wstring& pattern, std::vector<file_system::FileInfo>& files) override;
    bool file_info(const std::wstring& path, file_system::FileInfo& info) override;
    // True only when a folder was made; its parent must exist.
    bool create_directory(const std::wstring& path) override;
    // Removes an empty folder; false when the path is no folder.
    bool remove_directory(const std::wstring& path) override;
    // False when the target exists and overwrite is off.
    bool copy_file(const std::wstring& from, const std::wstring& to, bool overwrite) override;
    // Removes a file; folders are left alone.
    bool remove_file(const std::wstring& path) override;
    bool exists(const std::wstring& path) override;
    bool last_write_time(const std::wstring& path, int64_t& time) override;
};

} // namespace file_system_pc
} // namespace kx
