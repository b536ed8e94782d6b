/*
 * Checks how stored bytes become ARGB values, for single texels and for compressed 4 x 4 blocks,
 * and how surfaces and textures lay out, refuse and lock their storage. The expected values are
 * worked out by hand from the bit layouts, with no picture files or rasterizer involved.
 */
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace soft_raster_test;

TEST(Formats, TexelsDecodeToArgbWithTheDefaultsOfMissingChannels) {
    struct Case {
        Format format;
        std::vector<uint8_t> bytes;
        uint32_t argb;
    };
    // Bytes are in memory order, lowest first. For A4R4G4B4 the bytes A2 F1 form 0xF1A2, and each
    // 4-bit channel is doubled into a byte: FF 11 AA 22. A missing alpha reads as 255. Missing
    // colours read as 255 in the float and 16-bit red-green formats, but as 0 in A8. Floats are
    // clamped, so green -1 gives 0.
    const Case cases[] = {
        {Format::A8R8G8B8, {0x56, 0x34, 0x12, 0x80}, 0x80123456},
        {Format::X8R8G8B8, {0x56, 0x34, 0x12, 0x00}, 0xFF123456},
        {Format::R8G8B8, {0x10, 0x20, 0x30}, 0xFF302010},
        {Format::R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
        {Format::R5G6B5, {0xE0, 0x07}, 0xFF00FF00},
        {Format::R5G6B5, {0x1F, 0x00}, 0xFF0000FF},
        {Format::X1R5G5B5, {0x00, 0x7C}, 0xFFFF0000},
        {Format::A1R5G5B5, {0x00, 0x7C}, 0x00FF0000},
        {Format::A1R5G5B5, {0x1F, 0x80}, 0xFF0000FF},
        {Format::A4R4G4B4, {0xA2, 0xF1}, 0xFF11AA22},
        {Format::A8, {0x80}, 0x80000000},
        {Format::L8, {0x40}, 0xFF404040},
        {Format::A8L8, {0x40, 0x80}, 0x80404040},
        {Format::R32F, {0x00, 0x00, 0x00, 0x3F}, 0xFF80FFFF},   // 0.5
        {Format::G16R16F, {0x00, 0x3C, 0x00, 0xBC}, 0xFFFF00FF}, // red 1, green -1
        {Format::X4R4G4B4, {0xA2, 0x01}, 0xFF11AA22},
        {Format::A8R3G3B2, {0xE3, 0x40}, 0x40FF00FF},
        {Format::A8B8G8R8, {0x12, 0x34, 0x56, 0x80}, 0x80123456},
        {Format::X8B8G8R8, {0x12, 0x34, 0x56, 0x00}, 0xFF123456},
        {Format::A2R10G10B10, {0x00, 0x00, 0xF0, 0x7F}, 0x55FF0000},
        {Format::A2B10G10R10, {0xFF, 0x03, 0x00, 0xC0}, 0xFFFF0000},
        {Format::G16R16, {0x00, 0x12, 0x00, 0x34}, 0xFF1234FF},
        {Format::A16B16G16R16, {0, 0x11, 0, 0x22, 0, 0x33, 0, 0x44}, 0x44112233},
        {Format::A4L4, {0x8F}, 0x88FFFFFF},
        {Format::L16, {0x00, 0x40}, 0xFF404040},
        // Kept, not sampled: opaque black.
        {Format::R16F, {0x00, 0x3C}, 0xFF000000},
        {Format::A32B32G32R32F, std::vector<uint8_t>(16, 0x3F), 0xFF000000},
        {Format::YUY2, {0x80, 0x80, 0x80, 0x80}, 0xFF000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_texel(c.format, c.bytes.data()), c.argb) << static_cast<int>(c.format);
}

TEST(Formats, CompressedBlocksDecode) {
    // Colours red (0xF800) and blue (0x001F); indices pick 0, 1, 2, 3 along the first row.
    const uint8_t colour_four[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    // 0xE4 is 11 10 01 00 in binary and is read from the low bits up, so the first four texels get
    // indices 0, 1, 2 and 3.
    const uint8_t colour_three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};  // c0 <= c1
    uint32_t out[16];
    decode_block(Format::DXT1, colour_four, out);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[1], 0xFF0000FFu);
    // The first colour is the larger number here, so index 2 is two thirds red and one third blue:
    // 170 and 85, or AA and 55.
    EXPECT_EQ(out[2], 0xFFAA0055u);
    EXPECT_EQ(out[3], 0xFF5500AAu);
    EXPECT_EQ(out[4], 0xFFFF0000u);
    decode_block(Format::DXT1, colour_three, out);
    // With the smaller colour first, index 2 is the halfway mix, 255 / 2 rounded down to 7F.
    EXPECT_EQ(out[2], 0xFF7F007Fu);
    EXPECT_EQ(out[3], 0x00000000u);  // transparent black

    // Alpha has four bits per texel, low half first: 0F F0 gives 15, 0, 0, 15 for the first row.
    // The remaining zero bytes make the other rows clear.
    uint8_t dxt3[16] = {0x0F, 0xF0};
    std::memcpy(dxt3 + 8, colour_three, 8);  // the colour block always has four colours here
    decode_block(Format::DXT3, dxt3, out);
    EXPECT_EQ(out[0], 0xFF0000FFu);
    EXPECT_EQ(out[1], 0x00FF0000u);
    EXPECT_EQ(out[3], 0xFFAA0055u);
    EXPECT_EQ(out[2] >> 24, 0u);
    EXPECT_EQ(out[4] >> 24, 0u);

    // Alpha 255 and 0, eight steps; indices 0, 1, 2, 7 in the first four texels.
    uint8_t dxt5[16] = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    std::memcpy(dxt5 + 8, colour_four, 8);
    decode_block(Format::DXT5, dxt5, out);
    EXPECT_EQ(out[0] >> 24, 255u);
    EXPECT_EQ(out[1] >> 24, 0u);
    // Index 2 is six sevenths of 255, 218.57 rounded down. Index 7 is one seventh, 36.43 rounded
    // down.
    EXPECT_EQ(out[2] >> 24, 218u);
    EXPECT_EQ(out[3] >> 24, 36u);  // index 7 is the last step towards alpha 0
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFF0000u);
}

