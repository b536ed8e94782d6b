/*
 * Checks the path from packed vertices to recorded draw calls. Vertices and indices go into a
 * DynamicPrimitive's public lists, draw() submits them to a RecordingDevice, and the tests read
 * the counts, format and copied bytes back from device.draws. The format helpers and colour
 * packing are checked by themselves first, as the draw tests rely on the 24-byte UI vertex and its
 * format 0x821.
 */
#include "kx/graphics/DynamicPrimitive.h"

#include "kx/graphics/vertex_format_add_texcoord2.h"
#include "kx/render_system/TextVertex.h"
#include "kx/user_interface/TexturedVertex.h"
#include "../render_system/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kx;
using kx_test::RecordingDevice;
using Vertex = user_interface::TexturedVertex;

// Coordinate sets take three bits each from bit 10 upwards, and a pair is stored there as the
// value 2. For 0x821, set 0 already holds 2, so 2 << 13 = 0x4000 is added and the result is
// 0x4821.
TEST(VertexFormat, AddingACoordinatePairFillsTheFirstEmptySet) {
    const uint32_t cases[][2] = {
        {0x0, 0x800},
        {0x21, 0x821},
        {0x821, 0x4821},
        {0x21 | (3u << 13), 0x6821},      // set 0 empty, set 1 not: set 0 is taken
        {0x21 | 0x7FFFFC00u, 0x7FFFFC21u}, // seven sets full, the eighth's bit free: left alone
    };
    for (const auto& c : cases) EXPECT_EQ(graphics::vertex_format_add_texcoord2(c[0]), c[1]) << std::hex << c[0];
    EXPECT_EQ(graphics::ui_vertex_format(), 0x821u);
}

TEST(UiVertices, PackColoursRedInTheLowestByte) {
    const Vertex v(1, 2, 3, 1.0f, 0.5f, 0.0f, 1.0f, 0.25f, 0.75f);
    uint8_t bytes[24];
    std::memcpy(bytes, &v, sizeof(bytes));
    EXPECT_EQ(bytes[12], 255);
    // Channels are scaled by 255 and truncated: 0.5 gives 127.5, stored as 127.
    EXPECT_EQ(bytes[13], 127);
    EXPECT_EQ(bytes[14], 0);
    EXPECT_EQ(bytes[15], 255);
    float u = 0;
    std::memcpy(&u, bytes + 16, 4);
    EXPECT_EQ(u, 0.25f);
    const render_system::TextVertex t(0, 0, 0, 0.2f, 0.4f, 0.6f, 0.8f, 0, 0);
    EXPECT_EQ(t.colour, (204u << 24) | (153u << 16) | (102u << 8) | 51u);
}

TEST(DynamicPrimitive, DrawsWhatItHolds) {
    RecordingDevice device;
    graphics::DynamicPrimitive<Vertex> primitive(&device);
    // The call is recorded even with nothing to draw, so it becomes draws[0] and the quad below
    // becomes draws[1].
    primitive.draw(); // nothing at all: the unindexed form with no vertices
    primitive.vertices = {Vertex(0, 0, 0, 1, 1, 1, 1, 0, 0), Vertex(1, 0, 0, 1, 1, 1, 1, 1, 0),
                          Vertex(1, 1, 0, 1, 1, 1, 1, 1, 1), Vertex(0, 1, 0, 1, 1, 1, 1, 0, 1)};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    primitive.draw();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_FALSE(device.draws[0].indexed);
    EXPECT_TRUE(device.draws[0].null_vertices);
    EXPECT_EQ(device.draws[0].primitive_count, 0u);
    EXPECT_EQ(device.draws[0].format, 0x821u);
    EXPECT_TRUE(device.draws[1].indexed);
    EXPECT_EQ(device.draws[1].primitive_count, 2u);
    EXPECT_EQ(device.draws[1].vertex_count, 4u);
    EXPECT_EQ(device.draws[1].indices, primitive.indices);
    EXPECT_EQ(device.draws[1].vertex_bytes.size(), 4u * 24u);
    EXPECT_NE(graphics::DynamicPrimitive<Vertex>(&device).type_id(),
              graphics::DynamicPrimitive<render_system::TextVertex>(&device).type_id());
}

TEST(DynamicPrimitive, StoresBeyondSixteenBitIndicesAreDrawnInParts) {
    RecordingDevice device;
    graphics::DynamicPrimitive<Vertex> primitive(&device);
    const uint32_t quads = 20000; // 80000 vertices
    for (uint32_t q = 0; q < quads; ++q) {
        // Indices count from the start of their part, which is 65532 vertices long. That is a
        // multiple of four, so no quad crosses into the next part: quad 16383 starts at vertex
        // 65532 and gets base 0.
        const uint32_t base = (q * 4) % graphics::DynamicPrimitive<Vertex>::kPartVertices;
        for (int k = 0; k < 4; ++k) primitive.vertices.push_back(Vertex(float(q), float(k), 0, 1, 1, 1, 1, 0, 0));
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) primitive.indices.push_back(static_cast<uint16_t>(base + i));
    }
    primitive.draw();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].vertex_count, 65532u);
    EXPECT_EQ(device.draws[0].primitive_count, 65532u / 2);
    EXPECT_EQ(device.draws[1].vertex_count, 80000u - 65532u);
    EXPECT_EQ(device.draws[1].primitive_count, (80000u - 65532u) / 2);
    // The second part starts with the first quad that did not fit, indexed from 0.
    EXPECT_EQ(device.draws[1].indices[0], 0);
    // The x of a vertex is its quad number, so the first float of the part identifies the quad:
    // 65532 / 4 = 16383.
    float x = 0;
    std::memcpy(&x, device.draws[1].vertex_bytes.data(), 4);
    EXPECT_EQ(x, float(65532 / 4));
    for (const auto& d : device.draws)
        for (uint16_t i : d.indices) ASSERT_LT(i, d.vertex_count);
}
