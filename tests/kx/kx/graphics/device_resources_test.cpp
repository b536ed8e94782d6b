/*
 * Checks primitives, buffers, textures and shaders against plain memory. BufferDevice hands out
 * vertex and index buffers backed by byte vectors, so what a primitive's setters write can be read
 * straight from the bytes. Data goes in by the setters, out by save() to a stream and back by
 * load(), which leaves a primitive that had no buffers with new ones. PlainTexture and the local
 * shader types add just enough overrides to be instantiated.
 */
#include "kx/Exception.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/IndexBuffer.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics/StaticPrimitive.h"
#include "kx/graphics/VertexBuffer.h"
#include "kx/graphics/VertexShader.h"
#include "kx/graphics/vertex_format.h"

#include "support/NullGraphicsDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

namespace kx {
namespace graphics {
namespace {

// Buffers in plain memory, locking as the device buffers do.
class MemoryVertexBuffer : public VertexBuffer {
public:
    // The 0xEE fill marks bytes that no write has touched, so tests can see a stray write as well
    // as a missing one.
    MemoryVertexBuffer(uint32_t count, uint32_t size) : VertexBuffer(nullptr, count, size), bytes(count * size, 0xEE) {}
    int32_t type_id() const override { return 9001; }
    // Gives a pointer to vertex first, or null when the buffer is already locked or the range runs
    // past the end. A refusal leaves the existing lock as it was. The flags are ignored.
    void* lock(uint32_t first, uint32_t count, uint32_t) override {
        if (is_locked() || first + count > vertex_count()) return nullptr;
        set_lock_state(bytes.data() + first * vertex_size(), first, count);
        return locked_bytes();
    }
    void unlock() override { clear_lock_state(); }
    void apply() override {}
    // Public for inspection. It must not be resized while locked, as the lock state points into
    // its storage.
    std::vector<uint8_t> bytes;
};

class MemoryIndexBuffer : public IndexBuffer {
public:
    explicit MemoryIndexBuffer(uint32_t count) : IndexBuffer(nullptr, count), bytes(count * 2, 0) {}
    int32_t type_id() const override { return 9002; }
    void* lock(uint32_t first, uint32_t count, uint32_t) override {
        if (is_locked() || first + count > index_count()) return nullptr;
        set_lock_state(bytes.data() + first * 2, first, count);
        return locked_bytes();
    }
    void unlock() override { clear_lock_state(); }
    void apply() override {}
    std::vector<uint8_t> bytes;
};

// Makes memory buffers for primitive loads.
class BufferDevice : public kx_test::NullGraphicsDevice {
public:
    std::shared_ptr<VertexBuffer> create_vertex_buffer(uint32_t count, VertexFormat format) override {
        // The buffer receives just the vertex size, so the primitive has to be given the format
        // separately.
        return std::make_shared<MemoryVertexBuffer>(count, vertex_format_size(format));
    }
    std::shared_ptr<IndexBuffer> create_index_buffer(uint32_t count) override {
        return std::make_shared<MemoryIndexBuffer>(count);
    }
};

class TestPrimitive : public StaticPrimitive {
public:
    using StaticPrimitive::StaticPrimitive;
    int32_t type_id() const override { return 9003; }
    void draw() override {}
};

constexpr VertexFormat kUiFormat = kPosition | kDiffuse | (2u << 10);

std::shared_ptr<TestPrimitive> ui_primitive(BufferDevice& device, uint32_t vertices, uint32_t indices) {
    return std::make_shared<TestPrimitive>(&device, device.create_vertex_buffer(vertices, kUiFormat),
                                           device.create_index_buffer(indices), kUiFormat);
}

TEST(StaticPrimitive, SavesCountsFormatVerticesAndIndices) {
    BufferDevice device;
    auto primitive = ui_primitive(device, 4, 6);
    const float xyz[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    primitive->set_positions(0, xyz, 4);
    primitive->set_indices(0, indices, 6);
    std::stringstream stream;
    primitive->save(stream);
    const std::string bytes = stream.str();
    // 12 bytes of header (two counts and the format), 4 * 24 = 96 of vertices and 6 * 2 = 12 of
    // indices make 120, so the indices start at 108.
    ASSERT_EQ(bytes.size(), 120u);
    const uint8_t header[12] = {4, 0, 0, 0, 6, 0, 0, 0, 0x21, 0x08, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 12), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 12 + 24, &xyz[3], 12), 0);  // vertex 1's position
    EXPECT_EQ(std::memcmp(bytes.data() + 108, indices, 12), 0);
    // These equal the stream offsets where each buffer's data ends, not the byte lengths 96 and
    // 12.
    EXPECT_EQ(primitive->vertex_buffer()->size(), 108u);
    EXPECT_EQ(primitive->index_buffer()->size(), 120u);

