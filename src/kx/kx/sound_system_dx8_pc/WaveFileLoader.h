#pragma once

#include "kx/sound_system_dx8_pc/BaseLoader.h"

namespace kx {
namespace sound_system_dx8_pc {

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
