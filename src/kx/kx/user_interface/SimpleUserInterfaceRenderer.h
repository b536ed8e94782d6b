#pragma once

#include "kx/render_system/BaseRenderer.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace render_system {
struct DrawState;
} // namespace render_system

namespace user_interface {

class BaseControl;

// A rectangle in window pixels, right and bottom exclusive.
struct ScreenRectangle {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const ScreenRectangle& a, const ScreenRectangle& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// Draws a window's control tree depth first under a pixel projection,
// skipping hidden and transparent subtrees and clipping with the scissor
// rectangle where a control asks for it.
class SimpleUserInterfaceRenderer : public render_system::BaseRenderer {
public:
    void prepare() override {}
    void render(render_system::RenderContext* context) override;

    // One control and its subtree inside the clip.
    void draw_control(render_system::DrawState& state, BaseControl& control, const ScreenRectangle& clip);

    // The tree to draw; the window sets it to its UI context's root each frame.
    std::shared_ptr<BaseControl> root;
};

} // namespace user_interface
} // namespace kx
