/*
 * Instantiates the shared vertex and index buffers for Direct3D 8, with the device's full
 * definition included, and defines their type ids.
 */
#include "kx/graphics_dx8/GraphicsDevice.h"
#include "kx/graphics_dx8/IndexBuffer.h"
#include "kx/graphics_dx8/VertexBuffer.h"

namespace kx {

template class graphics_dx::VertexBuffer<graphics_dx8::Dx8>;
template class graphics_dx::IndexBuffer<graphics_dx8::Dx8>;

namespace graphics_dx8 {

KX_DEFINE_TYPE_ID(VertexBuffer);
KX_DEFINE_TYPE_ID(IndexBuffer);

} // namespace graphics_dx8
} // namespace kx
