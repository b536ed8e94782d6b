/*
 * Compiles the shared primitive template for Direct3D 9 and defines its type id.
 */
#include "kx/graphics_dx9/Primitive.h"

#include "kx/graphics_dx9/GraphicsDevice.h"

namespace kx {

template class graphics_dx::Primitive<graphics_dx9::Dx9>;

namespace graphics_dx9 {

KX_DEFINE_TYPE_ID(Primitive);

} // namespace graphics_dx9
} // namespace kx
