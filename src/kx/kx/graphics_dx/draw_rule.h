#pragma once

#include "kx/graphics/graphics_types.h"

#include <cstdint>

namespace kx {
namespace graphics_dx {

// The fixed-function vertex code both Direct3D devices draw a format with:
// position, diffuse colour and always one coordinate set.
uint32_t fixed_function_code(graphics::VertexFormat format);

} // namespace graphics_dx
} // namespace kx
