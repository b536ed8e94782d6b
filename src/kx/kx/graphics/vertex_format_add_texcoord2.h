#pragma once

#include "kx/graphics/graphics_types.h"

namespace kx {
namespace graphics {

// The format with one more texture-coordinate set of two coordinates: the
// first empty three-bit set field from bit 10 gets 2. A format that already
// has eight sets is returned unchanged.
VertexFormat vertex_format_add_texcoord2(VertexFormat format);

} // namespace graphics
} // namespace kx
