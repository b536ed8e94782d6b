#pragma once

#include <cstdint>

namespace platform {
namespace soft_raster {

constexpr uint32_t make_fourcc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Pixel formats, numbered as the native display interface numbers them so that
// a device layer can pass its format codes straight through. Memory layouts
// are little-endian words: A8R8G8B8 is the 32-bit word 0xAARRGGBB, so its bytes
// in memory are blue, green, red, alpha.
enum class Format : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2B10G10R10 = 31,
    A8B8G8R8 = 32,
    X8B8G8R8 = 33,
    G16R16 = 34,
    A2R10G10B10 = 35,
    A16B16G16R16 = 36,
    L8 = 50,
    A8L8 = 51,
    A4L4 = 52,
    L16 = 81,
    // Kept as stored and drawn as opaque black (signed, floating-point and
    // video formats are not sampled).
    Q16W16V16U16 = 110,
    R16F = 111,
    G16R16F = 112,
    A16B16G16R16F = 113,
    R32F = 114,
    G32R32F = 115,
    A32B32G32R32F = 116,
    CxV8U8 = 117,
    YUY2 = make_fourcc('Y', 'U', 'Y', '2'),
    UYVY = make_fourcc('U', 'Y', 'V', 'Y'),
    RGBG = make_fourcc('R', 'G', 'B', 'G'),
    GRGB = make_fourcc('G', 'R', 'G', 'B'),
    DXT1 = make_fourcc('D', 'X', 'T', '1'),
    DXT2 = make_fourcc('D', 'X', 'T', '2'),
    DXT3 = make_fourcc('D', 'X', 'T', '3'),
    DXT4 = make_fourcc('D', 'X', 'T', '4'),
    DXT5 = make_fourcc('D', 'X', 'T', '5'),
};

// True for the formats a surface can be made of (and so sampled from).
// Everything else is refused: no storage is made for it.
bool is_supported(Format format);

// True for the formats that can be drawn into (32-bit colour).
bool is_render_target_format(Format format);

// Four-by-four block formats.
bool is_block_compressed(Format format);

// Bits per pixel of a supported format (4 for DXT1, 8 for DXT2 to DXT5); 0 otherwise.
uint32_t bits_per_pixel(Format format);

// Bytes in one storage row of a level of the given width (a row of 4 x 4
// blocks for the block formats), and the number of such rows for a height.
uint32_t row_bytes(Format format, uint32_t width);
uint32_t row_count(Format format, uint32_t height);

// Decodes one texel of a supported, uncompressed format at `texel` into
// 0xAARRGGBB, with the defaults of missing channels (alpha 255; luminance
// formats replicate luminance; A8 has black colour; R32F, G16R16F and G16R16
// fill missing colour channels with 255; wider channels keep their top 8
// bits). Formats kept but not sampled give opaque black. Block formats are
// decoded by decode_block.
uint32_t decode_texel(Format format, const uint8_t* texel);

// Decodes one 4 x 4 block of a block format into 16 words 0xAARRGGBB, row by
// row. DXT2 and DXT4 hold premultiplied colour; it is decoded as stored.
void decode_block(Format format, const uint8_t* block, uint32_t out[16]);

} // namespace soft_raster
} // namespace platform
