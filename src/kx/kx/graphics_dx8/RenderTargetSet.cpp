#include "kx/graphics_dx8/RenderTargetSet.h"

#include "kx/graphics_dx8/GraphicsDevice.h"
#include "kx/graphics_dx8/Texture.h"

namespace kx {
namespace graphics_dx8 {

namespace d3d = platform::direct3d8;

KX_DEFINE_TYPE_ID(RenderTargetSet);

RenderTargetSet::RenderTargetSet(GraphicsDevice* device) : graphics::RenderTargetSet(device) {}

void RenderTargetSet::set_target(uint8_t index, const std::shared_ptr<graphics::DeviceResource>& resource) {
    set_target_surface(index, nullptr);
    if (!resource) return;
    const auto* texture = dynamic_cast<const BaseTexture*>(resource.get());
    if (!texture || texture->type_id() != Texture::s_type_id) return;
    std::shared_ptr<d3d::Texture> native = texture->native_texture();
    std::shared_ptr<d3d::Surface> surface;
    if (native && d3d::succeeded(native->get_surface_level(0, surface)) && surface) {
        set_target_surface(index, surface);
    }
}

} // namespace graphics_dx8
} // namespace kx
