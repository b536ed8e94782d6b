/*
 * Checks the binary mask format and the sampling of SelectionMask, then its cached loading by
 * name. mask_file builds bytes by hand, read_mask loads them and written saves a mask again, so
 * the format tests compare both directions with bytes that SelectionMask did not produce itself.
 * The sampling tests cover coordinates outside the mask and masks with no pixels. The fixture at
 * the end puts in-memory files behind the process-wide resource manager for get_selection_mask.
 */
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/SelectionMaskResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include "support/ContextFixture.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <sstream>

using kx::base_game::SelectionMask;
using namespace kx_test;
namespace rm = kx::resource_manager;

namespace {

// One byte for full, then width and height as little-endian 16-bit values, so the header is 5
// bytes. Nothing ties the bitmap's length to the sides, which lets the tests build files that are
// too short.
std::string mask_file(uint8_t full, uint16_t width, uint16_t height, const std::string& bitmap) {
    std::string out;
    put_u8(out, full);
    put_u16(out, width);
    put_u16(out, height);
    return out + bitmap;
}

// Returns the mask even when the load was refused; callers have to look at readable().
std::shared_ptr<SelectionMask> read_mask(const std::string& bytes) {
    auto mask = std::make_shared<SelectionMask>();
    std::istringstream in(bytes);
    mask->load(in);
    return mask;
}

std::string written(SelectionMask& mask) {
    std::ostringstream out;
    mask.save(out);
    return out.str();
}

TEST(SelectionMaskFormat, BitmapSizeAndBitOrder) {
    struct Case {
        uint16_t width, height;
        size_t bytes;
    };
    // The expected size is width * height / 8 + 1 with the division rounded down: 15 pixels give 2
    // bytes, 7 give 1, and 8 give 2 although one byte would hold them.
    for (const Case& c : {Case{5, 3, 2}, Case{8, 1, 2}, Case{7, 1, 1}, Case{0, 9, 1}, Case{16, 16, 33}}) {
        SelectionMask mask;
        mask.reset(c.width, c.height);
        EXPECT_EQ(mask.bitmap().size(), c.bytes) << c.width << " x " << c.height;
        EXPECT_EQ(written(mask).size(), 5 + c.bytes);
    }
    // 65535 * 65535 is 4294836225, too large for a signed 32-bit int; divided by 8 and rounded
    // down it is 536854528, plus 1.
    EXPECT_EQ(SelectionMask::bitmap_bytes(65535, 65535), 536854529u);

    // Pixel (4, 2) of a 5 x 3 mask is bit 14: bit 6 of byte 1; rows are not padded.
    SelectionMask mask;
    mask.reset(5, 3);
    mask.set_pixel(4, 2, true);
    mask.set_pixel(0, 1, true); // bit 5 of byte 0
    EXPECT_EQ(written(mask), mask_file(0, 5, 3, std::string("\x20\x40", 2)));
    auto read = read_mask(mask_file(0, 5, 3, std::string("\x20\x40", 2)));
    ASSERT_TRUE(read->readable());
    EXPECT_TRUE(read->pixel(4, 2));
    EXPECT_TRUE(read->pixel(0, 1));
    EXPECT_FALSE(read->pixel(3, 2));
    EXPECT_FALSE(read->pixel(5, 0)); // outside: not the next row's pixel
    EXPECT_EQ(written(*read), written(mask));
}

TEST(SelectionMaskFormat, FullMaskIsFiveBytesWithAnAllSetBitmap) {
    SelectionMask built;
    built.make_full(5, 3);
    const std::string bytes = written(built);
    EXPECT_EQ(bytes, mask_file(1, 5, 3, ""));

    // Any non-zero first byte means full; nothing after the header is read.
    std::istringstream in(mask_file(7, 5, 3, "trailing"));
    SelectionMask read;
    read.load(in);
    ASSERT_TRUE(read.readable());
    EXPECT_TRUE(read.full());
    // 15 pixels take 2 bytes, and the sixteenth bit, which belongs to no pixel, is set as well.
    EXPECT_EQ(read.bitmap(), std::vector<uint8_t>(2, 255));
    EXPECT_EQ(in.tellg(), 5);
    EXPECT_EQ(written(read), bytes);
}

TEST(SelectionMaskFormat, EveryTruncationAndOversizedFileIsRefused) {
    const std::string plain = mask_file(0, 5, 3, std::string("\x20\x40", 2));
    for (size_t length = 0; length < plain.size(); ++length)
        EXPECT_FALSE(read_mask(plain.substr(0, length))->readable()) << "cut at " << length;
    const std::string full = mask_file(1, 5, 3, "");
    for (size_t length = 0; length < full.size(); ++length)
        EXPECT_FALSE(read_mask(full.substr(0, length))->readable()) << "cut at " << length;

    // 2049 bytes are just what 16385 pixels need (2048 + 1), so the refusal comes from the side
    // being above 16384 and not from missing data.
    EXPECT_FALSE(read_mask(mask_file(0, 16385, 1, std::string(2049, '\xFF')))->readable());
    EXPECT_FALSE(read_mask(mask_file(1, 1, 16385, ""))->readable());
    // Would need half a gigabyte that the file does not hold.
    EXPECT_FALSE(read_mask(mask_file(0, 65535, 65535, "\xFF"))->readable());
    EXPECT_TRUE(read_mask(mask_file(1, 16384, 16384, ""))->readable());
}

TEST(SelectionMaskFormat, ADamagedReloadKeepsTheOldMask) {
    auto mask = read_mask(mask_file(0, 5, 3, std::string("\x20\x40", 2)));
    // The header calls for 2 bitmap bytes and one is there.
    std::istringstream damaged(mask_file(0, 5, 3, "\x01"));
    mask->load(damaged);
    EXPECT_FALSE(mask->readable());
    EXPECT_EQ(mask->width(), 5u);
    EXPECT_TRUE(mask->pixel(4, 2));
}

TEST(SelectionMaskSample, ClampsToTheNearestEdgePixel) {
    SelectionMask mask;
    mask.reset(10, 2);
    mask.set_pixel(9, 0, true);
    mask.set_pixel(0, 1, true);
    EXPECT_TRUE(mask.sample(9, 0));
    EXPECT_TRUE(mask.sample(15, -4)); // right of the mask: last column
    // Clamps to (0, 1), which is set; the next two clamp to (0, 0) and (5, 1), which are not.
    EXPECT_TRUE(mask.sample(-3, 7));
    EXPECT_FALSE(mask.sample(-3, 0));
    EXPECT_FALSE(mask.sample(5, 5));
}

TEST(SelectionMaskSample, AMaskWithoutPixelsIsNeverSetUnlessFull) {
    for (auto size : {std::make_pair(0, 0), std::make_pair(0, 4), std::make_pair(4, 0)}) {
        // Zero pixels still take one bitmap byte. It is 0xFF here, so a sample that read a bit
        // instead of noticing the missing pixels would come out true.
        auto empty = read_mask(mask_file(0, uint16_t(size.first), uint16_t(size.second), "\xFF"));
        ASSERT_TRUE(empty->readable());
        EXPECT_FALSE(empty->sample(0, 0));
        EXPECT_FALSE(empty->sample(-1, 3));
        auto full = read_mask(mask_file(1, uint16_t(size.first), uint16_t(size.second), ""));
        EXPECT_TRUE(full->sample(0, 0));
        EXPECT_TRUE(full->sample(100, -100));
    }
}

struct MaskContextFixture : ContextFixture {
    std::shared_ptr<kx::base_game::SelectionMaskResourceContext> context =
        add_context<kx::base_game::SelectionMaskResourceContext>(rm::SelectionMask);
};

TEST_F(MaskContextFixture, GetterLoadsOnceAndReportsDamageAsMissing) {
    streams->put(rm::SelectionMask, "door.mask", mask_file(0, 5, 3, std::string("\x20\x40", 2)));
    streams->put(rm::SelectionMask, "cut.mask", mask_file(0, 5, 3, "\x20"));
    auto mask = kx::base_game::get_selection_mask("door.mask");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->size(), 7u);
    EXPECT_EQ(mask->id().type, rm::SelectionMask);
    EXPECT_EQ(kx::base_game::get_selection_mask("door.mask"), mask);

    EXPECT_FALSE(kx::base_game::get_selection_mask("cut.mask"));
    // A file that failed to load must not stay behind as a cache entry.
    EXPECT_FALSE(context->contains(rm::ResourceId("cut.mask", rm::SelectionMask, 0)));
    EXPECT_FALSE(kx::base_game::get_selection_mask("none.mask"));

    const int opens = streams->opens();
    EXPECT_FALSE(kx::base_game::get_selection_mask(""));
    EXPECT_EQ(streams->opens(), opens);
}

} // namespace
