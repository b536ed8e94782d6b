#pragma once

namespace kx {
namespace render_system {

class RenderContext;

// Draws a window's content once per frame.
class BaseRenderer {
public:
    virtual ~BaseRenderer() = default;
    virtual void prepare() = 0;
    virtual void render(RenderContext* context) = 0;
};

} // namespace render_system
} // namespace kx
