#include "kx/file_system_pc/ZipStorage.h"

#include "kx/file_system/disk_path.h"
#include "kx/file_system_pc/ArchiveReader.h"
#include "kx/file_system_pc/ZipException.h"
#include "kx/file_system_pc/ZipInputStream.h"
#include "kx/file_system_pc/ZipStorageFileList.h"

#include <boost/archive/xml_iarchive.hpp>

#include <algorithm>
#include <exception>
#include <iterator>
#include <sstream>
#include <typeinfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {
namespace file_system_pc {
namespace storages {

using zip::ArchiveReader;
using zip::read_u16;
using zip::read_u32;
using zip::ZipException;

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kMarkerSignature = 0x08074B50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
constexpr uint16_t kDataDescriptorFlag = 0x0008;

constexpr size_t kMaxCommentLength = 0xFFFF;
constexpr size_t kCentralBlock = 1 << 16;
constexpr size_t kLocalSpan = 1 << 16;

const char* const kCentralError = "read_central_directory_file_header_real error!!!";
const char* const kMethodError = "Zip: Compress method unsuported!";
const char* const kNameError = "Zip: File name not found!";
const char* const kSignatureError = "Zip: Signature not supported!";
const char* const kTruncatedError = "Zip: Archive ends inside a record!";
const char* const kDataError = "Zip: Entry data lies beyond the end of the archive!";
const char* const kSizeError = "Zip: Stored entry sizes disagree!";
const char* const kDescriptorError = "Zip: Data descriptor does not match the entry!";

// Each stored byte becomes one UTF-16 unit, widened as a signed char is.
std::wstring widen_name(const unsigned char* bytes, size_t n) {
    std::wstring name(n, L'\0');
    for (size_t i = 0; i < n; ++i) {
        name[i] = static_cast<wchar_t>(bytes[i] < 0x80 ? bytes[i] : 0xFF00u | bytes[i]);
    }
    return name;
}

const unsigned char* need(ArchiveReader& reader, uint64_t pos, size_t n, const char* error,
                          size_t read_ahead = 0) {
    const unsigned char* p = reader.bytes(pos, n, read_ahead);
    if (!p) {
        throw ZipException(error);
    }
    return p;
}

bool data_fits(const ArchiveReader& reader, uint64_t offset, uint64_t size) {
    return offset <= reader.length() && size <= reader.length() - offset;
}

void check_data(const ArchiveReader& reader, uint64_t offset, uint64_t size) {
    if (!data_fits(reader, offset, size)) {
        throw ZipException(kDataError);
    }
}

// The scan met the end of the archive inside a record or an entry's data.
struct ArchiveCut {
    const char* cause;
};

const unsigned char* need_whole(ArchiveReader& reader, uint64_t pos, size_t n) {
    const unsigned char* p = reader.bytes(pos, n);
    if (!p) {
        throw ArchiveCut{kTruncatedError};
    }
    return p;
}

// Entries found through the central directory; their sizes come from it,
// since a local header written with a data descriptor carries zeros.
void read_central_directory(std::istream& archive, uint64_t length, const unsigned char* end_record,
                            std::vector<ZipStorageFileData>& entries) {
    struct Kept {
        std::wstring name;
        uint64_t local_offset;
        uint32_t size;
    };
    std::vector<Kept> kept;
    const uint16_t total = read_u16(end_record + 10);
    uint64_t pos = read_u32(end_record + 16);
    ArchiveReader central(archive, length, kCentralBlock);
    for (uint16_t i = 0; i < total; ++i) {
        const unsigned char* header = need(central, pos, kCentralHeaderSize, kCentralError);
        if (read_u32(header) != kCentralSignature) {
            throw ZipException(kCentralError);
        }
        const uint16_t method = read_u16(header + 10);
        const uint32_t compressed_size = read_u32(header + 20);
        const uint32_t size = read_u32(header + 24);
        const uint16_t name_length = read_u16(header + 28);
        const uint16_t extra_length = read_u16(header + 30);
        const uint16_t comment_length = read_u16(header + 32);
        const uint32_t local_offset = read_u32(header + 42);
        const uint64_t next = pos + kCentralHeaderSize + name_length + extra_length + comment_length;
        if (compressed_size != 0) {
            if (method != 0) {
                throw ZipException(kMethodError);
            }
            if (compressed_size != size) {
                throw ZipException(kSizeError);
            }
            const unsigned char* name = need(central, pos + kCentralHeaderSize, name_length, kCentralError);
            kept.push_back({widen_name(name, name_length), local_offset, size});
        }
        pos = next;
    }

    // Local headers usually follow one another closely: one read serves all
    // those within a span instead of a seek and a read for each.
    ArchiveReader local(archive, length, 0);
    entries.reserve(entries.size() + kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const uint64_t at = kept[i].local_offset;
        size_t read_ahead = 0;
        if (!local.holds(at, kLocalHeaderSize)) {
            uint64_t span_end = at + kLocalHeaderSize;
            for (size_t j = i + 1; j < kept.size(); ++j) {
                const uint64_t later = kept[j].local_offset;
                if (later < at || later + kLocalHeaderSize - at > kLocalSpan) {
                    break;
                }
                span_end = later + kLocalHeaderSize;
            }
            read_ahead = static_cast<size_t>(span_end - at);
        }
        const unsigned char* local_header = need(local, at, kLocalHeaderSize, kCentralError, read_ahead);
        if (read_u32(local_header) != kLocalSignature) {
            throw ZipException(kCentralError);
        }
        const uint64_t offset = at + kLocalHeaderSize + read_u16(local_header + 26) + read_u16(local_header + 28);
        check_data(local, offset, kept[i].size);
        entries.emplace_back(std::move(kept[i].name), offset, kept[i].size);
    }
}

void scan_from(ArchiveReader& reader, uint64_t pos, std::vector<ZipStorageFileData>& entries) {
    const uint64_t length = reader.length();
    while (pos < length) {
        const uint32_t signature = read_u32(need_whole(reader, pos, 4));
        if (signature == kLocalSignature) {
            const unsigned char* header = need_whole(reader, pos, kLocalHeaderSize);
            const uint16_t flags = read_u16(header + 6);
            const uint16_t method = read_u16(header + 8);
            uint32_t size = read_u32(header + 22);
            const uint16_t name_length = read_u16(header + 26);
            const uint16_t extra_length = read_u16(header + 28);
            if (method != 0) {
                throw ZipException(kMethodError);
            }
            if (name_length == 0) {
                throw ZipException(kNameError);
            }
            std::wstring name =
                widen_name(need_whole(reader, pos + kLocalHeaderSize, name_length), name_length);
            const uint64_t offset = pos + kLocalHeaderSize + name_length + extra_length;
            if (!data_fits(reader, offset, size)) {
                throw ArchiveCut{kDataError};
            }
            pos = offset + size;
            if (flags & kDataDescriptorFlag) {
                // The descriptor may start with its own signature. Stored data has
                // no end mark, so a descriptor whose size differs from the
                // header's means the data was not where the header said.
                const unsigned char* d = need_whole(reader, pos, 12);
                uint32_t described = read_u32(d + 8);
                uint64_t descriptor_length = 12;
                if (read_u32(d) == kMarkerSignature) {
                    const unsigned char* signed_d = reader.bytes(pos, 16);
                    if (signed_d && read_u32(signed_d + 8) == read_u32(signed_d + 12)) {
                        described = read_u32(signed_d + 12);
                        descriptor_length = 16;
                    }
                }
                if (described != size) {
                    throw ZipException(kDescriptorError);
                }
                pos += descriptor_length;
            }
            if (size != 0) {
                entries.emplace_back(std::move(name), offset, size);
            }
        } else if (signature == kCentralSignature) {
            const unsigned char* header = need_whole(reader, pos, kCentralHeaderSize);
            pos += kCentralHeaderSize + read_u16(header + 28) + read_u16(header + 30) + read_u16(header + 32);
        } else if (signature == kEndSignature) {
            const unsigned char* record = need_whole(reader, pos, kEndRecordSize);
            pos += kEndRecordSize + read_u16(record + 20);
        } else if (signature == kMarkerSignature) {
            const unsigned char* record = need_whole(reader, pos, 8);
            pos += 8 + uint64_t(read_u32(record + 4));
        } else {
            throw ZipException(kSignatureError);
        }
        if (pos > length) {
            throw ArchiveCut{kTruncatedError};
        }
    }
}

// The end record sits before the archive comment, which ends the archive;
// the search goes backwards so that the last record whose comment length
// reaches exactly to the end wins.
const unsigned char* find_end_record(ArchiveReader& tail) {
    const uint64_t length = tail.length();
    if (length < kEndRecordSize) {
        return nullptr;
    }
    const size_t span = static_cast<size_t>(std::min<uint64_t>(length, kEndRecordSize + kMaxCommentLength));
    const uint64_t start = length - span;
    const unsigned char* bytes = tail.bytes(start, span);
    if (!bytes) {
        return nullptr;
    }
    for (size_t at = span - kEndRecordSize + 1; at-- > 0;) {
        const unsigned char* record = bytes + at;
        if (read_u32(record) == kEndSignature && at + kEndRecordSize + read_u16(record + 20) == span) {
            return record;
        }
    }
    return nullptr;
}

// Entries found by walking the records from the start of the archive. An
// archive cut short (an interrupted copy) keeps the entries wholly before the
// cut; the cause is returned, null when the archive is whole.
const char* scan_records(std::istream& archive, uint64_t length, std::vector<ZipStorageFileData>& entries) {
    ArchiveReader reader(archive, length, kCentralBlock);
    try {
        scan_from(reader, 0, entries);
    } catch (const ArchiveCut& cut) {
        return cut.cause;
    }
    return nullptr;
}

const char* const kIndexClosingTag = "</boost_serialization>";

// Whether the rest of an index is its closing tag, with nothing but white
// space around it.
bool ends_with_closing_tag(std::istream& rest) {
    const std::string tail{std::istreambuf_iterator<char>(rest), std::istreambuf_iterator<char>()};
    const char* const space = " \t\r\n";
    const size_t start = tail.find_first_not_of(space);
    const size_t length = std::char_traits<char>::length(kIndexClosingTag);
    return start != std::string::npos && tail.compare(start, length, kIndexClosingTag) == 0 &&
           tail.find_first_not_of(space, start + length) == std::string::npos;
}

} // namespace

ZipStorage::ZipStorage(std::shared_ptr<PCFileSystem> disk, std::wstring archive_path)
    : disk_(std::move(disk)), archive_path_(std::move(archive_path)),
      native_path_(file_system::disk_path(archive_path_)) {}

void ZipStorage::for_each_file(const FileCallback& callback) const {
    for (const ZipStorageFileData& entry : entries_) {
        callback(&entry);
    }
}

std::shared_ptr<std::istream> ZipStorage::open_input_stream(const BaseStorageFileData* entry) const {
    const auto* data = dynamic_cast<const ZipStorageFileData*>(entry);
    if (!data) {
        return nullptr;
    }
    // The disk's own files are read by position through a handle of the
    // stream's own, with no stream buffer between; another kind of disk (a
    // test's) through the streams it makes.
    const PCFileSystem& disk = *disk_;
    if (typeid(disk) == typeid(PCFileSystem)) {
        const int file = ::open(native_path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            return nullptr;
        }
        struct stat st {};
        if (::fstat(file, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(file);
            return nullptr;
        }
        return std::make_shared<zip::ZipInputStream>(std::make_shared<zip::ZipBuffer>(file, data->offset, data->size));
    }
    auto archive = disk_->open_input_stream(archive_path_);
    if (!archive) {
        return nullptr;
    }
    auto buffer = std::make_shared<zip::ZipBuffer>(std::move(archive), data->offset, data->size);
    return std::make_shared<zip::ZipInputStream>(std::move(buffer));
}

std::shared_ptr<std::ostream> ZipStorage::open_output_stream(const BaseStorageFileData*) const { return nullptr; }

bool ZipStorage::load_index() {
    // Boost reads the document's closing tag in the archive's destructor, where
    // a damaged one ends the program: the tag is checked here, and the archive
    // is then given a well-formed copy to read instead of the file's. (It must
    // outlive the stream that ends up reading from it.)
    std::stringbuf closing_tag(kIndexClosingTag);
    auto index = disk_->open_input_stream(archive_path_ + L".cache");
    if (!index) {
        return false;
    }
    auto archive = disk_->open_input_stream(archive_path_);
    if (!archive) {
        return false;
    }
    const uint64_t length = zip::archive_length(*archive);
    ZipStorageFileList list;
    bool complete = false;
    try {
        // Boost's check of end-tag names reads past its own copy of a name when
        // the file's tag is longer; a mismatched tag still cannot place a record
        // outside the archive (checked below).
        boost::archive::xml_iarchive reader(*index, boost::archive::no_xml_tag_checking);
        reader >> boost::serialization::make_nvp("m_files", list);
        complete = ends_with_closing_tag(*index);
        index->rdbuf(&closing_tag);
    } catch (const std::exception&) {
        return false;
    }
    if (!complete) {
        return false;
    }
    // A record that points outside the archive belongs to another archive
    // (or to none): the whole index is not to be trusted.
    for (const ZipStorageFileData& file : list.files) {
        if (file.offset > length || file.size > length - file.offset) {
            return false;
        }
    }
    entries_ = std::move(list.files);
    return true;
}

void ZipStorage::scan() {
    entries_.clear();
    auto archive = disk_->open_input_stream(archive_path_);
    if (!archive) {
        throw ZipException("Zip: Archive cannot be opened!");
    }
    const uint64_t length = zip::archive_length(*archive);
    ArchiveReader tail(*archive, length, 0);
    if (const unsigned char* end_record = find_end_record(tail)) {
        read_central_directory(*archive, length, end_record, entries_);
        return;
    }
    const char* cut = scan_records(*archive, length, entries_);
    if (cut) {
        if (entries_.empty()) {
            throw ZipException(cut);
        }
        cut_cause_ = cut;
    }
}

} // namespace storages
} // namespace file_system_pc
} // namespace kx
