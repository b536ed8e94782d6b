#pragma once

#include "kx/sound_system_dx8_pc/BaseBuffer.h"

#include <array>

namespace kx {
namespace sound_system_dx8_pc {

// Decodes three quarters of a second at a time into three blocks used in turn.
class StreamedBuffer : public BaseBuffer {
public:
    static constexpr int32_t kChunkCount = 4;

    explicit StreamedBuffer(std::shared_ptr<std::istream> stream);

    // Raises "unknown sound stream format" for samples other than PCM.
    void load_data() override;
    void release_data() override;
    // Decodes the next block; once all data was read it changes nothing.
    void next_block() override;
    void rewind() override;
    uint8_t* data() override;
    void resize_data() override;

    uint32_t chunk_bytes() const { return chunk_bytes_; }
    int32_t chunk_count() const { return kChunkCount; }
    uint8_t current_block() const { return current_block_; }

private:
    uint32_t chunk_bytes_ = 0;
    std::array<std::vector<uint8_t>, 3> blocks_;
    uint8_t current_block_ = 0;
};

} // namespace sound_system_dx8_pc
} // namespace kx
