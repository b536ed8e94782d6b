/*
 * Stores shader constants in the shader's own register array through one bounds-checked writer,
 * and tracks the highest register written so far.
 */
#include "kx/render_system/shader_constants.h"

#include "kx/graphics/BaseShader.h"

#include <algorithm>

namespace kx {
namespace render_system {

namespace {

void write_register(graphics::BaseShader& shader, uint32_t index, float a, float b, float c, float d) {
    auto& constants = shader.constants();
    if (index >= constants.size()) return;
    constants[index] = {a, b, c, d};
    // The mark only rises: writing register 2 after register 5 leaves it at 5.
    shader.set_highest_register(std::max(shader.highest_register(), static_cast<int32_t>(index)));
}

} // namespace

void set_shader_constant_color(uint32_t register_index, const image::Color4f& colour, graphics::BaseShader& shader) {
    // Blue goes first, so a colour with r 1, g 0.5, b 0 is stored as (0, 0.5, 1, a).
    write_register(shader, register_index, colour.b, colour.g, colour.r, colour.a);
}

void set_shader_constant_matrix(uint32_t register_index, graphics::BaseShader& shader,
                                const mathematics::Matrix4x4f& matrix) {
    // Each row is bounds-checked separately, so a matrix starting two registers before the end
    // stores its first two rows and drops the others.
    for (uint32_t row = 0; row < 4; ++row)
        write_register(shader, register_index + row, matrix(int(row), 0), matrix(int(row), 1), matrix(int(row), 2),
                       matrix(int(row), 3));
}

void set_shader_constant_vector(uint32_t register_index, graphics::BaseShader& shader, float x, float y, float z,
                                float w) {
    write_register(shader, register_index, x, y, z, w);
}

} // namespace render_system
} // namespace kx
