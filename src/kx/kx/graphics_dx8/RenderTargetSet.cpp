/*
 * Instantiates the shared render target set for Direct3D 8 and defines its type id.
 */
#include "kx/graphics_dx8/RenderTargetSet.h"

#include "kx/graphics_dx8/GraphicsDevice.h"
#include "kx/graphics_dx8/Texture.h"

namespace kx {

template class graphics_dx::RenderTargetSet<graphics_dx8::Dx8>;

namespace graphics_dx8 {

KX_DEFINE_TYPE_ID(RenderTargetSet);

} // namespace graphics_dx8
} // namespace kx
