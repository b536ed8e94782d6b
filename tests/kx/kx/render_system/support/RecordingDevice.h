/*
 * Stands in for a graphics device and keeps what it is told, so tests can compare it with what
 * they expect. State changes, shader applies and draws each add a line to one shared log, which
 * preserves their order across kinds of call. Values too large or too imprecise for a line, such
 * as matrices, colours and vertex data, are kept in separate members. Shaders and textures made
 * here live in plain memory, and the shaders report back to the device that made them.
 */
#pragma once

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"
#include "kx/graphics/vertex_format.h"

#include "../../graphics/support/NullGraphicsDevice.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kx_test {

using namespace kx;

// A device that draws nothing and writes down every call it gets.
class RecordingDevice : public NullGraphicsDevice {
public:
    // A snapshot of one draw. Indices and vertices are copied, because the caller's arrays may be
    // gone by the time a test looks.
    struct Draw {
        bool indexed = false;
        uint32_t primitive_count = 0;
        uint32_t vertex_count = 0;
        graphics::VertexFormat format = 0;
        std::vector<uint16_t> indices;
        std::vector<uint8_t> vertex_bytes;
        bool null_vertices = false;
    };

    class Texture : public graphics::BaseTexture {
    public:
        // Sets the size only and allocates no pixels; create has to run before write_pixels.
        Texture(GraphicsDevice* device, uint32_t w, uint32_t h) : graphics::BaseTexture(device) {
            set_dimensions(w, h, w ? 32 : 0);
        }
        int32_t type_id() const override { return 1; }
        void create_render_target(uint32_t w, uint32_t h, graphics::TextureFormat) override { create(w, h, {}); }
        void create(uint32_t w, uint32_t h, graphics::TextureFormat) override {
            set_dimensions(w, h, 32);
            // Four bytes per pixel, all zero. Widening the first factor keeps the product from
            // overflowing 32 bits.
            pixels.assign(size_t(w) * h * 4, 0);
        }
        void write_pixels(const uint8_t* source, uint32_t sx, uint32_t sy, uint32_t pitch, uint32_t tx, uint32_t ty,
                          uint32_t w, uint32_t rows) override {
            // Copies row by row; the pitch is in bytes, the x positions in pixels. The target is
            // shifted by the locked corner: in a texture 256 wide, locked at (10, 20), target (1,
            // 2) starts at ((2 + 20) * 256 + 1 + 10) * 4 = 22572. The rectangle must fit inside
            // the texture.
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(&pixels[((ty + lock_y + r) * width() + tx + lock_x) * 4],
                            source + (sy + r) * pitch + sx * 4, size_t(w) * 4);
        }
        // Only the corner is remembered, and it stays in force until the next lock.
        void lock(uint32_t x, uint32_t y, uint32_t, uint32_t, uint32_t) override {
            lock_x = x;
            lock_y = y;
        }
        void unlock() override {}
        graphics::NativeDeviceContext get_dc() override { return nullptr; }
        void release_dc(graphics::NativeDeviceContext) override {}
        void make_opaque() override {}
        std::vector<uint8_t> pixels;
        uint32_t lock_x = 0, lock_y = 0;
    };

    // Works for pixel and vertex shaders alike: the registers are those of the real base class,
    // and only apply is replaced, by a log line.
    template <typename Base>
    class Shader : public Base {
    public:
        Shader(RecordingDevice* device, const char* name) : Base(device), device_(device), name_(name) {}
        void apply() override { device_->log.push_back(std::string("apply ") + name_); }

    private:
        // Neither pointer is owned: the device must outlive its shaders, and the name is a string
        // literal.
        RecordingDevice* device_;
        const char* name_;
    };

    RecordingDevice() {
        m_parameters.width = 800;
        m_parameters.height = 600;
    }

    // Selects whether a render goes through the material and matrix calls or through shader
    // registers.
    void set_fixed_function(bool on) { m_fixed_function = on; }
    void set_size(int32_t w, int32_t h) {
        m_parameters.width = w;
        m_parameters.height = h;
    }

