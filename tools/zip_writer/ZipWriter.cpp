/*
 * Builds a zip archive front to back without seeking. Each add() writes a local header, the data
 * and an optional descriptor through put(), which also advances the running position, and then
 * records the entry with its offsets. finish() turns those records into the central directory and
 * end record, so it comes after the last add(). The same records feed write_index(), which lists
 * where each entry's data lies in a separate XML file. Sizes and offsets are held to the 16 and 32
 * bit fields of the classic format, and a value that does not fit raises an exception.
 */
#include "zip_writer/ZipWriter.h"

#include "kx/file_system_pc/ZipStorageFileList.h"

#include <boost/archive/xml_oarchive.hpp>
#include <zlib.h>

#include <limits>
#include <stdexcept>

namespace kx {
namespace zip_writer {

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint16_t kDescriptorFlag = 0x0008;
constexpr uint16_t kVersion = 20;
// 2024-01-01 00:00 in the DOS time format.
constexpr uint16_t kDosTime = 0;
// Years count from 1980 in the top seven bits, then four bits of month and five of day: 44 << 9 is
// 22528, plus 32 for January and 1 for the day gives 22561.
constexpr uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;

// Zip fields are little-endian, so the low byte goes first whatever the host's byte order. Bits
// above the sixteenth are dropped; callers check lengths beforehand.
void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so kLocalSignature comes out as the bytes 50 4B 03 04, which begin with
// "PK".
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// 4294967295 still passes and one more throws, instead of being cut down silently to a wrong size
// or offset.
uint32_t checked32(uint64_t v, const char* what) {
    if (v > std::numeric_limits<uint32_t>::max()) {
        throw std::runtime_error(std::string("zip writer: ") + what + " beyond 4 GiB");
    }
    return static_cast<uint32_t>(v);
}

uint16_t checked16(size_t v, const char* what) {
    if (v > std::numeric_limits<uint16_t>::max()) {
        throw std::runtime_error(std::string("zip writer: ") + what + " too long");
    }
    return static_cast<uint16_t>(v);
}

} // namespace

std::wstring engine_name(const std::string& stored) {
    std::wstring name(stored.size(), L'\0');
    for (size_t i = 0; i < stored.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(stored[i]);
        // Bytes from 0x80 up get 0xFF in the high half, as if a signed char had been widened to 16
        // bits: 0x41 stays 0x0041 while 0xC3 becomes 0xFFC3. UTF-8 is not decoded, so a two-byte
        // letter gives two units.
        name[i] = static_cast<wchar_t>(b < 0x80 ? b : 0xFF00u | b);
    }
    return name;
}

void write_index_file(const std::string& path,
                      const std::vector<file_system_pc::storages::ZipStorageFileData>& files) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("zip writer: cannot create " + path);
    }
    {
        // The archive writes its closing XML tags in its destructor, so this scope must end before
        // the stream is closed.
        boost::archive::xml_oarchive archive(out);
        file_system_pc::storages::ZipStorageFileList list{files};
        archive << boost::serialization::make_nvp("m_files", list);
    }
    // Closing flushes what is still buffered, so a write that fails only now is caught by the test
    // after it.
    out.close();
    if (!out) {
        throw std::runtime_error("zip writer: cannot write " + path);
    }
}

ZipWriter::ZipWriter(const std::string& path) : path_(path), file_(path, std::ios::binary | std::ios::trunc) {
    if (!file_) {
        throw std::runtime_error("zip writer: cannot create " + path);
    }
}

ZipWriter::~ZipWriter() {
    if (!finished_) {
        try {
            finish();
        } catch (...) {
            // Nothing can be reported from here; finish() explicitly to see failures.
        }
    }
}

void ZipWriter::put(const void* bytes, size_t n) {
    file_.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    if (!file_) {
        throw std::runtime_error("zip writer: cannot write " + path_);
    }
    // Counted only after a successful write, since the offsets stored in the entries and the
    // directory come from this number.
    position_ += n;
}

void ZipWriter::add(const std::string& name, const std::string& data, const EntryOptions& options) {
    add(name, data.data(), data.size(), options);
}