    // Loading it into an empty primitive gives the same buffers.
    auto copy = std::make_shared<TestPrimitive>(&device, nullptr, nullptr, 0);
    // str() above copied the text without moving the read position, so load() starts at the
    // header.
    copy->load(stream);
    ASSERT_TRUE(copy->vertex_buffer() && copy->index_buffer());
    EXPECT_EQ(copy->vertex_buffer()->vertex_count(), 4u);
    EXPECT_EQ(copy->vertex_format(), 0u);  // the primitive keeps its own format
    std::ostringstream again;
    copy->save(again);
    // The header is left out because it contains the format, and the copy's own format is 0.
    EXPECT_EQ(again.str().substr(12), bytes.substr(12));
}

TEST(StaticPrimitive, RefusesAStreamShorterThanItsCounts) {
    BufferDevice device;
    auto primitive = ui_primitive(device, 1, 3);
    // Holding the old buffer keeps its address from being reused, so equal pointers prove it was
    // not replaced.
    const auto before = primitive->vertex_buffer();
    // The header asks for 4 * 24 + 6 * 2 = 108 bytes, but 50 follow.
    std::string bytes = {4, 0, 0, 0, 6, 0, 0, 0, 0x21, 0x08, 0, 0};
    bytes += std::string(50, 'x');
    std::istringstream stream(bytes);
    primitive->load(stream);
    EXPECT_EQ(primitive->vertex_buffer(), before);
}

TEST(StaticPrimitive, SettersWriteTheConvertedBytesAtTheirComponents) {
    BufferDevice device;
    // Packed position takes bytes 0 to 7, the normal 8 to 11, the weights 12 to 15, and the two
    // pairs start at 16 and 24, for 32 in all.
    const VertexFormat format = kPackedPosition | kNormal | kBlendWeights | (2u << 10) | (2u << 13);
    auto primitive = std::make_shared<TestPrimitive>(&device, device.create_vertex_buffer(2, format), nullptr, format);
    auto& bytes = static_cast<MemoryVertexBuffer&>(*primitive->vertex_buffer()).bytes;
    const uint32_t size = vertex_format_size(format);

    // Positions are scaled by 1000 and cut towards zero: 0.0015 becomes 1.5, then 1, and the
    // negative one becomes -1. A fourth value of 1000 is stored although three are given.
    const float position[3] = {0.0015f, -0.0015f, 1.0f};
    primitive->set_packed_positions(1, position, 1);
    int16_t packed[4];
    std::memcpy(packed, &bytes[size], 8);
    EXPECT_EQ(packed[0], 1);
    EXPECT_EQ(packed[1], -1);
    EXPECT_EQ(packed[2], 1000);
    EXPECT_EQ(packed[3], 1000);

    const float normal[3] = {0, 1, -1};
    primitive->set_normals(0, normal, 1);
    // Mapping -1..1 onto 0..255 puts 0 at 127.5, which is cut to 127.
    const uint8_t expected_normal[4] = {127, 255, 0, 0};
    EXPECT_EQ(std::memcmp(&bytes[8], expected_normal, 4), 0);

    const float weights[4] = {0.5f, 1.0f, 0.0f, 0.25f};
    primitive->set_blend_weights(0, weights, 1);
    // Weights are rounded, unlike normals: 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75
    // becomes 64.
    const uint8_t expected_weights[4] = {128, 255, 0, 64};
    EXPECT_EQ(std::memcmp(&bytes[12], expected_weights, 4), 0);

    // Set 1 asked for, set 0 written.
    const float uv[2] = {0.25f, 0.75f};
    primitive->set_texture_coords(1, 0, uv, 1);
    EXPECT_EQ(std::memcmp(&bytes[16], uv, 8), 0);
    EXPECT_EQ(bytes[24], 0xEE);
    // A setter must release its lock, or the next lock() on this buffer would return null.
    EXPECT_FALSE(primitive->vertex_buffer()->is_locked());
}

TEST(VertexBuffer, WritesOutsideTheLockedRangeAreSkipped) {
    MemoryVertexBuffer buffer(4, 8);
    const uint8_t data[16] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    buffer.write_elements(0, data, 0, 4, 1);  // not locked
    EXPECT_EQ(buffer.bytes[0], 0xEE);
    ASSERT_NE(buffer.lock(1, 2, 0), nullptr);
    EXPECT_EQ(buffer.lock(0, 1, 0), nullptr);  // already locked
    // The source advances past skipped vertices too, so vertex 1 receives the 2s and vertex 2 the
    // 3s.
    buffer.write_elements(0, data, 0, 4, 4);   // vertices 0 and 3 lie outside
    buffer.write_elements(1, data, 6, 4, 1);   // would leave the vertex
    buffer.unlock();
    const std::vector<uint8_t> expected = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 2,    2,    2,
                                           2,    0xEE, 0xEE, 0xEE, 0xEE, 3,    3,    3,    3,    0xEE, 0xEE,
                                           0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buffer.bytes, expected);
}

// Leaves on_save_texture() and on_load_dds() alone, so calls reach the base versions.
class PlainTexture : public BaseTexture {
public:
    PlainTexture() : BaseTexture(nullptr) {}
    int32_t type_id() const override { return 9004; }
    void create_render_target(uint32_t, uint32_t, TextureFormat) override {}
    void create(uint32_t, uint32_t, TextureFormat) override {}
    void write_pixels(const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void lock(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void unlock() override {}
    NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(NativeDeviceContext) override {}
    void make_opaque() override {}
};

TEST(BaseTexture, SaveAndDdsAreUnreachableUnlessOverridden) {
    PlainTexture texture;
    EXPECT_EQ(texture.width(), 0u);
    EXPECT_EQ(texture.bits_per_pixel(), 0);
    struct Case {
        std::function<void()> call;
        int line;
        const char* what;
    };
    std::istringstream empty;
    const Case cases[] = {{[&] { texture.on_save_texture(0, 0, 0, 0); }, 111, "BaseTexture::on_save_texture"},
                          {[&] { texture.on_load_dds(empty); }, 116, "BaseTexture::on_load_dds"}};
    for (const Case& c : cases) {
        try {
            c.call();
            // ADD_FAILURE is not fatal, so the second case still runs if the first does not throw.
            ADD_FAILURE() << c.what;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message().argument(0).text(), "BaseTexture");
            EXPECT_EQ(e.message().argument(1).number(), c.line);
            EXPECT_EQ(e.message().argument(2).text(), c.what);
        }
    }
}

TEST(Shaders, HaveTheirRegisterCountsAndClassNumbers) {
    // type_id() is not overridden here, so the numbers compared below come from the shader base
    // classes.
    struct Pixel : PixelShader {
        Pixel() : PixelShader(nullptr) {}
        void apply() override {}
    } pixel;
    struct Vertex : VertexShader {
        Vertex() : VertexShader(nullptr) {}
        void apply() override {}
    } vertex;
    EXPECT_EQ(pixel.constants().size(), 224u);
    EXPECT_EQ(vertex.constants().size(), 256u);
    EXPECT_EQ(pixel.highest_register(), 0);
    EXPECT_EQ(pixel.native_shader(), nullptr);
    EXPECT_NE(pixel.type_id(), vertex.type_id());
    EXPECT_EQ(pixel.type_id(), PixelShader::s_type_id);
}

} // namespace
} // namespace graphics
} // namespace kx
