#pragma once

#include "kx/file_system_pc/BaseStorage.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/file_system_pc/ZipStorageFileData.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace file_system_pc {
namespace storages {

// One zip archive of stored entries. The entry list is filled once, from the
// index file beside the archive or by reading the archive, and never changes
// afterwards, so pointers to its records stay valid.
class ZipStorage : public BaseStorage {
public:
    ZipStorage(std::shared_ptr<PCFileSystem> disk, std::wstring archive_path);
    ZipStorage(const ZipStorage&) = delete;
    ZipStorage& operator=(const ZipStorage&) = delete;

    void for_each_file(const FileCallback& callback) const override;
    // Each stream opens the archive anew and has its own handle; stored bytes
    // are read from it by position.
    std::shared_ptr<std::istream> open_input_stream(const BaseStorageFileData* entry) const override;
    // Archives are never written: always empty.
    std::shared_ptr<std::ostream> open_output_stream(const BaseStorageFileData* entry) const override;

    // Reads the archive path + ".cache"; false when there is none or it does
    // not fit the archive, leaving the entry list empty.
    bool load_index();
    // Reads the entries from the archive itself; raises ZipException on damage
    // and on an archive cut short before its first entry ends.
    void scan();
    // Why the scan stopped early, keeping only the entries before the cut;
    // empty for a whole archive.
    const std::string& cut_cause() const { return cut_cause_; }

    const std::wstring& archive_path() const { return archive_path_; }
    const std::vector<ZipStorageFileData>& entries() const { return entries_; }

private:
    std::shared_ptr<PCFileSystem> disk_;
    std::wstring archive_path_;
    std::string native_path_;
    std::vector<ZipStorageFileData> entries_;
    std::string cut_cause_;
};

} // namespace storages
} // namespace file_system_pc
} // namespace kx
