#pragma once

#include "kx/graphics/graphics_types.h"

#include <cstdint>

namespace kx {
namespace graphics {

// Bytes of one component (0 for anything but a single component bit).
uint32_t vertex_component_size(uint32_t component);

// Number of coordinates of texture-coordinate set k (0-7).
uint32_t vertex_format_coordinate_count(VertexFormat format, uint32_t set);

// Bytes per vertex: the present components plus 4 per coordinate.
uint32_t vertex_format_size(VertexFormat format);

// Offset of a component: the sizes of the present components with lower
// bits. kTextureCoordinates gives the offset of the first coordinate set.
uint32_t vertex_format_offset(VertexFormat format, uint32_t component);

// Number of consecutive coordinate sets from set 0 whose count is not zero.
uint32_t vertex_format_texture_set_count(VertexFormat format);

} // namespace graphics
} // namespace kx
