#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {
namespace graphics_dx {

// The formats a device takes from DDS files: the native format of a file's
// pixel format (0 when unknown) and the bits per pixel of a native format (0
// for a format without a known size).
struct DdsFormats {
    uint32_t (*native_format)(uint32_t flags, uint32_t four_cc, uint32_t bit_count, uint32_t red_mask,
                              uint32_t green_mask, uint32_t blue_mask, uint32_t alpha_mask);
    uint32_t (*bits_per_pixel)(uint32_t native_format);
};

// The Direct3D 9 lists.
uint32_t dds_native_format(uint32_t flags, uint32_t four_cc, uint32_t bit_count, uint32_t red_mask,
                           uint32_t green_mask, uint32_t blue_mask, uint32_t alpha_mask);
uint32_t dds_bits_per_pixel(uint32_t native_format);
extern const DdsFormats kDx9DdsFormats;

// The shorter Direct3D 8 lists.
uint32_t dds8_native_format(uint32_t flags, uint32_t four_cc, uint32_t bit_count, uint32_t red_mask,
                            uint32_t green_mask, uint32_t blue_mask, uint32_t alpha_mask);
uint32_t dds8_bits_per_pixel(uint32_t native_format);
extern const DdsFormats kDx8DdsFormats;

struct DdsLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t row_bytes = 0;
    uint32_t row_count = 0;
    size_t offset = 0; // of the level's first byte in the file
};

struct DdsImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t native_format = 0;
    uint32_t bits_per_pixel = 0;
    std::vector<DdsLevel> levels;
};

// Bytes per row and number of rows of one level; block-compressed formats
// count rows of 4 x 4 blocks, a partial block at the edge taking a whole one.
void dds_level_size(uint32_t native_format, uint32_t bits_per_pixel, uint32_t width, uint32_t height,
                    uint32_t& row_bytes, uint32_t& row_count);

// Reads the header of a whole DDS file and lays its levels out. False for a
// file that is not a plain 2-D DDS texture, and for one whose pixel data is
// shorter than its levels need.
bool parse_dds(const uint8_t* bytes, size_t size, const DdsFormats& formats, DdsImage& image);

} // namespace graphics_dx
} // namespace kx
