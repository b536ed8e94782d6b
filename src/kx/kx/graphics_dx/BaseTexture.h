#pragma once

#include "kx/graphics/BaseTexture.h"
#include "platform/soft_device/Texture.h"

#include <memory>

namespace kx {
namespace graphics_dx {

// A texture of a Direct3D device: it may hold a native texture, which the
// device's set_texture binds.
template <typename Dx>
class BaseTexture : public graphics::BaseTexture {
public:
    explicit BaseTexture(typename Dx::Device* device) : graphics::BaseTexture(device), m_dx_device(device) {}

    // Null until storage is made.
    virtual std::shared_ptr<platform::soft_device::Texture> native_texture() const { return m_native; }

protected:
    typename Dx::Device* dx_device() const { return m_dx_device; }

    std::shared_ptr<platform::soft_device::Texture> m_native;

private:
    typename Dx::Device* m_dx_device;
};

} // namespace graphics_dx
} // namespace kx
