#pragma once

#include "kx/sound_system_dx8_pc/BaseLoader.h"

#include <functional>
#include <istream>

namespace kx {
namespace sound_system_dx8_pc {

// Sees one chunk (its four-byte id and its size) with the stream at the
// chunk's data; answers whether the walk goes on.
using WaveChunkVisitor = std::function<bool(const char* id, uint32_t size)>;

// Walks the chunks of a RIFF WAVE stream from its current position, which is
// the file's start; false when the stream is not RIFF WAVE.
bool walk_wave_chunks(std::istream& stream, const WaveChunkVisitor& visit);

// RIFF WAVE files: the "fmt " and "data" chunks are looked up wherever they lie.
class WaveFileLoader : public BaseLoader {
public:
    explicit WaveFileLoader(std::shared_ptr<std::istream> stream);

    // Raises "unknown sound stream format" for a file without both chunks, with a zero
    // byte rate, channel count or frame size, or whose data runs past the stream's end.
    void open() override;
    void close() override;
    // Never reads past the data chunk.
    uint32_t read(uint8_t* destination, uint32_t bytes) override;
    void read_extra_format(std::vector<uint8_t>& destination) override;
    void rewind() override;

    std::streamoff data_start() const { return data_start_; }

private:
    std::streamoff data_start_ = 0;
    uint32_t position_ = 0;
};

} // namespace sound_system_dx8_pc
} // namespace kx