TEST(Formats, UnsupportedFormatsAndSizesGetNoStorage) {
    EXPECT_FALSE(Surface::create(4, 4, static_cast<Format>(118)));  // one bit per pixel
    EXPECT_FALSE(Surface::create(4, 4, static_cast<Format>(make_fourcc('Y', 'V', '1', '2'))));
    EXPECT_FALSE(Surface::create(0, 4, Format::A8R8G8B8));
    EXPECT_FALSE(Surface::create(16385, 4, Format::A8R8G8B8));
    EXPECT_FALSE(Texture::create(4, 4, 1, Format::Unknown));
    EXPECT_FALSE(Texture::create(4, 4, 1, Format::DXT1, true));
    // A level count of 0 asks for the full chain. Width 256 needs nine levels to reach 1, and the
    // height stays at 1 once it gets there.
    auto chain = Texture::create(256, 64, 0, Format::DXT1);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->level_count(), 9u);
    EXPECT_EQ(chain->level(8)->width(), 1u);
    EXPECT_EQ(chain->level(8)->height(), 1u);
    // DXT1 takes 8 bytes per 4 x 4 block, so 64 blocks make a row of 512 bytes, and 64 pixels of
    // height make 16 such rows.
    EXPECT_EQ(chain->level(0)->pitch(), 512u);
    EXPECT_EQ(chain->level(0)->byte_size(), 512u * 16);
    EXPECT_FALSE(chain->level(9));
}

TEST(Surfaces, LocksAreExclusiveInsideAndMarkWrites) {
    auto s = Surface::create(8, 8, Format::A8R8G8B8);
    // The right edge is exclusive, so 9 lies one past the surface. The refused lock leaves nothing
    // to unlock, as the next one succeeds.
    const Rect outside{4, 4, 9, 8};
    EXPECT_FALSE(s->lock(&outside, false).bits);
    const uint64_t start = s->version();
    const Rect inner{2, 3, 4, 5};
    LockedRect locked = s->lock(&inner, true);
    ASSERT_TRUE(locked.bits);
    // Row 3 at 32 bytes a row, plus 2 pixels of 4 bytes.
    EXPECT_EQ(locked.bits, s->bits() + 3 * 32 + 8);
    EXPECT_FALSE(s->lock(nullptr, false).bits);
    s->unlock();
    EXPECT_EQ(s->version(), start);  // read-only
    ASSERT_TRUE(s->lock(nullptr, false).bits);
    s->unlock();
    EXPECT_GT(s->version(), start);

    auto blocks = Surface::create(8, 8, Format::DXT5);
    const Rect off_block{2, 0, 8, 8}, on_block{4, 4, 8, 8};
    // A compressed surface can be locked only from a block corner, and left = 2 is inside a block.
    EXPECT_FALSE(blocks->lock(&off_block, false).bits);
    locked = blocks->lock(&on_block, false);
    // One row of two 16-byte blocks down and one block across.
    EXPECT_EQ(locked.bits, blocks->bits() + 32 + 16);
}
