#pragma once

#include "kx/sound_system_dx8_pc/BaseLoader.h"

#include <memory>

struct OggVorbis_File;

namespace kx {
namespace sound_system_dx8_pc {

// Ogg Vorbis files decoded to 16-bit signed little-endian samples. Every call into
// the decoder holds the process-wide decoding lock.
class OggFileLoader : public BaseLoader {
public:
    explicit OggFileLoader(std::shared_ptr<std::istream> stream);
    ~OggFileLoader() override;

    // Raises "unknown sound stream format" when the decoder refuses the stream.
    void open() override;
    void close() override;
    // Skips gaps in the data; a stream that only keeps failing ends the read.
    uint32_t read(uint8_t* destination, uint32_t bytes) override;
    void read_extra_format(std::vector<uint8_t>& destination) override;
    void rewind() override;

private:
    std::shared_ptr<OggVorbis_File> decoder_;
    bool opened_ = false;
};

} // namespace sound_system_dx8_pc
} // namespace kx
