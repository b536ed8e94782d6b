#pragma once

#include <memory>

namespace kx {
namespace graphics {
class GraphicsDevice;
} // namespace graphics

namespace render_system {

// The window's graphics device, as the UI context, the renderer and the
// render system reach it.
class RenderContext {
public:
    explicit RenderContext(std::shared_ptr<graphics::GraphicsDevice> device = nullptr)
        : device_(std::move(device)) {}

    const std::shared_ptr<graphics::GraphicsDevice>& device() const { return device_; }
    void set_device(std::shared_ptr<graphics::GraphicsDevice> device) { device_ = std::move(device); }

private:
    std::shared_ptr<graphics::GraphicsDevice> device_;
};

} // namespace render_system
} // namespace kx
