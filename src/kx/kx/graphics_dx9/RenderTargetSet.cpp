/*
 * Compiles the shared render target set template for Direct3D 9 and defines its type id.
 */
#include "kx/graphics_dx9/RenderTargetSet.h"

#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/Texture.h"

namespace kx {

template class graphics_dx::RenderTargetSet<graphics_dx9::Dx9>;

namespace graphics_dx9 {

KX_DEFINE_TYPE_ID(RenderTargetSet);

} // namespace graphics_dx9
} // namespace kx
