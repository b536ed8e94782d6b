/*
 * Constructs the Direct3D 8 shader objects by handing their device to the common shader bases.
 */
#include "kx/graphics_dx8/Shaders.h"

#include "kx/graphics_dx8/GraphicsDevice.h"

namespace kx {
namespace graphics_dx8 {

PixelShader::PixelShader(GraphicsDevice* device) : graphics::PixelShader(device) {}

VertexShader::VertexShader(GraphicsDevice* device) : graphics::VertexShader(device) {}

} // namespace graphics_dx8
} // namespace kx
