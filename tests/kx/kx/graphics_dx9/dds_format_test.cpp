/*
 * Tests the DDS reading functions on their own, without a device. The first tests cover the single
 * steps: choosing a native format from the header's pixel format, bits per pixel, and the size of
 * one level. The others hand whole files to parse_dds and check the levels it lists or that it
 * refuses the file. Most files come from the fixture, and two are read from the test data folder.
 */
#include "kx/graphics_dx/dds_format.h"

#include "dds_fixture.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace kx::graphics_dx;
using kx_test::DdsFixture;

TEST(DdsFormatTest, PixelFormatsMapToNativeFormats) {
    struct Case {
        // The fields follow the argument order of dds_native_format; an expected 0 means that no
        // native format fits.
        uint32_t flags, code, bits, r, g, b, a, expected;
    };
    // Flag 0x40 selects by bit count and colour masks, 0x20000 is luminance, 0x2 is alpha alone
    // and 0x4 uses the code. The masks must match exactly: two of the 16-bit rows differ in the
    // alpha mask alone and give 25 and 24. Without a flag, even good masks give 0.
    const Case cases[] = {
        {0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0, 23},
        {0x40, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 25},
        {0x40, 0, 16, 0x7C00, 0x03E0, 0x001F, 0, 24},
        {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 20},
        {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 21},
        {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 22},
        {0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32},
        {0x40, 0, 32, 0xFFFFFFFF, 0, 0, 0, 114},
        {0x40, 0, 32, 0x1, 0x2, 0x3, 0, 0},
        {0x20000, 0, 8, 0xFF, 0, 0, 0, 50},
        {0x20000, 0, 16, 0xFF, 0, 0, 0xFF00, 51},
        {0x2, 0, 8, 0, 0, 0, 0xFF, 28},
        {0x4, DdsFixture::kDxt1, 0, 0, 0, 0, 0, DdsFixture::kDxt1},
        {0x4, DdsFixture::kDxt5, 0, 0, 0, 0, 0, DdsFixture::kDxt5},
        {0x4, 113, 0, 0, 0, 0, 0, 113},
        {0x4, 118, 0, 0, 0, 0, 0, 0},
        // The first applicable flag decides: RGB wins over a four-character code.
        {0x44, DdsFixture::kDxt1, 32, 0xFF0000, 0xFF00, 0xFF, 0, 22},
        {0, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dds_native_format(c.flags, c.code, c.bits, c.r, c.g, c.b, c.a), c.expected)
            << std::hex << c.flags << " " << c.code << " " << c.r;
    }
}

TEST(DdsFormatTest, BitsPerPixelOfNativeFormats) {
    // DXT1 packs 16 pixels into 8 bytes, hence 4 bits per pixel, and DXT3 into 16 bytes, hence 8.
    // Unknown formats such as 999 give 0.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {116, 128}, {36, 64}, {21, 32}, {22, 32}, {20, 24}, {23, 16}, {51, 16}, {28, 8}, {50, 8},
        {DdsFixture::kDxt1, 4}, {DdsFixture::kDxt3, 8}, {118, 1}, {0, 0}, {999, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(dds_bits_per_pixel(c.first), c.second) << c.first;
}

TEST(DdsFormatTest, DxtLevelsOfAMipChain) {
    const std::vector<uint8_t> file = DdsFixture::dxt1(256, 256, 9).bytes();
    DdsImage image;
    ASSERT_TRUE(parse_dds(file.data(), file.size(), kDx9DdsFormats, image));
    EXPECT_EQ(image.native_format, DdsFixture::kDxt1);
    EXPECT_EQ(image.bits_per_pixel, 4u);
    // A row here is a row of blocks: 256 pixels are 64 blocks of 8 bytes, or 512. The last three
    // levels are 4, 2 and 1 pixels wide and still take one whole block.
    const uint32_t row_bytes[] = {512, 256, 128, 64, 32, 16, 8, 8, 8};
    const uint32_t row_counts[] = {64, 32, 16, 8, 4, 2, 1, 1, 1};
    ASSERT_EQ(image.levels.size(), 9u);
    // Pixel data starts after the signature and header, and the levels follow without gaps. The
    // second one starts at 128 + 512 * 64 = 32896.
    size_t offset = 128;
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(image.levels[i].row_bytes, row_bytes[i]) << i;
        EXPECT_EQ(image.levels[i].row_count, row_counts[i]) << i;
        EXPECT_EQ(image.levels[i].offset, offset) << i;
        offset += size_t{row_bytes[i]} * row_counts[i];
    }
}

