/*
 * Builds PCM formats and filled sound buffers for the sound tests. Sample data is turned into
 * bytes, the device creates a buffer of just that size, and the bytes are copied in under a lock.
 * Failures are reported through the test framework.
 */
#pragma once

#include "platform/sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace sound_test {

using namespace platform::sound;

inline WaveFormat pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    WaveFormat f;
    f.format_tag = kFormatPcm;
    f.channels = channels;
    f.samples_per_second = rate;
    // Frame size and byte rate follow from the other fields: 16-bit stereo gives 2 * 16 / 8 = 4
    // bytes.
    f.block_align = static_cast<uint16_t>(channels * bits / 8);
    f.average_bytes_per_second = rate * f.block_align;
    f.bits_per_sample = bits;
    return f;
}

inline std::vector<uint8_t> bytes_of(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

inline void write(SoundBuffer& buffer, uint32_t offset, const std::vector<uint8_t>& data) {
    LockedRegion region;
    ASSERT_EQ(buffer.lock(offset, static_cast<uint32_t>(data.size()), region, 0), Result::Ok);
    std::memcpy(region.first, data.data(), region.first_bytes);
    // A lock that runs past the end comes back in two parts, and the second continues at the
    // buffer's start.
    if (region.second_bytes > 0) {
        std::memcpy(region.second, data.data() + region.first_bytes, region.second_bytes);
    }
    ASSERT_EQ(buffer.unlock(region), Result::Ok);
}

inline std::shared_ptr<SoundBuffer> make_buffer(SoundDevice& device, const WaveFormat& format,
                                                const std::vector<uint8_t>& data,
                                                uint32_t flags = kBufferCtrlVolume | kBufferCtrlPan) {
    BufferDescription description;
    description.flags = flags;
    description.buffer_bytes = static_cast<uint32_t>(data.size());
    description.format = &format;
    std::shared_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device.create_sound_buffer(description, buffer), Result::Ok);
    // After a failed creation the caller gets null, with the failure already recorded.
    if (buffer) {
        write(*buffer, 0, data);
    }
    return buffer;
}

} // namespace sound_test
