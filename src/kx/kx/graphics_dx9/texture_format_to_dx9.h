#pragma once

#include "kx/graphics/graphics_types.h"
#include "platform/direct3d9/Direct3D9.h"

namespace kx {
namespace graphics_dx9 {

// The native format of a texture format; the unreachable-point error for any other value.
platform::direct3d9::Format texture_format_to_dx9(graphics::TextureFormat format);

} // namespace graphics_dx9
} // namespace kx
