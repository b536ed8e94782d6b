/*
 * Compiles the shared texture template for Direct3D 9 and defines the type ids of both Texture and
 * CubeTexture.
 */
#include "kx/graphics_dx9/Texture.h"

#include "kx/graphics_dx9/CubeTexture.h"
#include "kx/graphics_dx9/GraphicsDevice.h"

namespace kx {

template class graphics_dx::Texture<graphics_dx9::Dx9>;

namespace graphics_dx9 {

KX_DEFINE_TYPE_ID(Texture);
KX_DEFINE_TYPE_ID(CubeTexture);

} // namespace graphics_dx9
} // namespace kx
