/*
 * Instantiates the shared texture for Direct3D 8, chooses native texture formats and extends
 * unlocking with a preload.
 */
#include "kx/graphics_dx8/Texture.h"

#include "kx/Exception.h"
#include "kx/graphics_dx8/CubeTexture.h"
#include "kx/graphics_dx8/GraphicsDevice.h"

namespace kx {

template class graphics_dx::Texture<graphics_dx8::Dx8>;

namespace graphics_dx8 {

namespace d3d = platform::direct3d8;

KX_DEFINE_TYPE_ID(Texture);
KX_DEFINE_TYPE_ID(CubeTexture);

d3d::Format texture_format_to_dx8(graphics::TextureFormat format) {
    switch (format) {
    // Both formats share one native format, so it cannot tell them apart afterwards.
    case graphics::TextureFormat::Float32:
    case graphics::TextureFormat::Color32:
        return d3d::format::kA8R8G8B8;
    case graphics::TextureFormat::TwoHalfFloats:
        return d3d::format::kG16R16;
    }
    throw make_unreachable("texture_format_to_Dx8", 19, "D3DFORMAT to_dx8(const graphics::TextureFormat format)");
}

void Texture::unlock() {
    // The base unlocks first, so the preload comes after writing has ended.
    graphics_dx::Texture<Dx8>::unlock();
    if (m_native) m_native->preload();
}

} // namespace graphics_dx8
} // namespace kx
