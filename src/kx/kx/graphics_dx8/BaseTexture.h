#pragma once

#include "kx/graphics/BaseTexture.h"
#include "platform/direct3d8/Device.h"

#include <memory>

namespace kx {
namespace graphics_dx8 {

class GraphicsDevice;

// A texture of this device: it may hold a native texture, which set_texture binds.
class BaseTexture : public graphics::BaseTexture {
public:
    explicit BaseTexture(GraphicsDevice* device);

    // Null until storage is made.
    virtual std::shared_ptr<platform::direct3d8::Texture> native_texture() const { return m_native; }

protected:
    GraphicsDevice* dx8_device() const { return m_dx8_device; }

    std::shared_ptr<platform::direct3d8::Texture> m_native;

private:
    GraphicsDevice* m_dx8_device;
};

} // namespace graphics_dx8
} // namespace kx
