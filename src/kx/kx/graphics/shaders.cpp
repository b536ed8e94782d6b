#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"

namespace kx {
namespace graphics {

KX_DEFINE_TYPE_ID(PixelShader);
KX_DEFINE_TYPE_ID(VertexShader);

} // namespace graphics
} // namespace kx