TEST(DdsFormatTest, PartialBlocksAtTheEdgesTakeWholeBlocks) {
    struct Case {
        uint32_t format, width, height, row_bytes, row_count;
    };
    // DXT5 at 5 x 9 needs 2 blocks of 16 bytes per row and 3 rows. A width of 0 gives 0 bytes but
    // still one row. Uncompressed rows are not padded: 5 pixels of 3 bytes stay 15.
    const Case cases[] = {
        {DdsFixture::kDxt1, 6, 6, 16, 2},  {DdsFixture::kDxt1, 3, 1, 8, 1},  {DdsFixture::kDxt5, 5, 9, 32, 3},
        {DdsFixture::kDxt1, 0, 4, 0, 1},   {21, 3, 2, 12, 2},                {20, 5, 1, 15, 1},
    };
    for (const Case& c : cases) {
        uint32_t row_bytes = 0;
        uint32_t row_count = 0;
        dds_level_size(c.format, dds_bits_per_pixel(c.format), c.width, c.height, row_bytes, row_count);
        EXPECT_EQ(row_bytes, c.row_bytes) << c.width << "x" << c.height;
        EXPECT_EQ(row_count, c.row_count) << c.width << "x" << c.height;
    }
}

TEST(DdsFormatTest, ZeroMipCountIsOneLevel) {
    const std::vector<uint8_t> file = DdsFixture::a8r8g8b8(64, 32, 0).bytes();
    DdsImage image;
    ASSERT_TRUE(parse_dds(file.data(), file.size(), kDx9DdsFormats, image));
    EXPECT_EQ(image.native_format, 21u);
    ASSERT_EQ(image.levels.size(), 1u);
    // 64 pixels of 4 bytes each.
    EXPECT_EQ(image.levels[0].row_bytes, 256u);
    EXPECT_EQ(image.levels[0].row_count, 32u);
}

TEST(DdsFormatTest, FilesThatAreNotPlainTexturesAreRefused) {
    struct Case {
        const char* what;
        DdsFixture fixture;
    };
    // Each fixture starts from a file that would be accepted and spoils one property, so a refusal
    // points to that property.
    DdsFixture cube = DdsFixture::a8r8g8b8(4, 4, 1);
    cube.caps2 = 0x200;
    DdsFixture volume = DdsFixture::a8r8g8b8(4, 4, 1);
    volume.caps2 = 0x200000;
    DdsFixture depth = DdsFixture::a8r8g8b8(4, 4, 1);
    // Added to the existing flags, so the rest of the header stays valid.
    depth.flags |= 0x800000;
    DdsFixture magic = DdsFixture::a8r8g8b8(4, 4, 1);
    // Lowers the first byte by one, so the file starts with "CDS ".
    magic.magic = 0x20534443;
    DdsFixture header = DdsFixture::a8r8g8b8(4, 4, 1);
    header.header_size = 120;
    DdsFixture pixel_format = DdsFixture::a8r8g8b8(4, 4, 1);
    pixel_format.pixel_format_size = 24;
    DdsFixture truncated = DdsFixture::dxt1(16, 16, 3);
    // The header calls for 168 bytes of data and the file holds 167; a single missing byte must be
    // enough.
    truncated.data_bytes_removed = 1;
    DdsFixture empty = DdsFixture::a8r8g8b8(0, 4, 1);
    const Case cases[] = {{"cube map", cube},   {"volume", volume},         {"depth", depth},
                          {"magic", magic},     {"header size", header},    {"pixel format size", pixel_format},
                          {"truncated", truncated}, {"no width", empty}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = c.fixture.bytes();
        DdsImage image;
        EXPECT_FALSE(parse_dds(file.data(), file.size(), kDx9DdsFormats, image)) << c.what;
    }
    // The signature is right, but no header follows, so the length has to be checked before the
    // header is read.
    const uint8_t short_file[] = {'D', 'D', 'S', ' '};
    DdsImage image;
    EXPECT_FALSE(parse_dds(short_file, sizeof short_file, kDx9DdsFormats, image));
}

TEST(DdsFormatTest, FilesFoundByFuzzingAreRefused) {
    // An unknown four-character code and a height of 2^31 + 8: every level
    // "fits" in no bytes, and copying its rows would take for ever. A DXT
    // height near 2^32 wrapped the count of block rows to 0.
    const char* const files[] = {"unknown_format_tall.dds", "dxt_height_wraps.dds"};
    for (const char* name : files) {
        std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/graphics_dx9/data/" + name, std::ios::binary);
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that could not be opened gives an empty vector, which would be refused as well
        // and let the test pass without testing anything.
        ASSERT_FALSE(file.empty()) << name;
        DdsImage image;
        EXPECT_FALSE(parse_dds(file.data(), file.size(), kDx9DdsFormats, image)) << name;
    }
}

} // namespace