void ZipWriter::add(const std::string& name, const char* data, size_t size, const EntryOptions& options) {
    if (finished_) {
        throw std::logic_error("zip writer: archive already finished");
    }
    WrittenEntry entry;
    entry.name = name;
    entry.header_offset = position();
    // This check and the two length checks in the header come before the first put(), so an entry
    // refused for its size, name or extra field leaves the file and the entry list unchanged.
    entry.size = checked32(size, "entry");
    entry.crc = static_cast<uint32_t>(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data), size));
    entry.method = options.method;
    entry.flags = options.data_descriptor ? kDescriptorFlag : 0;
    // Without a descriptor the local header is the only place beside the data for the checksum and
    // sizes, so a request to leave them out is then ignored.
    const bool local_sizes = options.sizes_in_local_header || !options.data_descriptor;

    std::string header;
    put32(header, kLocalSignature);
    put16(header, kVersion);
    put16(header, entry.flags);
    put16(header, entry.method);
    put16(header, kDosTime);
    put16(header, kDosDate);
    put32(header, local_sizes ? entry.crc : 0);
    // Compressed and uncompressed size are the same number because the bytes are written as given,
    // whatever method is recorded.
    put32(header, local_sizes ? entry.size : 0);
    put32(header, local_sizes ? entry.size : 0);
    put16(header, checked16(name.size(), "name"));
    put16(header, checked16(options.local_extra.size(), "extra field"));
    header += name;
    header += options.local_extra;
    put(header.data(), header.size());
    // The fixed header is 30 bytes, so a first entry "a.txt" without an extra field has its data
    // at offset 35.
    entry.data_offset = position();
    put(data, size);

    if (options.data_descriptor) {
        std::string descriptor;
        if (options.descriptor_signature) {
            put32(descriptor, kDescriptorSignature);
        }
        put32(descriptor, entry.crc);
        put32(descriptor, entry.size);
        put32(descriptor, entry.size);
        put(descriptor.data(), descriptor.size());
    }
    // Recorded only once everything is written, so the directory never lists an entry whose write
    // threw.
    entries_.push_back(entry);
}

// With null data and size zero the checksum is 0, and write_index() leaves the record out.
void ZipWriter::add_folder(const std::string& name) { add(name, nullptr, 0); }

// The length is checked in finish(), and the comment is written only together with the end record.
void ZipWriter::set_comment(const std::string& comment) { comment_ = comment; }

void ZipWriter::set_central_directory(bool write) { central_directory_ = write; }

void ZipWriter::finish() {
    if (finished_) {
        return;
    }
    // Set before writing, so that if something below throws, the destructor does not try again and
    // append a second directory.
    finished_ = true;
    if (central_directory_) {
        const uint64_t directory_offset = position();
        for (const WrittenEntry& entry : entries_) {
            std::string header;
            put32(header, kCentralSignature);
            put16(header, kVersion);
            put16(header, kVersion);
            put16(header, entry.flags);
            put16(header, entry.method);
            put16(header, kDosTime);
            put16(header, kDosDate);
            put32(header, entry.crc);
            put32(header, entry.size);
            put32(header, entry.size);
            // The cast loses nothing, because add() has already refused names longer than 65535
            // bytes.
            put16(header, static_cast<uint16_t>(entry.name.size()));
            put16(header, 0);  // extra
            put16(header, 0);  // comment
            put16(header, 0);  // disk
            put16(header, 0);  // internal attributes
            put32(header, 0);  // external attributes
            put32(header, checked32(entry.header_offset, "archive"));
            header += entry.name;
            put(header.data(), header.size());
        }
        // Taken before the end record is written, as the size covers the directory alone. One
        // entry "a.txt" with 10 bytes and no descriptor puts the directory at 45 with size 51,
        // from 46 fixed bytes plus the name.
        const uint64_t directory_size = position() - directory_offset;
        std::string end;
        put32(end, kEndSignature);
        put16(end, 0);
        put16(end, 0);
        // The count goes in twice, for this disk and for the whole archive, which are the same in
        // a single-file archive.
        put16(end, checked16(entries_.size(), "entry list"));
        put16(end, checked16(entries_.size(), "entry list"));
        put32(end, checked32(directory_size, "central directory"));
        put32(end, checked32(directory_offset, "archive"));
        put16(end, checked16(comment_.size(), "comment"));
        end += comment_;
        put(end.data(), end.size());
    }
    file_.close();
    if (!file_) {
        throw std::runtime_error("zip writer: cannot write " + path_);
    }
}

void ZipWriter::write_index() const {
    std::vector<file_system_pc::storages::ZipStorageFileData> files;
    for (const WrittenEntry& entry : entries_) {
        // Folders and empty files have no data to point at, so both are skipped.
        if (entry.size != 0) {
            files.emplace_back(engine_name(entry.name), entry.data_offset, entry.size);
        }
    }
    write_index_file(path_ + ".cache", files);
}

} // namespace zip_writer
} // namespace kx
