/*
 * Measures what a stream still holds and reads blocks of a stated length against such a budget.
 */
#include "kx/base_game/bounded_reads.h"

#include <algorithm>
#include <limits>

namespace kx {
namespace base_game {

uint64_t bytes_left(std::istream& stream) {
    constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();
    if (!stream) return kUnknown;
    const std::streamoff here = stream.tellg();
    if (here < 0) {
        stream.clear();
        return kUnknown;
    }
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    // Seeking to the end may have set error flags, and a seek on a failed stream does nothing, so
    // they are cleared before going back.
    stream.clear();
    stream.seekg(here, std::ios::beg);
    if (end < here) return kUnknown;
    return static_cast<uint64_t>(end - here);
}

namespace {

// Grows the buffer by at most 1 MiB before each read: a count of 2.5 MiB takes steps of 1, 1 and
// 0.5. A failure leaves the buffer empty, without the part already read.
template <typename Buffer>
bool read_growing(resource_manager::BinaryReader& reader, uint64_t count, uint64_t budget, Buffer& out) {
    out.clear();
    if (count > budget) return false;
    constexpr uint64_t kChunk = uint64_t(1) << 20;
    while (out.size() < count) {
        const size_t start = out.size();
        const size_t step = static_cast<size_t>(std::min<uint64_t>(kChunk, count - start));
        out.resize(start + step);
        if (!reader.read_bytes(&out[start], step)) {
            out.clear();
            return false;
        }
    }
    return true;
}

} // namespace

bool read_exact(resource_manager::BinaryReader& reader, uint64_t count, uint64_t budget, std::string& out) {
    return read_growing(reader, count, budget, out);
}

bool read_exact(resource_manager::BinaryReader& reader, uint64_t count, uint64_t budget, std::vector<uint8_t>& out) {
    return read_growing(reader, count, budget, out);
}

} // namespace base_game
} // namespace kx
