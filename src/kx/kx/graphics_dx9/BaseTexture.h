#pragma once

#include "kx/graphics/BaseTexture.h"
#include "platform/direct3d9/Direct3D9.h"

#include <memory>

namespace kx {
namespace graphics_dx9 {

class GraphicsDevice;

// A texture of this device: it may hold a native texture, which set_texture binds.
class BaseTexture : public graphics::BaseTexture {
public:
    explicit BaseTexture(GraphicsDevice* device);

    // Null until storage is made.
    virtual std::shared_ptr<platform::direct3d9::Texture> native_texture() const { return m_native; }

protected:
    GraphicsDevice* dx9_device() const { return m_dx9_device; }

    std::shared_ptr<platform::direct3d9::Texture> m_native;

private:
    GraphicsDevice* m_dx9_device;
};

} // namespace graphics_dx9
} // namespace kx
