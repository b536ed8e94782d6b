#pragma once

#include "kx/graphics/RenderTargetSet.h"
#include "kx/graphics_dx/BaseTexture.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace kx {
namespace graphics_dx {

// Holds native surfaces; a replaced surface is let go.
template <typename Dx>
class RenderTargetSet : public graphics::RenderTargetSet {
public:
    explicit RenderTargetSet(typename Dx::Device* device) : graphics::RenderTargetSet(device) {}

    // Only a texture of the ordinary class has a surface to draw into.
    void set_target(uint8_t index, const std::shared_ptr<graphics::DeviceResource>& resource) override;
};

template <typename Dx>
void RenderTargetSet<Dx>::set_target(uint8_t index, const std::shared_ptr<graphics::DeviceResource>& resource) {
    namespace sd = platform::soft_device;
    set_target_surface(index, nullptr);
    if (!resource) return;
    const auto* texture = dynamic_cast<const BaseTexture<Dx>*>(resource.get());
    if (!texture || texture->type_id() != Dx::Texture::s_type_id) return;
    std::shared_ptr<sd::Texture> native = texture->native_texture();
    std::shared_ptr<sd::Surface> surface;
    if (native && sd::succeeded(native->get_surface_level(0, surface)) && surface) {
        set_target_surface(index, surface);
    }
}

} // namespace graphics_dx
} // namespace kx
