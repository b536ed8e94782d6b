#pragma once

#include "kx/graphics/graphics_types.h"
#include "platform/direct3d9/Direct3D9.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace graphics_dx9 {

// The declaration usage of one component bit; the unreachable-point error
// for anything that is not a component.
uint8_t vertex_format_component_usage(uint32_t component);

// The elements of a format's declaration, the end marker included.
std::vector<platform::direct3d9::VertexElement> vertex_declaration_elements(graphics::VertexFormat format);

} // namespace graphics_dx9
} // namespace kx
