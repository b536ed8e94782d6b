#pragma once

#include "kx/user_interface/BaseControlRenderable.h"

#include <memory>
#include <string>

namespace kx {
namespace render_system {
class RenderContext;
} // namespace render_system

namespace user_interface {

class EditControl;
class RectanglePrimitive;
class SimpleTrueTypeFontPrimitive;

// The text of an EditControl centred in its box (25 pixels, the full glyph
// set) and, while the field has the focus, the caret. An empty field shows
// its hint instead, if it has one. It cannot be copied.
class EditControlRenderable : public BaseControlRenderable {
public:
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override;

    EditControlRenderable(const render_system::RenderContext* render_context, const std::string& face);
    ~EditControlRenderable() override;

    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override { return 16; }
    void on_control_colour_changed() override;

    SimpleTrueTypeFontPrimitive& text_primitive() { return *text_; }
    RectanglePrimitive& caret() { return *caret_; }

private:
    // The empty field's hint, centred, with the caret just before it.
    void render_hint(EditControl& edit, render_system::DrawState& state, bool focused);

    const render_system::RenderContext* render_context_;
    std::string face_;
    std::shared_ptr<SimpleTrueTypeFontPrimitive> text_;
    std::shared_ptr<SimpleTrueTypeFontPrimitive> hint_;
    std::shared_ptr<RectanglePrimitive> caret_;
};

} // namespace user_interface
} // namespace kx
