#pragma once

#include "kx/graphics/graphics_types.h"

#include <cstdint>

namespace kx {
namespace graphics {

// 32 for every texture format; the unreachable-point error for any other value.
uint8_t texture_format_to_bit_depth(TextureFormat format);

} // namespace graphics
} // namespace kx
