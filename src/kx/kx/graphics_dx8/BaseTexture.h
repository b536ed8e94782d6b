#pragma once

#include "kx/graphics_dx/BaseTexture.h"
#include "kx/graphics_dx8/Dx8.h"

namespace kx {
namespace graphics_dx8 {

// A texture of this device: it may hold a native texture, which set_texture binds.
using BaseTexture = graphics_dx::BaseTexture<Dx8>;

} // namespace graphics_dx8
} // namespace kx