    std::shared_ptr<graphics::PixelShader> create_pixel_shader() override {
        ++shaders_made;
        return std::make_shared<Shader<graphics::PixelShader>>(this, "pixel");
    }
    std::shared_ptr<graphics::VertexShader> create_vertex_shader() override {
        ++shaders_made;
        return std::make_shared<Shader<graphics::VertexShader>>(this, "vertex");
    }
    std::shared_ptr<graphics::BaseTexture> create_texture() override { return std::make_shared<Texture>(this, 0, 0); }
    void set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t stage) override {
        log.push_back("set_texture " + std::to_string(stage) + (texture ? " texture" : " none"));
        // Kept for comparing identity only, since it does not keep the texture alive. An empty
        // slot adds a null.
        textures_set.push_back(texture.get());
    }
    void draw_indexed_primitive(graphics::PrimitiveType, uint32_t primitives, uint32_t vertex_count,
                                const uint16_t* indices, const void* vertices, graphics::VertexFormat format) override {
        Draw d;
        d.indexed = true;
        d.primitive_count = primitives;
        d.vertex_count = vertex_count;
        d.format = format;
        // Three indices per primitive, so this expects triangle lists; the primitive type is not
        // recorded.
        d.indices.assign(indices, indices + primitives * 3);
        d.null_vertices = vertices == nullptr;
        if (vertices) {
            const auto* bytes = static_cast<const uint8_t*>(vertices);
            // The byte count is the number of vertices times the size the format gives for one.
            // Without vertices the bytes stay empty and null_vertices tells why.
            d.vertex_bytes.assign(bytes, bytes + size_t(vertex_count) * graphics::vertex_format_size(format));
        }
        draws.push_back(d);
        log.push_back("draw_indexed " + std::to_string(primitives));
    }
    // No vertex count is passed here, so the vertex data cannot be copied; the record only says
    // whether there was any.
    void draw_primitive(graphics::PrimitiveType, uint32_t primitives, const void* vertices,
                        graphics::VertexFormat format) override {
        Draw d;
        d.primitive_count = primitives;
        d.format = format;
        d.null_vertices = vertices == nullptr;
        draws.push_back(d);
        log.push_back("draw " + std::to_string(primitives));
    }
    void set_render_state(graphics::RenderState s, graphics::RenderStateValue v) override {
        // Enum values are logged as plain numbers, which keeps the expected lines in the tests
        // short, as in "render_state 3 10".
        log.push_back("render_state " + std::to_string(uint32_t(s)) + " " + std::to_string(uint32_t(v)));
    }
    void set_sampler_state(uint8_t stage, graphics::SamplerState s, graphics::SamplerStateValue v) override {
        log.push_back("sampler_state " + std::to_string(stage) + " " + std::to_string(uint32_t(s)) + " " +
                      std::to_string(uint32_t(v)));
    }
    void set_scissor_rect(int l, int t, int r, int b) override {
        log.push_back("scissor " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
                      std::to_string(b));
    }
    void set_view_matrix(const mathematics::Matrix4x4f& m) override {
        // Keeps the latest matrix only; the log shows how often and when it was set.
        view_matrix = m;
        log.push_back("view_matrix");
    }
    void set_material(const image::Color4f& first, const image::Color4f& ambient,
                      const image::Color4f& specular) override {
        material = {first, ambient, specular};
        log.push_back("material");
    }
    void set_texture_factor(const image::Color4f& c) override {
        texture_factor = c;
        log.push_back("texture_factor");
    }

    // Log lines that start with the prefix, in order.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        // The prefix need not be a whole word: "draw" also finds the "draw_indexed" lines. A line
        // shorter than the prefix does not match.
        for (const auto& line : log)
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }

    // Grows for the life of the device; a test that wants only part of the calls clears it first.
    std::vector<std::string> log;
    std::vector<Draw> draws;
    std::vector<const graphics::BaseTexture*> textures_set;
    mathematics::Matrix4x4f view_matrix;
    std::vector<image::Color4f> material;
    image::Color4f texture_factor;
    int shaders_made = 0;
};

} // namespace kx_test
