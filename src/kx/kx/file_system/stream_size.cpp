/*
 * Measures a stream by seeking to its end, reading the position there and seeking back. Input
 * streams use the get position and output streams the put position, hence the two versions.
 */
#include "kx/file_system/stream_size.h"

#include <istream>
#include <ostream>

namespace kx {
namespace file_system {

namespace {

// A tell that fails (-1) would otherwise pass for a length of 4 GiB.
uint32_t low_bits(std::streamoff length) { return length < 0 ? 0 : static_cast<uint32_t>(length); }

template <typename Stream>
uint32_t input_size(Stream& stream) {
    if (stream.fail()) {
        return 0;
    }
    // The answer is the whole length, not what is left to read: at position 40 of 100 bytes it is
    // 100, and the stream returns to 40.
    const auto here = stream.tellg();
    stream.seekg(0, std::ios::end);
    const auto length = stream.tellg();
    stream.seekg(here, std::ios::beg);
    return low_bits(length);
}

} // namespace

uint32_t stream_size(std::istream& stream) { return input_size(stream); }

uint32_t stream_size(std::wistream& stream) { return input_size(stream); }

uint32_t stream_size(std::ostream& stream) {
    if (stream.fail()) {
        return 0;
    }
    const auto here = stream.tellp();
    stream.seekp(0, std::ios::end);
    const auto length = stream.tellp();
    stream.seekp(here, std::ios::beg);
    return low_bits(length);
}

} // namespace file_system
} // namespace kx
