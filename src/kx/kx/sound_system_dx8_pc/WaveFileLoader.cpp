/*
 * Finds the format and the sample data in a RIFF WAVE stream, then hands the samples out in
 * sequence. open() has to run first: it walks the chunks, fills format_ and records where the data
 * starts and how long it is. read() and rewind() depend on those values and on position_, which
 * counts the data bytes already handed out. The chunk walk is a free function so that format
 * detection can use the same one.
 */
#include "kx/sound_system_dx8_pc/WaveFileLoader.h"

#include "kx/Exception.h"

#include <algorithm>
#include <cstring>

namespace kx {
namespace sound_system_dx8_pc {

namespace {

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// A short read still puts some bytes in the destination, so only the count tells a whole header
// from a cut-off one.
bool read_exactly(std::istream& stream, uint8_t* destination, size_t bytes) {
    stream.read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(bytes));
    return static_cast<size_t>(stream.gcount()) == bytes;
}

[[noreturn]] void unknown_format(int line) { throw make_unreachable(__FILE__, line, "unknown sound stream format"); }

} // namespace

WaveFileLoader::WaveFileLoader(std::shared_ptr<std::istream> stream) : BaseLoader(std::move(stream)) {}

bool walk_wave_chunks(std::istream& stream, const WaveChunkVisitor& visit) {
    uint8_t header[12];
    if (!read_exactly(stream, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return false;
    }
    uint8_t chunk[8];
    while (read_exactly(stream, chunk, sizeof chunk)) {
        const uint32_t size = u32(chunk + 4);
        // Taken before the visitor runs, so the visitor may read part of the chunk without
        // upsetting the jump to the next. With start 20 and size 5 the next header is at 26.
        const std::streamoff start = stream.tellg();
        if (start < 0 || !visit(reinterpret_cast<const char*>(chunk), size)) {
            break;
        }
        // Chunks are padded to an even length.
        stream.seekg(start + std::streamoff(size) + (size & 1), std::ios::beg);
        if (!stream) {
            break;
        }
    }
    return true;
}

void WaveFileLoader::open() {
    std::istream& stream = *stream_;
    bool have_format = false;
    bool have_data = false;
    std::streamoff data_start = 0;
    uint32_t data_size = 0;
    const bool riff = walk_wave_chunks(stream, [&](const char* id, uint32_t size) {
        if (std::memcmp(id, "fmt ", 4) == 0 && !have_format) {
            uint8_t fields[16];
            // A longer chunk is accepted; the walk seeks past whatever follows these 16 bytes.
            if (size < sizeof fields || !read_exactly(stream, fields, sizeof fields)) {
                unknown_format(__LINE__);
            }
            format_.format_tag = u16(fields);
            format_.channels = u16(fields + 2);
            format_.samples_per_second = u32(fields + 4);
            format_.average_bytes_per_second = u32(fields + 8);
            format_.block_align = u16(fields + 12);
            format_.bits_per_sample = u16(fields + 14);
            format_.extra_size = 0;
            have_format = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !have_data) {
            data_start = stream.tellg();
            data_size = size;
            have_data = true;
        }
        // Ends the walk once both are found, in either order; later duplicates are ignored.
        return !(have_format && have_data);
    });
    if (!riff) {
        unknown_format(__LINE__);
    }
    if (!have_format || !have_data || format_.average_bytes_per_second == 0 || format_.channels == 0 ||
        format_.block_align == 0 || data_start < 0) {
        unknown_format(__LINE__);
    }
    // The walk may have run into the end of the stream, and seekg does nothing while the fail bit
    // is set.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    if (end < data_start || std::streamoff(data_size) > end - data_start) {
        unknown_format(__LINE__);
    }
    stream.seekg(data_start, std::ios::beg);
    data_start_ = data_start;
    data_bytes_ = data_size;
    position_ = 0;
    length_ = static_cast<float>(data_bytes_) / static_cast<float>(format_.average_bytes_per_second);
}

void WaveFileLoader::close() {}

uint32_t WaveFileLoader::read(uint8_t* destination, uint32_t bytes) {
    // position_ never passes data_bytes_, so the difference cannot wrap; at the end of the data it
    // is 0.
    const uint32_t wanted = std::min(bytes, data_bytes_ - position_);
    stream_->clear();
    stream_->read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(wanted));
    const auto got = static_cast<uint32_t>(std::max<std::streamsize>(stream_->gcount(), 0));
    // A stream that gives less than its data holds reads as silence rather than stale bytes.
    std::memset(destination + got, format_.bits_per_sample == 8 ? 128 : 0, wanted - got);
    // Advances by the padded count, not by what the stream gave, so a caller that reads until
    // data_bytes_ still reaches the end.
    position_ += wanted;
    return wanted;
}

void WaveFileLoader::read_extra_format(std::vector<uint8_t>&) {}

void WaveFileLoader::rewind() {
    stream_->clear();
    stream_->seekg(data_start_, std::ios::beg);
    position_ = 0;
}

} // namespace sound_system_dx8_pc
} // namespace kx
