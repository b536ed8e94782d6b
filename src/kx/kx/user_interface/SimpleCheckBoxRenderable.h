#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseCheckBoxControlRenderable.h"

#include <memory>

namespace kx {
namespace render_system {
class RenderContext;
} // namespace render_system

namespace user_interface {

class RectanglePrimitive;

// The check box picture for its state, with a glow over it while hovered.
class SimpleCheckBoxRenderable : public BaseCheckBoxControlRenderable {
public:
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override;

    explicit SimpleCheckBoxRenderable(const render_system::RenderContext* render_context);
    ~SimpleCheckBoxRenderable() override;

    // A working copy, so a copied check box draws.
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override { return 16; }
    void on_control_colour_changed() override;

    RectanglePrimitive& unchecked_picture() { return *unchecked_; }
    RectanglePrimitive& checked_picture() { return *checked_; }
    RectanglePrimitive& hover_picture() { return *hover_; }

protected:
    // Where a look of its own lies in the UI picture: the two states side by
    // side in one size, and the hover picture with its offset from the control.
    struct Pictures {
        mathematics::Vector2f unchecked, checked, size, hover, hover_size, hover_offset;
    };
    SimpleCheckBoxRenderable(const render_system::RenderContext* render_context, const Pictures& pictures);
    SimpleCheckBoxRenderable(const SimpleCheckBoxRenderable& other);

private:
    std::shared_ptr<RectanglePrimitive> unchecked_;
    std::shared_ptr<RectanglePrimitive> checked_;
    std::shared_ptr<RectanglePrimitive> hover_;
};

} // namespace user_interface
} // namespace kx
