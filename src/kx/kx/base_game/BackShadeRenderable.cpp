/*
 * Sets up a stretched rectangle from a fixed 4 by 4 patch at (8, 8) with a border of 1, and clones
 * it by copying.
 */
#include "kx/base_game/BackShadeRenderable.h"

namespace kx {
namespace base_game {

namespace {
// Where the shade lies in "user_interface.png".
const mathematics::Vector2f kShadePosition(8.0f, 8.0f);
const mathematics::Vector2f kShadeSize(4.0f, 4.0f);
constexpr float kShadeBorder = 1.0f;
} // namespace

BackShadeRenderable::BackShadeRenderable(const render_system::RenderContext* render_context)
    : StretchRectangleRenderable(render_context, kShadePosition, kShadeSize, kShadeBorder) {}

BackShadeRenderable::~BackShadeRenderable() = default;

std::shared_ptr<render_system::BaseRenderable> BackShadeRenderable::on_clone() const {
    // make_shared cannot reach the protected copy constructor, but a member can.
    return std::shared_ptr<BackShadeRenderable>(new BackShadeRenderable(*this));
}

} // namespace base_game
} // namespace kx
