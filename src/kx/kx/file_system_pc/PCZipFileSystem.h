#pragma once

#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/file_system_pc/ZipStorage.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kx {
namespace file_system_pc {

// The ".bzs" zip archives of one folder under the scheme "zip", served as one
// read-only tree of entry names. Archives mount in ascending order of their
// paths; an entry of a later archive hides one of the same name before it.
// Everything that writes is refused.
class PCZipFileSystem : public PCFileSystem {
public:
    struct IndexRecord {
        std::wstring name;
        std::shared_ptr<storages::ZipStorage> storage;
        const storages::ZipStorageFileData* entry = nullptr;
    };

    // Mounts every archive of the folder; a damaged archive fails the whole
    // mount with an error that names it. An archive cut short mounts the
    // entries wholly before the cut, with a warning.
    explicit PCZipFileSystem(const std::wstring& folder);

    // Empty when the name is not in any archive (names are case-sensitive).
    std::shared_ptr<std::istream> open_input_stream(const std::wstring& path) override;
    std::shared_ptr<std::ostream> open_output_stream(const std::wstring& path) override;
    bool file_info(const std::wstring& path, file_system::FileInfo& info) override;
    bool create_directory(const std::wstring& path) override;
    bool remove_directory(const std::wstring& path) override;
    bool copy_file(const std::wstring& from, const std::wstring& to, bool overwrite) override;
    bool remove_file(const std::wstring& path) override;
    std::wstring string_for_path(const std::wstring& path) override;
    bool exists(const std::wstring& path) override;

    const std::vector<std::shared_ptr<storages::ZipStorage>>& storages() const { return storages_; }
    // One text per archive mounted only in part, naming it and the cause;
    // also written to the standard error stream.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    std::shared_ptr<PCFileSystem> disk_;
    std::vector<std::shared_ptr<storages::ZipStorage>> storages_;
    std::unordered_map<std::wstring, IndexRecord> index_;
    std::vector<std::string> warnings_;
};

} // namespace file_system_pc
} // namespace kx
