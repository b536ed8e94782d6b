/*
 * Reads DDS headers and works out the native format and the place of each mip level in the file.
 * parse_dds checks the header, asks the given DdsFormats pair for the format and its bits per
 * pixel, then walks the levels with dds_level_size. One pair serves Direct3D 9 and a narrower one
 * Direct3D 8. Throughout, 0 means a format that is not taken: the lookups return it, its size is 0
 * as well, and parse_dds refuses the file on that.
 */
#include "kx/graphics_dx/dds_format.h"

namespace kx {
namespace graphics_dx {

namespace {

// The first character lands in the lowest byte, matching how read32 reads the code from the file:
// 'D', 'X', 'T', '1' gives 0x31545844. Going through uint8_t keeps a negative char from filling
// the higher bytes.
constexpr uint32_t four_cc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

constexpr uint32_t kDxt1 = four_cc('D', 'X', 'T', '1');
constexpr uint32_t kDxt2 = four_cc('D', 'X', 'T', '2');
constexpr uint32_t kDxt3 = four_cc('D', 'X', 'T', '3');
constexpr uint32_t kDxt4 = four_cc('D', 'X', 'T', '4');
constexpr uint32_t kDxt5 = four_cc('D', 'X', 'T', '5');
constexpr uint32_t kYuy2 = four_cc('Y', 'U', 'Y', '2');
constexpr uint32_t kUyvy = four_cc('U', 'Y', 'V', 'Y');
constexpr uint32_t kRgbg = four_cc('R', 'G', 'B', 'G');
constexpr uint32_t kGrgb = four_cc('G', 'R', 'G', 'B');
// This code and the two after it appear only in the size tables; neither format lookup returns
// them for a file.
constexpr uint32_t kYv12 = four_cc('Y', 'V', '1', '2');
constexpr uint32_t kAi44 = four_cc('A', 'I', '4', '4');
constexpr uint32_t kIa44 = four_cc('I', 'A', '4', '4');

constexpr uint32_t kMagic = 0x20534444; // "DDS "
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
// The 4 bytes of the magic plus the 124 of the header; level 0 starts here.
constexpr size_t kDataOffset = 128;
constexpr uint32_t kDepthFlag = 0x800000;
constexpr uint32_t kMaxSide = 1u << 16;

// Bits of the pixel format flags, which decide whether the masks, the bit count or the code
// identify the format.
constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kLuminance = 0x20000;
constexpr uint32_t kAlpha = 0x2;
constexpr uint32_t kFourCc = 0x4;

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. The caller must have checked that 4 bytes are there.
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool is_block_compressed(uint32_t format) {
    return format == kDxt1 || format == kDxt2 || format == kDxt3 || format == kDxt4 || format == kDxt5;
}

// One accepted pixel layout and the native format number it stands for. No entry may use format 0,
// since match returns that for no match.
struct MaskEntry {
    uint32_t bit_count;
    uint32_t red, green, blue, alpha;
    uint32_t format;
};

const MaskEntry kRgbFormats[] = {
    {16, 0xF800, 0x07E0, 0x001F, 0, 23},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, 25},
    {16, 0x7C00, 0x03E0, 0x001F, 0, 24},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, 26},
    {16, 0x0F00, 0x00F0, 0x000F, 0, 30},
    {16, 0x00E0, 0x001C, 0x0003, 0xFF00, 29},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, 20},
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 21},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, 22},
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32},
    {32, 0xFF, 0xFF00, 0xFF0000, 0, 33},
    {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 35},
    {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 31},
    {32, 0xFFFF, 0xFFFF0000, 0, 0, 34},
    {32, 0xFFFFFFFF, 0, 0, 0, 114},
};

const MaskEntry kLuminanceFormats[] = {
    {8, 0x0F, 0, 0, 0xF0, 52},
    {8, 0xFF, 0, 0, 0, 50},
    {16, 0xFFFF, 0, 0, 0, 81},
    {16, 0xFF, 0, 0, 0xFF00, 51},
};

// The same kinds with the formats Direct3D 8 lacks left out.
const MaskEntry kRgbFormats8[] = {
    {16, 0xF800, 0x07E0, 0x001F, 0, 23},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, 25},
    {16, 0x7C00, 0x03E0, 0x001F, 0, 24},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, 26},
    {16, 0x0F00, 0x00F0, 0x000F, 0, 30},
    {16, 0x00E0, 0x001C, 0x0003, 0xFF00, 29},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, 20},
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 21},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, 22},
    {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 31},
    {32, 0xFFFF, 0xFFFF0000, 0, 0, 34},
};

const MaskEntry kLuminanceFormats8[] = {
    {8, 0x0F, 0, 0, 0xF0, 52},
    {8, 0xFF, 0, 0, 0, 50},
    {16, 0xFF, 0, 0, 0xFF00, 51},
};

