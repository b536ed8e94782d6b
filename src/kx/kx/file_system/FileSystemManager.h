#pragma once

#include "kx/file_system/BaseFileSystem.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

namespace kx {
namespace file_system {

// Process-wide registry from URL scheme ("file", "zip") to the file system
// that serves it. Filled during start-up, before other threads run; read
// without locks afterwards.
class FileSystemManager {
public:
    using Registry = std::map<std::wstring, std::shared_ptr<BaseFileSystem>>;

    virtual ~FileSystemManager() = default;

    static FileSystemManager& instance();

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

    // Registering is assigning: file_systems[L"file"] = ...
    Registry file_systems;
};

} // namespace file_system
} // namespace kx
