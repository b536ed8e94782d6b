#pragma once

#include "kx/user_interface/StretchRectangleRenderable.h"

namespace kx {
namespace base_game {

// The dimming backdrop of a dialog: the shade picture of the UI picture
// stretched over the backdrop control.
class BackShadeRenderable : public user_interface::StretchRectangleRenderable {
public:
    explicit BackShadeRenderable(const render_system::RenderContext* render_context);
    ~BackShadeRenderable() override;

    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;

protected:
    BackShadeRenderable(const BackShadeRenderable& other) = default;
};

} // namespace base_game
} // namespace kx
