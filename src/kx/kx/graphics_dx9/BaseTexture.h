#pragma once

#include "kx/graphics_dx/BaseTexture.h"
#include "kx/graphics_dx9/Dx9.h"

namespace kx {
namespace graphics_dx9 {

// A texture of this device: it may hold a native texture, which set_texture binds.
using BaseTexture = graphics_dx::BaseTexture<Dx9>;

} // namespace graphics_dx9
} // namespace kx
