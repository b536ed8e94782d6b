#pragma once

#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

namespace kx {
namespace sound_system_dx8_pc {

// Turns a sound file's stream into PCM samples.
class BaseLoader {
public:
    explicit BaseLoader(std::shared_ptr<std::istream> stream);
    virtual ~BaseLoader();

    BaseLoader(const BaseLoader&) = delete;
    BaseLoader& operator=(const BaseLoader&) = delete;

    // Reads the header from the stream's current position; the stream is left at the first sample.
    virtual void open() = 0;
    virtual void close() = 0;
    // Answers the number of bytes placed at destination.
    virtual uint32_t read(uint8_t* destination, uint32_t bytes) = 0;
    virtual void read_extra_format(std::vector<uint8_t>& destination) = 0;
    // Back to the first sample.
    virtual void rewind() = 0;

    uint32_t data_bytes() const { return data_bytes_; }
    uint32_t extra_format_bytes() const { return extra_format_bytes_; }
    const platform::sound::WaveFormat& format() const { return format_; }
    float length() const { return length_; }

protected:
    std::shared_ptr<std::istream> stream_;
    uint32_t data_bytes_ = 0;
    uint32_t extra_format_bytes_ = 0;
    platform::sound::WaveFormat format_;
    float length_ = 0.0f;
};

} // namespace sound_system_dx8_pc
} // namespace kx
