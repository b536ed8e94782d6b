/*
 * Builds small DDS files in memory for tests of the reader. A factory function fills in a
 * consistent header and works out how much pixel data belongs to it; a test may then change single
 * fields to make the file invalid or unusual. The bytes function turns the fields into the file as
 * they stand, without checking them.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kx_test {

constexpr uint32_t four_cc(char a, char b, char c, char d) {
    // The first character lands in the lowest byte, so DXT1 becomes 0x31545844. Going through
    // uint8_t keeps a negative char from setting the higher bits.
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Writes DDS files for the tests: a header with the fields the reader looks
// at, then pixel data whose bytes count up so that copies can be checked.
struct DdsFixture {
    static constexpr uint32_t kDxt1 = four_cc('D', 'X', 'T', '1');
    static constexpr uint32_t kDxt3 = four_cc('D', 'X', 'T', '3');
    static constexpr uint32_t kDxt5 = four_cc('D', 'X', 'T', '5');

    // The characters "DDS " packed in the same order, lowest byte first.
    uint32_t magic = 0x20534444;
    uint32_t header_size = 124;
    uint32_t flags = 0x1007;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t mip_count = 0;
    uint32_t pixel_format_size = 32;
    uint32_t pixel_flags = 0;
    uint32_t code = 0;
    uint32_t bit_count = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    uint32_t caps2 = 0;
    // Bytes of pixel data the file holds.
    size_t data_bytes = 0;
    // Cuts bytes off the end while the header stays as it is. It must not exceed data_bytes, since
    // the subtraction is unsigned.
    size_t data_bytes_removed = 0;

    static DdsFixture dxt1(uint32_t width, uint32_t height, uint32_t levels) {
        DdsFixture f;
        f.width = width;
        f.height = height;
        f.mip_count = levels;
        f.pixel_flags = 0x4;
        f.code = kDxt1;
        // A count of 0 still gets the data of one level, while the header keeps the 0.
        for (uint32_t i = 0; i < (levels ? levels : 1); ++i) {
            // Sizes round up to blocks of 4 x 4 pixels with 8 bytes each. For 16 x 16 and 3 levels
            // this adds 128 + 32 + 8 = 168 bytes.
            f.data_bytes += size_t((width + 3) / 4) * ((height + 3) / 4) * 8;
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        return f;
    }

    static DdsFixture a8r8g8b8(uint32_t width, uint32_t height, uint32_t levels) {
        DdsFixture f;
        f.width = width;
        f.height = height;
        f.mip_count = levels;
        f.pixel_flags = 0x41;
        f.bit_count = 32;
        f.masks[0] = 0xFF0000;
        f.masks[1] = 0xFF00;
        f.masks[2] = 0xFF;
        f.masks[3] = 0xFF000000;
        for (uint32_t i = 0; i < (levels ? levels : 1); ++i) {
            f.data_bytes += size_t(width) * height * 4;
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        return f;
    }

    std::vector<uint8_t> bytes() const {
        // 4 bytes of signature plus the 124-byte header; fields that are not put below stay zero.
        std::vector<uint8_t> out(128, 0);
        auto put = [&](size_t offset, uint32_t value) { std::memcpy(out.data() + offset, &value, 4); };
        put(0, magic);
        put(4, header_size);
        put(8, flags);
        put(12, height);
        put(16, width);
        put(28, mip_count);
        put(76, pixel_format_size);
        put(80, pixel_flags);
        put(84, code);
        put(88, bit_count);
        for (int i = 0; i < 4; ++i) put(92 + 4 * i, masks[i]);
        put(108, 0x1000);
        put(112, caps2);
        const size_t n = data_bytes - data_bytes_removed;
        // Steps of 7 give 1, 8, 15 and so on, wrapping at 256: byte 37 is 260 - 256 = 4. A value
        // returns only after 256 bytes, so data copied from a wrong offset shows.
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(i * 7 + 1));
        return out;
    }
};

} // namespace kx_test
