#pragma once

#include "kx/image/Color4.h"

#include <cstdint>

namespace kx {
namespace user_interface {

// A picture vertex: position, packed colour (red in the lowest byte) and one
// texture-coordinate pair; 24 bytes.
struct TexturedVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;

    TexturedVertex() = default;
    TexturedVertex(float x_, float y_, float z_, float r, float g, float b, float a, float u_, float v_)
        : x(x_), y(y_), z(z_), colour(image::pack_color(image::Color4f(r, g, b, a))), u(u_), v(v_) {}
};

static_assert(sizeof(TexturedVertex) == 24, "the device reads 24-byte vertices");

} // namespace user_interface
} // namespace kx
