#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace kx {
namespace file_system_pc {
namespace zip {

// Random access to the bytes of an archive while it is mounted, through a
// cache of one block; two readers on one stream keep two places apart
// (the central directory and the local headers) without re-reading.
class ArchiveReader {
public:
    ArchiveReader(std::istream& archive, uint64_t length, size_t block_size);

    // n bytes at pos, valid until the next call; null when the archive
    // holds fewer. A miss reads at least read_ahead bytes from pos.
    const unsigned char* bytes(uint64_t pos, size_t n, size_t read_ahead = 0);
    // Whether bytes(pos, n) would be served without reading.
    bool holds(uint64_t pos, size_t n) const {
        return pos >= block_start_ && pos + n <= block_start_ + block_length_;
    }

    uint64_t length() const { return length_; }

private:
    std::istream& archive_;
    uint64_t length_;
    size_t block_size_;
    std::vector<char> block_;
    uint64_t block_start_ = 0;
    size_t block_length_ = 0;
};

// The length of an archive stream; 0 when it cannot be measured.
uint64_t archive_length(std::istream& archive);

inline uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t read_u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace zip
} // namespace file_system_pc
} // namespace kx