// Every mask and the bit count must agree exactly. In kRgbFormats, 32 bits with masks 0xFF0000,
// 0xFF00 and 0xFF give 21 with alpha mask 0xFF000000, but 22 with alpha mask 0.
uint32_t match(const MaskEntry* begin, const MaskEntry* end, uint32_t bit_count, uint32_t r, uint32_t g, uint32_t b,
               uint32_t a) {
    for (const MaskEntry* e = begin; e != end; ++e) {
        if (e->bit_count == bit_count && e->red == r && e->green == g && e->blue == b && e->alpha == a) {
            return e->format;
        }
    }
    return 0;
}

} // namespace

// The first flag found, in the order below, settles the answer. A file with kRgb set whose masks
// match no entry yields 0, even if kFourCc is set too.
uint32_t dds_native_format(uint32_t flags, uint32_t code, uint32_t bit_count, uint32_t red_mask, uint32_t green_mask,
                           uint32_t blue_mask, uint32_t alpha_mask) {
    if (flags & kRgb) {
        return match(std::begin(kRgbFormats), std::end(kRgbFormats), bit_count, red_mask, green_mask, blue_mask,
                     alpha_mask);
    }
    if (flags & kLuminance) {
        return match(std::begin(kLuminanceFormats), std::end(kLuminanceFormats), bit_count, red_mask, green_mask,
                     blue_mask, alpha_mask);
    }
    if (flags & kAlpha) {
        return bit_count == 8 ? 28 : 0;
    }
    if (flags & kFourCc) {
        // Here the code field holds a native format number directly instead of four characters.
        // Each number let through has a size in dds_bits_per_pixel.
        if (code == 36 || (code >= 110 && code <= 117)) return code;
        switch (code) {
        case kDxt1:
        case kDxt2:
        case kDxt3:
        case kDxt4:
        case kDxt5:
        case kYuy2:
        case kUyvy:
        case kRgbg:
        case kGrgb:
            return code;
        default:
            return 0;
        }
    }
    return 0;
}

// Takes the flags in the same order as dds_native_format, but from the shorter tables, without
// numeric codes and without kRgbg and kGrgb.
uint32_t dds8_native_format(uint32_t flags, uint32_t code, uint32_t bit_count, uint32_t red_mask,
                            uint32_t green_mask, uint32_t blue_mask, uint32_t alpha_mask) {
    if (flags & kRgb) {
        return match(std::begin(kRgbFormats8), std::end(kRgbFormats8), bit_count, red_mask, green_mask, blue_mask,
                     alpha_mask);
    }
    if (flags & kLuminance) {
        return match(std::begin(kLuminanceFormats8), std::end(kLuminanceFormats8), bit_count, red_mask, green_mask,
                     blue_mask, alpha_mask);
    }
    if (flags & kAlpha) {
        return bit_count == 8 ? 28 : 0;
    }
    if (flags & kFourCc) {
        switch (code) {
        case kDxt1:
        case kDxt2:
        case kDxt3:
        case kDxt4:
        case kDxt5:
        case kYuy2:
        case kUyvy:
            return code;
        default:
            return 0;
        }
    }
    return 0;
}

// Acts as a filter before the shared table: format 32 has 32 bits there but gives 0 here, which
// makes parse_dds refuse it. A format added to the Direct3D 8 lookup needs an entry here as well.
uint32_t dds8_bits_per_pixel(uint32_t format) {
    // The Direct3D 8 sizes are the Direct3D 9 ones for the formats it has.
    switch (format) {
    case 21: case 22: case 31: case 34: case 62: case 63: case 64: case 67: case 71: case 75: case 77: case 79:
    case 102: case 20: case 23: case 24: case 25: case 26: case 29: case 30: case 51: case 60: case 61: case 70:
    case 73: case 80: case 101: case kYuy2: case kUyvy: case kYv12: case 27: case 28: case 40: case 41: case 50:
    case 52: case kDxt1: case kDxt2: case kDxt3: case kDxt4: case kDxt5: case kAi44: case kIa44:
        return dds_bits_per_pixel(format);
    default:
        return 0;
    }
}

// The two functions of a pair belong together: each format the first returns must have a nonzero
// size from the second, or files in it are refused.
const DdsFormats kDx9DdsFormats{dds_native_format, dds_bits_per_pixel};
const DdsFormats kDx8DdsFormats{dds8_native_format, dds8_bits_per_pixel};

