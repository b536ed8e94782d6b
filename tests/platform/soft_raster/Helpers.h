/*
 * Builds the input the rasterizer tests draw and reads back the pixels they check. A test binds a
 * target, sets the render state and a projection from window pixels to clip space, then draws
 * vertex and index vectors filled with rectangles. Read-back copies four bytes per pixel straight
 * from a surface's rows, so it suits 32-bit formats.
 */
#pragma once

#include "platform/soft_raster/SoftRaster.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace soft_raster_test {

using namespace platform::soft_raster;

// The game's vertex: position, packed colour, one coordinate pair.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

inline VertexLayout vertex_layout() { return VertexLayout::from_fvf(0x2 | 0x40 | 0x100); }

// Window pixel (x, y) to clip space, as the user interface's projection does.
inline Matrix screen_projection(float width, float height) {
    Matrix m;
    // Vectors multiply from the left, so the last four values are the offset: x becomes 2x / width
    // - 1 and y becomes 1 - 2y / height. On an 8 x 8 target, pixel (2, 3) lands at (-0.5, 0.25).
    const float values[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    std::memcpy(m.m, values, sizeof(values));
    return m;
}

inline std::shared_ptr<Texture> make_texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb,
                                             Format format = Format::A8R8G8B8) {
    auto texture = Texture::create(w, h, 1, format);
    auto surface = texture->level(0);
    LockedRect locked = surface->lock(nullptr, false);
    // Rows are copied one by one because the pitch may exceed w * 4 bytes; argb must hold at least
    // w * h words.
    for (uint32_t y = 0; y < h; ++y) std::memcpy(locked.bits + y * locked.pitch, &argb[y * w], w * 4);
    surface->unlock();
    return texture;
}

inline uint32_t pixel(const Surface& s, uint32_t x, uint32_t y) {
    uint32_t word;
    std::memcpy(&word, s.row(y) + x * 4, 4);
    return word;
}

// A rectangle as the user interface builds it: corners at -0.5, two triangles.
inline void rectangle(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices, float x, float y, float w,
                      float h, float u0, float v0, float u1, float v1, uint32_t colour = 0xFFFFFFFF) {
    const uint16_t b = static_cast<uint16_t>(vertices.size());
    // Pixel centres sit at whole coordinates, so x = 2 and w = 4 span 1.5 to 5.5 and cover exactly
    // pixels 2 to 5.
    vertices.push_back({x - 0.5f, y - 0.5f, 0, colour, u0, v0});
    vertices.push_back({x - 0.5f, y + h - 0.5f, 0, colour, u0, v1});
    vertices.push_back({x + w - 0.5f, y + h - 0.5f, 0, colour, u1, v1});
    vertices.push_back({x + w - 0.5f, y - 0.5f, 0, colour, u1, v0});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(b + i));
}

// The state the game's material sets: blending on, no culling, lighting with
// the material's colour, stage 0 texture times colour, stage 1 plus factor.
inline void game_state(Rasterizer& r, float tint_r = 1, float tint_g = 1, float tint_b = 1, float tint_a = 1,
                       uint32_t factor = 0) {
    DeviceState& s = r.state();
    s.render.cull = Cull::None;
    s.render.alpha_blend = true;
    s.render.src_blend = Blend::SrcAlpha;
    s.render.dest_blend = Blend::InvSrcAlpha;
    s.render.lighting = true;
    s.render.ambient = 0x00FFFFFF;
    s.render.diffuse_source = MaterialSource::Material;
    // The lit alpha comes from the diffuse colour, while red, green and blue come from the ambient
    // colour under white ambient light. A test changes opacity through one and tint through the
    // other.
    s.material.diffuse = {1, 1, 1, tint_a};
    s.material.ambient = {tint_r, tint_g, tint_b, 1};
    s.render.texture_factor = factor;
    s.stages[0].color_op = TextureOp::Modulate;
    s.stages[0].color_arg1 = texture_arg::Texture;
    s.stages[0].color_arg2 = texture_arg::Diffuse;
    s.stages[0].alpha_op = TextureOp::Modulate;
    s.stages[0].alpha_arg1 = texture_arg::Texture;
    s.stages[0].alpha_arg2 = texture_arg::Diffuse;
    s.stages[1].color_op = TextureOp::Add;
    s.stages[1].color_arg1 = texture_arg::Current;
    s.stages[1].color_arg2 = texture_arg::Factor;
    s.stages[1].alpha_op = TextureOp::Add;
    s.stages[1].alpha_arg1 = texture_arg::Current;
    s.stages[1].alpha_arg2 = texture_arg::Factor;
    for (auto& sampler : s.samplers) {
        sampler.address_u = sampler.address_v = Address::Clamp;
        sampler.mag_filter = sampler.min_filter = sampler.mip_filter = Filter::Linear;
    }
}

} // namespace soft_raster_test
