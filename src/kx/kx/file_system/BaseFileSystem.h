#pragma once

#include "kx/file_system/FileInfo.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace file_system {

// A store of files reached under one URL scheme. Paths are URL paths without
// the scheme. Operations a store does not offer answer an empty pointer or false.
class BaseFileSystem {
public:
    virtual ~BaseFileSystem() = default;

    virtual std::shared_ptr<std::istream> open_input_stream(const std::wstring& path);
    virtual std::shared_ptr<std::ostream> open_output_stream(const std::wstring& path);
    virtual std::shared_ptr<std::wistream> open_wide_input_stream(const std::wstring& path);
    virtual std::shared_ptr<std::wostream> open_wide_output_stream(const std::wstring& path);
    // Appends a record for every file the pattern matches.
    virtual void find_files(const std::wstring& pattern, std::vector<FileInfo>& files);
    virtual bool file_info(const std::wstring& path, FileInfo& info);
    virtual bool create_directory(const std::wstring& path) = 0;
    virtual bool remove_directory(const std::wstring& path) = 0;
    virtual bool copy_file(const std::wstring& from, const std::wstring& to, bool overwrite);
    virtual bool remove_file(const std::wstring& path) = 0;
    virtual std::wstring string_for_path(const std::wstring& path);
    virtual bool exists(const std::wstring& path);
    // Seconds since 1970-01-01 UTC.
    virtual bool last_write_time(const std::wstring& path, int64_t& time);
};

} // namespace file_system
} // namespace kx
