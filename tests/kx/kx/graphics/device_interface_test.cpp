/*
 * Checks a device's default state and the value conversions around it: sizes, vertex layouts, bit
 * depths, native state numbers and packed colours. A NullGraphicsDevice supplies an instance where
 * the base part needs one; the other tests call functions on plain values. Case rows hold an input
 * and its expected results, and the value streamed into a failure message tells which row failed.
 */
#include "kx/Exception.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/texture_format_to_bit_depth.h"
#include "kx/graphics/vertex_format.h"
#include "kx/image/Color4.h"

#include "support/NullGraphicsDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace graphics {
namespace {

// A device with no drawing of its own: only the base part is under test.
using BareDevice = kx_test::NullGraphicsDevice;

TEST(GraphicsDevice, BasePartStartsWithTheInitialValues) {
    BareDevice device;
    EXPECT_EQ(device.clear_color(), image::Color4f(0, 0, 0, 1));
    EXPECT_EQ(device.parameters().width, 640);
    EXPECT_EQ(device.parameters().height, 480);
    EXPECT_FALSE(device.parameters().fullscreen);
    EXPECT_EQ(device.parameters().window, nullptr);
    EXPECT_FALSE(device.in_scene());
    EXPECT_TRUE(device.fixed_function());
    EXPECT_EQ(device.device_index(), 0);
    EXPECT_EQ(device.texture_memory(), 0u);
    EXPECT_TRUE(device.is_ready());
    EXPECT_EQ(device.capture_back_buffer({0, 0}, {2, 2}), nullptr);
}

TEST(GraphicsDevice, TextureSizeIsTheNextPowerOfTwoFromTwo) {
    BareDevice device;
    // Zero and one are raised to the minimum of 2, and exact powers stay as they are. Above
    // 0x80000000 the next power would not fit in 32 bits, so the value comes back unchanged.
    const uint32_t cases[][2] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {300, 512}, {1024, 1024}, {1025, 2048},
                                 {0x80000000u, 0x80000000u}, {0x80000001u, 0x80000001u}};
    for (const auto& c : cases) EXPECT_EQ(device.texture_size(c[0]), c[1]) << c[0];
}

TEST(VertexFormat, SizesAndOffsetsFollowTheComponentOrder) {
    struct Case {
        VertexFormat format;
        uint32_t size, diffuse_offset, texture_offset, sets;
    };
    // Components lie in the order position, normal, diffuse, blend data, coordinates. An absent
    // component still has an offset, the place where it would start. In the third row the packed
    // position takes 8 bytes, so diffuse would be at 8; weights and indices add 8 more, which puts
    // the coordinates at 16; sets of two and three floats add 8 and 12, giving 36.
    const Case cases[] = {
        {0x821, 24, 12, 16, 1},
        {kPosition | kNormal | kDiffuse, 20, 16, 20, 0},
        {kPackedPosition | kBlendWeights | kBlendIndices | (2u << 10) | (3u << 13), 36, 8, 16, 2},
        {kPosition | (2u << 13), 20, 12, 12, 0},  // set 1 without set 0 is no leading set
        {0x80000000u | kPosition, 16, 12, 12, 0}, // bit 31: one coordinate of set 7
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vertex_format_size(c.format), c.size) << std::hex << c.format;
        EXPECT_EQ(vertex_format_offset(c.format, kDiffuse), c.diffuse_offset) << std::hex << c.format;
        EXPECT_EQ(vertex_format_offset(c.format, kTextureCoordinates), c.texture_offset) << std::hex << c.format;
        EXPECT_EQ(vertex_format_texture_set_count(c.format), c.sets) << std::hex << c.format;
    }
}

TEST(TextureFormat, EveryFormatIs32BitsAndOthersAreUnreachable) {
    for (auto f : {TextureFormat::Float32, TextureFormat::TwoHalfFloats, TextureFormat::Color32})
        EXPECT_EQ(texture_format_to_bit_depth(f), 32);
    try {
        // The cast makes a value other than the formats above, to reach the branch that throws.
        texture_format_to_bit_depth(static_cast<TextureFormat>(3));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message().format(), kUnreachableTemplate);
        EXPECT_EQ(e.message().argument(0).text(), "texture_format_to_bit_depth");
        EXPECT_EQ(e.message().argument(1).number(), 17);
    }
}

TEST(NativeStateTables, MapTheListedEntriesAndRejectTheRest) {
    struct Case {
        const NativeTable& table;
        uint32_t index, native;
    };
    // The same index can differ between the two versions: render state 19 is 174 in the dx9 table
    // and unmapped in the dx8 one. Several indices may share a native value, as dx9 sampler states
    // 6 and 14 both give 4, so a table cannot simply be read backwards.
    const Case cases[] = {
        {dx9_render_state_table(), 0, 7},          {dx9_render_state_table(), 19, 174},
        {dx9_render_state_table(), 18, 192},       {dx9_render_state_table(), 25, kUnmapped},
        {dx8_render_state_table(), 15, 168},       {dx8_render_state_table(), 16, kUnmapped},
        {dx8_render_state_table(), 19, kUnmapped}, {dx8_render_state_table(), 24, 145},
        {render_state_value_table(), 9, 8},        {render_state_value_table(), 10, 1},
        {render_state_value_table(), 17, 5},       {render_state_value_table(), 18, 6},
        {render_state_value_table(), 29, 0xFFFFFFFF}, {render_state_value_table(), 34, 0x00FFFFFF},
        {render_state_value_table(), 35, 0},       {render_state_value_table(), 36, kUnmapped},
        {dx9_sampler_state_table(), 3, 5},         {dx9_sampler_state_table(), 6, 4},
        {dx9_sampler_state_table(), 7, 26},        {dx9_sampler_state_table(), 14, 4},
        {dx8_sampler_state_table(), 2, 25},        {dx8_sampler_state_table(), 6, 15},
        {sampler_state_value_table(), 2, 3},       {sampler_state_value_table(), 7, 2},
        {sampler_state_value_table(), 12, 3},      {sampler_state_value_table(), 16, 25},
        {sampler_state_value_table(), 17, kUnmapped},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.index], c.native) << c.index;
    // The flags are translated together, and their native bits are joined into one word.
    EXPECT_EQ(native_lock_flags(kLockDiscard | kLockReadOnly), 0x2010u);
    EXPECT_EQ(native_lock_flags(kLockNoDirtyUpdate | kLockNoSystemLock | kLockNoOverwrite), 0x9800u);
}

TEST(ColourPacking, BytesAreTruncatedWithAlphaOnTop) {
    EXPECT_EQ(image::pack_color({1, 0, 0, 1}), 0xFF0000FFu);
    // 0.5 * 255 = 127.5 is cut to 127, or 0x7F; rounding would give 0x80.
    EXPECT_EQ(image::pack_color({0.5f, 0.5f, 0.5f, 0.5f}), 0x7F7F7F7Fu);
}

} // namespace
} // namespace graphics
} // namespace kx
