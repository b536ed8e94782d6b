#pragma once

#include "kx/sound_system_dx8_pc/BaseBuffer.h"

namespace kx {
namespace sound_system_dx8_pc {

// The whole sound decoded at load time.
class MemoryBuffer : public BaseBuffer {
public:
    explicit MemoryBuffer(std::shared_ptr<std::istream> stream);

    // The list grows with what is decoded, so a header that promises more than the
    // file holds costs no more memory than the samples that are really there.
    void load_data() override;
    void release_data() override;
    void next_block() override;
    void rewind() override;
    uint8_t* data() override;
    void resize_data() override;

private:
    std::vector<uint8_t> data_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
