#pragma once

#include "kx/sound_system_dx8_pc/BaseLoader.h"
#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

namespace kx {
namespace sound_system_dx8_pc {

// A sound's decoded samples: all at once in memory, or block by block while it plays.
class BaseBuffer {
public:
    explicit BaseBuffer(std::shared_ptr<std::istream> stream);
    virtual ~BaseBuffer();

    BaseBuffer(const BaseBuffer&) = delete;
    BaseBuffer& operator=(const BaseBuffer&) = delete;

    virtual void load_data() = 0;
    virtual void release_data() = 0;
    virtual void next_block() = 0;
    virtual void rewind() = 0;
    // First byte of the current block.
    virtual uint8_t* data() = 0;
    virtual void resize_data() = 0;

    // Picks the loader from the stream's first bytes, opens it and loads the data.
    // Raises "unknown sound stream format" for a stream that is neither Ogg Vorbis nor WAVE.
    void prepare();
    // Starts the data over: reads up to bytes from its beginning into the current block,
    // which then holds exactly what was read.
    void restart_block(uint32_t bytes);

    const std::shared_ptr<std::istream>& stream() const { return stream_; }
    const std::shared_ptr<BaseLoader>& loader() const { return loader_; }
    uint32_t data_bytes() const { return data_bytes_; }
    uint32_t extra_format_bytes() const { return extra_format_bytes_; }
    uint32_t block_bytes() const { return block_bytes_; }
    uint32_t read_bytes() const { return read_bytes_; }
    std::streamoff data_start() const { return data_start_; }
    const platform::sound::WaveFormat& format() const { return format_; }
    const std::vector<uint8_t>& extra_format() const { return extra_format_; }
    // Seconds of sound, as the loader counted them.
    float length() const { return loader_ ? loader_->length() : 0.0f; }

protected:
    std::shared_ptr<std::istream> stream_;
    std::shared_ptr<BaseLoader> loader_;
    uint32_t data_bytes_ = 0;
    uint32_t extra_format_bytes_ = 0;
    uint32_t block_bytes_ = 0;
    uint32_t read_bytes_ = 0;
    std::streamoff data_start_ = 0;
    platform::sound::WaveFormat format_;
    std::vector<uint8_t> extra_format_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