// Block-compressed sizes are averages over a 4 x 4 block: 8 bytes for 16 pixels make 4 bits for
// kDxt1, and 16 bytes make 8 bits for the others. dds_level_size does not use these averages, but
// callers that count whole textures do.
uint32_t dds_bits_per_pixel(uint32_t format) {
    switch (format) {
    case 116:
        return 128;
    case 36:
    case 110:
    case 113:
    case 115:
        return 64;
    case 21:
    case 22:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 62:
    case 63:
    case 64:
    case 67:
    case 71:
    case 75:
    case 77:
    case 79:
    case 82:
    case 83:
    case 84:
    case 102:
    case 112:
    case 114:
        return 32;
    case 20:
        return 24;
    case 23:
    case 24:
    case 25:
    case 26:
    case 29:
    case 30:
    case 51:
    case 60:
    case 61:
    case 70:
    case 73:
    case 80:
    case 81:
    case 101:
    case 111:
    case 117:
    case kYuy2:
    case kUyvy:
    case kRgbg:
    case kGrgb:
        return 16;
    case kYv12:
        return 12;
    case 27:
    case 28:
    case 40:
    case 41:
    case 50:
    case 52:
    case 85:
    case kDxt2:
    case kDxt3:
    case kDxt4:
    case kDxt5:
    case kAi44:
    case kIa44:
        return 8;
    case kDxt1:
        return 4;
    case 118:
        return 1;
    default:
        return 0;
    }
}

// Gives the packed size of a level as the file stores it. For block-compressed formats a row is a
// row of blocks, so row_count is not the height in pixels.
void dds_level_size(uint32_t format, uint32_t bits_per_pixel, uint32_t width, uint32_t height, uint32_t& row_bytes,
                    uint32_t& row_count) {
    if (is_block_compressed(format)) {
        // Partial blocks take a whole block: 10 x 6 pixels are 3 by 2 blocks, so kDxt1 has 2 rows
        // of 24 bytes and kDxt5 has 2 rows of 48.
        const uint32_t blocks_across = (width + 3) / 4;
        const uint32_t blocks_down = (height + 3) / 4;
        row_bytes = blocks_across * (format == kDxt1 ? 8u : 16u);
        row_count = blocks_down;
        return;
    }
    // Rounds up to whole bytes: 5 pixels of 24 bits make 15 bytes, and 3 pixels of 1 bit make 1.
    row_bytes = static_cast<uint32_t>((static_cast<uint64_t>(width) * bits_per_pixel + 7) / 8);
    row_count = height;
}

// Fills image only on success, so a caller's image survives a refused file. The level offsets
// count from the start of bytes, header included.
bool parse_dds(const uint8_t* bytes, size_t size, const DdsFormats& formats, DdsImage& image) {
    // Every fixed header read below ends within these 128 bytes, so this one test covers them.
    if (size < kDataOffset) return false;
    if (read32(bytes) != kMagic || read32(bytes + 4) != kHeaderSize || read32(bytes + 76) != kPixelFormatSize) {
        return false;
    }
    const uint32_t flags = read32(bytes + 8);
    const uint32_t caps2 = read32(bytes + 112);
    // Cube maps and volumes announce themselves in these fields, and only plain 2-D textures are
    // taken.
    if (caps2 != 0 || (flags & kDepthFlag) != 0) return false;

    DdsImage result;
    result.height = read32(bytes + 12);
    result.width = read32(bytes + 16);
    uint32_t level_count = read32(bytes + 28);
    // A file without mipmaps may give a count of 0, but level 0 is still there.
    if (level_count == 0) level_count = 1;
    result.native_format = formats.native_format(read32(bytes + 80), read32(bytes + 84), read32(bytes + 88),
                                             read32(bytes + 92), read32(bytes + 96), read32(bytes + 100),
                                             read32(bytes + 104));
    result.bits_per_pixel = formats.bits_per_pixel(result.native_format);
    // More levels than halvings down to 1 x 1 cannot exist. A format of unknown
    // size gives levels of no bytes whatever their height says. No device has
    // textures wider than kMaxSide, and the level sizes are counted in 32 bits.
    if (result.width == 0 || result.height == 0 || result.width > kMaxSide || result.height > kMaxSide ||
        level_count > 32 || result.bits_per_pixel == 0) {
        return false;
    }

    // Levels follow one another without gaps. A 4 x 4 kDxt1 file with 3 levels has 8 bytes in
    // each, at offsets 128, 136 and 144, and so needs 152 bytes.
    size_t offset = kDataOffset;
    uint32_t w = result.width;
    uint32_t h = result.height;
    for (uint32_t i = 0; i < level_count; ++i) {
        DdsLevel level;
        level.width = w;
        level.height = h;
        level.offset = offset;
        dds_level_size(result.native_format, result.bits_per_pixel, w, h, level.row_bytes, level.row_count);
        const uint64_t level_bytes = static_cast<uint64_t>(level.row_bytes) * level.row_count;
        // offset never exceeds size: it starts at 128, which was checked, and grows only by what
        // this test has found to remain. The subtraction therefore cannot wrap.
        if (level_bytes > size - offset) return false;
        offset += static_cast<size_t>(level_bytes);
        result.levels.push_back(level);
        // Each side halves on its own and stops at 1, so 8 x 2 goes on to 4 x 1, 2 x 1 and 1 x 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    image = std::move(result);
    return true;
}

} // namespace graphics_dx
} // namespace kx
