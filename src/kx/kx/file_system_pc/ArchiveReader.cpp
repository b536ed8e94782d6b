/*
 * Serves byte ranges of an archive from one cached block, refilled from the requested position
 * when a range does not lie wholly inside it. Each fill seeks first, so it does not depend on
 * where another reader left the shared stream.
 */
#include "kx/file_system_pc/ArchiveReader.h"

#include <algorithm>

namespace kx {
namespace file_system_pc {
namespace zip {

ArchiveReader::ArchiveReader(std::istream& archive, uint64_t length, size_t block_size)
    : archive_(archive), length_(length), block_size_(block_size) {}

const unsigned char* ArchiveReader::bytes(uint64_t pos, size_t n, size_t read_ahead) {
    // Testing pos first keeps the subtraction from wrapping, and comparing n with the remainder
    // avoids a sum that could overflow.
    if (pos > length_ || n > length_ - pos) {
        return nullptr;
    }
    if (!holds(pos, n)) {
        // The largest of the three sizes, cut at the archive's end: n 30 with a block of 4096 and
        // 1000 bytes left reads 1000.
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(std::max({n, block_size_, read_ahead}), length_ - pos));
        if (block_.size() < want) {
            block_.resize(want);
        }
        // A read that met the end leaves fail set, which would make the seek fail too.
        archive_.clear();
        std::streamsize got = 0;
        if (archive_.seekg(static_cast<std::streamoff>(pos))) {
            archive_.read(block_.data(), static_cast<std::streamsize>(want));
            got = std::max<std::streamsize>(archive_.gcount(), 0);
        }
        block_start_ = pos;
        block_length_ = static_cast<size_t>(got);
        if (block_length_ < n) {
            // The file is shorter than it measured: it changed under us.
            length_ = pos + block_length_;
            return nullptr;
        }
    }
    return reinterpret_cast<const unsigned char*>(block_.data()) + (pos - block_start_);
}

uint64_t archive_length(std::istream& archive) {
    archive.clear();
    if (!archive.seekg(0, std::ios::end)) {
        return 0;
    }
    const std::streamoff length = archive.tellg();
    return length < 0 ? 0 : static_cast<uint64_t>(length);
}

} // namespace zip
} // namespace file_system_pc
} // namespace kx
