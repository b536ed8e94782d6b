/*
 * Draws the control tree from the root down, each control before its children, so that children
 * lie on top. render sets up a pixel projection and the scissor test, then draw_control recurses,
 * handing every child the clip rectangle its parent arrived at. A clipping control can only narrow
 * that rectangle, and once it is empty the whole branch is skipped.
 */
#include "kx/user_interface/SimpleUserInterfaceRenderer.h"

#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/DrawState.h"
#include "kx/render_system/RenderContext.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/BaseControlRenderable.h"

#include <algorithm>
#include <vector>

namespace kx {
namespace user_interface {

void SimpleUserInterfaceRenderer::render(render_system::RenderContext* context) {
    if (!context || !context->device() || !root) return;
    graphics::GraphicsDevice& device = *context->device();
    const int32_t w = device.parameters().width;
    const int32_t h = device.parameters().height;
    render_system::DrawState state;
    state.render_context = context;
    // Maps pixels to clip space with y pointing down: at 800 by 600, (0, 0) goes to (-1, 1), (400,
    // 300) to (0, 0) and (800, 600) to (1, -1).
    state.set_projection_matrix(mathematics::Matrix4x4f(2.0f / float(w), 0, 0, 0,  //
                                                        0, -2.0f / float(h), 0, 0, //
                                                        0, 0, 1, 0,                //
                                                        -1, 1, 0, 1));
    // The rectangle clips only with the scissor test on, and nothing else turns it on.
    device.set_render_state(graphics::RenderState::ScissorTestEnable, graphics::RenderStateValue::True);
    draw_control(state, *root, ScreenRectangle{0, 0, w, h});
    // The last control drawn left its own rectangle set, which would cut whatever is drawn next.
    device.set_scissor_rect(0, 0, w, h);
}

void SimpleUserInterfaceRenderer::draw_control(render_system::DrawState& state, BaseControl& control,
                                               const ScreenRectangle& clip) {
    // Returning here drops the children too. The negated comparison also turns away an alpha that
    // is not a number.
    if (!control.is_visible() || !(control.world_colour().a > 0.0001f)) return;

    const mathematics::Matrix4x4f& world = control.world_transform();
    ScreenRectangle own = clip;
    // A control that does not clip passes its parent's rectangle on, for its own picture as well
    // as its children.
    if (control.clip_children) {
        const mathematics::Vector2f o = control.anchor_offset();
        const mathematics::Vector2f s = control.size();
        const mathematics::Vector2f corners[4] = {{o.x, o.y}, {o.x, o.y + s.y}, {o.x + s.x, o.y + s.y}, {o.x + s.x, o.y}};
        float left = 0, top = 0, right = 0, bottom = 0;
        for (int i = 0; i < 4; ++i) {
            // The scissor rectangle is upright, so a turned or mirrored control is clipped to the
            // bounds of its four transformed corners.
            const mathematics::Vector4f p = world.transform(mathematics::Vector4f(corners[i].x, corners[i].y, 0, 1));
            left = i ? std::min(left, p.x) : p.x;
            top = i ? std::min(top, p.y) : p.y;
            right = i ? std::max(right, p.x) : p.x;
            bottom = i ? std::max(bottom, p.y) : p.y;
        }
        own.left = std::max(clip.left, static_cast<int32_t>(left));
        own.top = std::max(clip.top, static_cast<int32_t>(top));
        own.right = std::min(clip.right, static_cast<int32_t>(right));
        own.bottom = std::min(clip.bottom, static_cast<int32_t>(bottom));
        // A control wholly outside the clip gives crossed edges: 120 to 150 within 0 to 100 yields
        // left 120 and right 100. Raising right to 120 makes the width 0, and the test below ends
        // the branch.
        own.right = std::max(own.right, own.left);
        own.bottom = std::max(own.bottom, own.top);
    }
    if (own.right - own.left < 1 || own.bottom - own.top < 1) return;

    graphics::GraphicsDevice& device = *state.render_context->device();
    device.set_scissor_rect(own.left, own.top, own.right, own.bottom);
    if (const std::shared_ptr<BaseControlRenderable>& renderable = control.renderable()) {
        state.set_world_matrix(world);
        renderable->render(state);
    }
    // A copy of the list, which keeps the children alive and the loop valid if drawing one changes
    // the tree.
    const std::vector<std::shared_ptr<BaseControl>> children = control.children();
    for (const auto& child : children) draw_control(state, *child, own);
}

} // namespace user_interface
} // namespace kx
