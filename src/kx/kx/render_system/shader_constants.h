#pragma once

#include "kx/image/Color4.h"
#include "kx/mathematics/Matrix4x4.h"

#include <cstdint>

namespace kx {
namespace graphics {
class BaseShader;
} // namespace graphics

namespace render_system {

// Writes blue, green, red, alpha into one register and raises the shader's
// highest register in use to at least it. Registers beyond the shader's are ignored.
void set_shader_constant_color(uint32_t register_index, const image::Color4f& colour, graphics::BaseShader& shader);

// Writes the matrix rows into four registers from the index.
void set_shader_constant_matrix(uint32_t register_index, graphics::BaseShader& shader,
                                const mathematics::Matrix4x4f& matrix);

// Writes four floats into one register.
void set_shader_constant_vector(uint32_t register_index, graphics::BaseShader& shader, float x, float y, float z,
                                float w);

} // namespace render_system
} // namespace kx
