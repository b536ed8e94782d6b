/*
 * Describes the memory layout of Direct3D 9-style texture formats and converts their texels to
 * 32-bit colours with alpha in the top byte, then red, green and blue. The size functions tell a
 * caller how many bytes a row takes and how many rows there are, both counted in 4x4 blocks for
 * the DXT formats. Uncompressed texels go one at a time through decode_texel, while DXT data goes
 * a block at a time through decode_block, so is_block_compressed decides which path applies. No
 * state is kept between calls.
 */
#include "platform/soft_raster/Format.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace soft_raster {

namespace {

uint32_t load16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

// The copy through memcpy lets p have any alignment, which a cast to a uint32_t pointer would not.
uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Repeating the top bits in the freed low bits makes the range reach both ends: 31 gives 248 | 7 =
// 255, whereas a plain shift would stop at 248.
uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// Clamps to 0..1 before the cast, because converting an out-of-range float to an integer is
// undefined. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
uint32_t unit_to_byte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

float half_to_float(uint32_t h) {
    const uint32_t sign = (h >> 15) & 1;
    const uint32_t exponent = (h >> 10) & 31;
    const uint32_t mantissa = h & 1023;
    float value;
    if (exponent == 0) {
        // Zero and subnormal halves have no implicit leading bit, so the value is just mantissa *
        // 2^-24.
        value = std::ldexp(static_cast<float>(mantissa), -24);
    } else if (exponent == 31) {
        value = mantissa ? NAN : INFINITY;
    } else {
        // OR-ing in 1024 restores the implicit leading bit, and 25 is the bias of 15 plus the 10
        // mantissa bits. For 0x3C00 the exponent is 15, giving 1024 * 2^-10 = 1.0.
        value = std::ldexp(static_cast<float>(mantissa | 1024), static_cast<int>(exponent) - 25);
    }
    return sign ? -value : value;
}

uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The four colours of a colour block; `four_colour` forces the opaque mode
// that DXT2 to DXT5 always use.
void colour_palette(const uint8_t* block, bool four_colour, uint32_t palette[4]) {
    const uint32_t c0 = load16(block);
    const uint32_t c1 = load16(block + 2);
    const uint32_t r0 = expand5(c0 >> 11), g0 = expand6((c0 >> 5) & 63), b0 = expand5(c0 & 31);
    const uint32_t r1 = expand5(c1 >> 11), g1 = expand6((c1 >> 5) & 63), b1 = expand5(c1 & 31);
    palette[0] = pack(255, r0, g0, b0);
    palette[1] = pack(255, r1, g1, b1);
    // The order of the two raw 16-bit endpoints selects the mode, so they must be compared before
    // expansion. With red 0xF800 first and black second, the blends have red 170 and 85; swapped,
    // entry 2 has red 127 and entry 3 is transparent.
    if (four_colour || c0 > c1) {
        palette[2] = pack(255, (2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
        palette[3] = pack(255, (r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
    } else {
        palette[2] = pack(255, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
        palette[3] = 0;  // transparent black
    }
}

void decode_colour_block(const uint8_t* block, bool four_colour, uint32_t out[16]) {
    uint32_t palette[4];
    colour_palette(block, four_colour, palette);
    const uint32_t indices = load32(block + 4);
    // Each texel takes two bits, with texel 0 in the lowest pair and four texels to a row.
    for (int i = 0; i < 16; ++i) out[i] = palette[(indices >> (2 * i)) & 3];
}

} // namespace

// A size of 0 marks an unsupported format, so adding a format to bits_per_pixel also makes it
// supported.
bool is_supported(Format format) { return bits_per_pixel(format) != 0; }

bool is_render_target_format(Format format) { return format == Format::A8R8G8B8 || format == Format::X8R8G8B8; }

bool is_block_compressed(Format format) {
    switch (format) {
    case Format::DXT1:
    case Format::DXT2:
    case Format::DXT3:
    case Format::DXT4:
    case Format::DXT5:
        return true;
    default:
        return false;
    }
}

uint32_t bits_per_pixel(Format format) {
    switch (format) {
    case Format::A32B32G32R32F:
        return 128;
    case Format::A16B16G16R16:
    case Format::Q16W16V16U16:
    case Format::A16B16G16R16F:
    case Format::G32R32F:
        return 64;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A2B10G10R10:
    case Format::A8B8G8R8:
    case Format::X8B8G8R8:
    case Format::G16R16:
    case Format::A2R10G10B10:
    case Format::G16R16F:
    case Format::R32F:
        return 32;
    case Format::R8G8B8:
        return 24;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8R3G3B2:
    case Format::X4R4G4B4:
    case Format::A8L8:
    case Format::L16:
    case Format::R16F:
    case Format::CxV8U8:
    case Format::YUY2:
    case Format::UYVY:
    case Format::RGBG:
    case Format::GRGB:
        return 16;
    case Format::A8:
    case Format::L8:
    case Format::A4L4:
    case Format::DXT2:
    case Format::DXT3:
    case Format::DXT4:
    case Format::DXT5:
        return 8;
    case Format::DXT1:
        return 4;
    default:
        return 0;
    }
}

uint32_t row_bytes(Format format, uint32_t width) {
    // Partial blocks still occupy a whole block: a width of 5 needs two, which is 16 bytes for
    // DXT1 and 32 for the others.
    if (is_block_compressed(format)) return ((width + 3) / 4) * (format == Format::DXT1 ? 8 : 16);
    return (width * bits_per_pixel(format) + 7) / 8;
}

// Counts rows of blocks for compressed formats, so a height of 5 gives 2. It pairs with row_bytes,
// which measures one such row.
uint32_t row_count(Format format, uint32_t height) {
    return is_block_compressed(format) ? (height + 3) / 4 : height;
}

uint32_t decode_texel(Format format, const uint8_t* t) {
    switch (format) {
    case Format::A8R8G8B8:
        return load32(t);
    case Format::X8R8G8B8:
        return load32(t) | 0xFF000000u;
    case Format::R8G8B8:
        return pack(255, t[2], t[1], t[0]);
    case Format::R5G6B5: {
        const uint32_t v = load16(t);
        return pack(255, expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31));
    }
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
        const uint32_t v = load16(t);
        // The X variant ignores its top bit and is always opaque; the A variant has only fully
        // opaque or fully transparent.
        const uint32_t a = (format == Format::X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
        return pack(a, expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
    }
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: {
        const uint32_t v = load16(t);
        // Multiplying by 17 copies the nibble into both halves of the byte, so 8 becomes 136 and
        // 15 becomes 255.
        const uint32_t a = format == Format::X4R4G4B4 ? 255 : ((v >> 12) & 15) * 17;
        return pack(a, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    }
    case Format::A8R3G3B2: {
        const uint32_t v = load16(t);
        const uint32_t r = (v >> 5) & 7, g = (v >> 2) & 7, b = v & 3;
        return pack(v >> 8, r * 255 / 7, g * 255 / 7, b * 85);
    }
    case Format::A8B8G8R8:
    case Format::X8B8G8R8: {
        const uint32_t a = format == Format::X8B8G8R8 ? 255 : t[3];
        return pack(a, t[0], t[1], t[2]);
    }
    case Format::A2R10G10B10:
    case Format::A2B10G10R10: {
        const uint32_t v = load32(t);
        // Keeps the top 8 bits of each 10-bit channel. The two formats differ only in whether red
        // or blue is the high field.
        const uint32_t high = (v >> 22) & 255, middle = (v >> 12) & 255, low = (v >> 2) & 255;
        const uint32_t a = (v >> 30) * 85;
        return format == Format::A2R10G10B10 ? pack(a, high, middle, low) : pack(a, low, middle, high);
    }
    case Format::G16R16: {
        const uint32_t v = load32(t);
        return pack(255, (v >> 8) & 255, v >> 24, 255);
    }
    case Format::A16B16G16R16:
        // Channels are little-endian 16-bit values, so the odd bytes are their high halves.
        return pack(t[7], t[1], t[3], t[5]);
    case Format::A4L4:
        return pack((t[0] >> 4) * 17, (t[0] & 15) * 17, (t[0] & 15) * 17, (t[0] & 15) * 17);
    case Format::L16:
        return pack(255, t[1], t[1], t[1]);
    case Format::A8:
        return static_cast<uint32_t>(t[0]) << 24;
    case Format::L8:
        return pack(255, t[0], t[0], t[0]);
    case Format::A8L8:
        return pack(t[1], t[0], t[0], t[0]);
    case Format::R32F: {
        float f;
        std::memcpy(&f, t, 4);
        return pack(255, unit_to_byte(f), 255, 255);
    }
    case Format::G16R16F: {
        const uint32_t v = load32(t);
        return pack(255, unit_to_byte(half_to_float(v & 0xFFFF)), unit_to_byte(half_to_float(v >> 16)), 255);
    }
    default:
        // Formats that have a size but no case above, block-compressed ones included, yield opaque
        // black; unsupported ones yield 0.
        return is_supported(format) ? 0xFF000000u : 0;
    }
}

// Reads 8 bytes for DXT1 and 16 for the other DXT formats, and always fills all 16 entries of out.
void decode_block(Format format, const uint8_t* block, uint32_t out[16]) {
    switch (format) {
    case Format::DXT1:
        decode_colour_block(block, false, out);
        return;
    case Format::DXT2:
    case Format::DXT3: {
        // Colour is the second half of the block and must be decoded first, since it overwrites
        // whole texels; the loop then replaces only the alpha byte.
        decode_colour_block(block + 8, true, out);
        for (int i = 0; i < 16; ++i) {
            // Two texels share a byte, low nibble first: texel 5 uses the high nibble of block[2].
            const uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
            out[i] = (out[i] & 0x00FFFFFFu) | ((a * 17) << 24);
        }
        return;
    }
    case Format::DXT4:
    case Format::DXT5: {
        decode_colour_block(block + 8, true, out);
        const uint32_t a0 = block[0], a1 = block[1];
        uint32_t alpha[8];
        alpha[0] = a0;
        alpha[1] = a1;
        // Endpoint order picks six blends or four blends plus fixed 0 and 255. Endpoints 200 and
        // 60 give alpha[2] = (6 * 200 + 60) / 7 = 180; reversed, it is (4 * 60 + 200) / 5 = 88.
        if (a0 > a1) {
            for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
            for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            alpha[6] = 0;
            alpha[7] = 255;
        }
        uint64_t bits = 0;
        // Gathers the sixteen 3-bit indices, 48 bits in all, because some straddle byte
        // boundaries. The 64-bit cast is needed for shifts of up to 40.
        for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i) {
            const uint32_t a = alpha[(bits >> (3 * i)) & 7];
            out[i] = (out[i] & 0x00FFFFFFu) | (a << 24);
        }
        return;
    }
    default:
        for (int i = 0; i < 16; ++i) out[i] = 0;
        return;
    }
}

} // namespace soft_raster
} // namespace platform
