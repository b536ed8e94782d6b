#pragma once

#include "kx/file_system_pc/ZipStorageFileData.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kx {
namespace zip_writer {

// How one entry is laid out. The defaults give a plain stored entry; the
// others produce the variations a reader must cope with.
struct EntryOptions {
    uint16_t method = 0;                // method recorded in the headers; the bytes are written as given
    bool data_descriptor = false;       // flag bit 3, with a descriptor after the data
    bool descriptor_signature = true;   // the descriptor starts with its own signature
    bool sizes_in_local_header = true;  // false: zeros in the local header (with a descriptor)
    std::string local_extra;            // extra field of the local header only
};

// One entry as written.
struct WrittenEntry {
    std::string name;  // the stored bytes
    uint64_t header_offset = 0;
    uint64_t data_offset = 0;
    uint32_t size = 0;
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
};

// Writes a zip archive of stored entries to a file, in the order added.
// Failures to write raise std::runtime_error.
class ZipWriter {
public:
    // path is a UTF-8 file path; the file is created or truncated.
    explicit ZipWriter(const std::string& path);
    // Finishes the archive when finish() was not called.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const std::string& name, const std::string& data, const EntryOptions& options = {});
    void add(const std::string& name, const char* data, size_t size, const EntryOptions& options = {});
    // A folder record: the name should end with "/"; no data.
    void add_folder(const std::string& name);
    // Archive comment after the end record.
    void set_comment(const std::string& comment);
    // false: no central directory and no end record, only the local records.
    void set_central_directory(bool write);

    // Writes the central directory and the end record and closes the file.
    void finish();

    // The index file beside the archive (path + ".cache") listing the
    // entries with data, as mounting finds them.
    void write_index() const;

    const std::vector<WrittenEntry>& entries() const { return entries_; }
    const std::string& path() const { return path_; }

private:
    void put(const void* bytes, size_t n);
    uint64_t position() const { return position_; }

    std::string path_;
    std::ofstream file_;
    uint64_t position_ = 0;
    std::vector<WrittenEntry> entries_;
    std::string comment_;
    bool central_directory_ = true;
    bool finished_ = false;
};

// The entry names as the engine sees them: one UTF-16 unit per stored byte.
std::wstring engine_name(const std::string& stored);

// Writes an index file listing the given records.
void write_index_file(const std::string& path,
                      const std::vector<file_system_pc::storages::ZipStorageFileData>& files);

} // namespace zip_writer
} // namespace kx
