/*
 * Maps a texture format to its Direct3D 9 format through a switch without a default. A value
 * outside the listed cases reaches the throw, so a new format needs its own case here.
 */
#include "kx/graphics_dx9/texture_format_to_dx9.h"

#include "kx/Exception.h"

namespace kx {
namespace graphics_dx9 {

platform::direct3d9::Format texture_format_to_dx9(graphics::TextureFormat format) {
    namespace f = platform::direct3d9::format;
    switch (format) {
    case graphics::TextureFormat::Float32:
        return f::kR32F;
    case graphics::TextureFormat::TwoHalfFloats:
        return f::kG16R16F;
    case graphics::TextureFormat::Color32:
        return f::kA8R8G8B8;
    }
    throw make_unreachable("texture_format_to_dx9", 19, "D3DFORMAT to_dx9(const graphics::TextureFormat format)");
}

} // namespace graphics_dx9
} // namespace kx
