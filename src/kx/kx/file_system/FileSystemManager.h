#pragma once

#include "kx/file_system/BaseFileSystem.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kx {
namespace file_system {

// Process-wide registry from URL scheme ("file", "zip") to the file system
// that serves it. Start-up and shutdown change it while a loader thread may
// be looking files up, so the table is locked; a look-up holds the file
// system it found for as long as it uses it, not the lock.
class FileSystemManager {
public:
    FileSystemManager() = default;
    virtual ~FileSystemManager() = default;

    FileSystemManager(const FileSystemManager&) = delete;
    FileSystemManager& operator=(const FileSystemManager&) = delete;

    static FileSystemManager& instance();

    // Serves the scheme with the file system, in place of any before; an
    // empty one takes the scheme away. Answers the one it replaced, which the
    // caller lets go outside the lock.
    std::shared_ptr<BaseFileSystem> set_file_system(const std::wstring& scheme, std::shared_ptr<BaseFileSystem> fs);
    std::shared_ptr<BaseFileSystem> remove_file_system(const std::wstring& scheme);

    // Empty when nothing is registered under the scheme.
    std::shared_ptr<BaseFileSystem> file_system_for(const std::wstring& scheme) const;

    std::shared_ptr<std::istream> open_input_stream(const std::wstring& url) const;
    std::shared_ptr<std::ostream> open_output_stream(const std::wstring& url) const;
    std::shared_ptr<std::wistream> open_wide_input_stream(const std::wstring& url) const;
    std::shared_ptr<std::wostream> open_wide_output_stream(const std::wstring& url) const;

    // Doubles as the existence test of a file.
    bool last_write_time(const std::wstring& url, int64_t& time) const;
    bool copy(const std::wstring& from_url, const std::wstring& to_url) const;
    bool remove(const std::wstring& url) const;

private:
    mutable std::mutex mutex_;
    std::map<std::wstring, std::shared_ptr<BaseFileSystem>> file_systems_;
};

} // namespace file_system
} // namespace kx
