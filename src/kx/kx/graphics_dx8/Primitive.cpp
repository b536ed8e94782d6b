/*
 * Instantiates the shared primitive template for Direct3D 8 and defines its type id.
 */
#include "kx/graphics_dx8/Primitive.h"

#include "kx/graphics_dx8/GraphicsDevice.h"

namespace kx {

template class graphics_dx::Primitive<graphics_dx8::Dx8>;

namespace graphics_dx8 {

KX_DEFINE_TYPE_ID(Primitive);

} // namespace graphics_dx8
} // namespace kx
