/*
 * Connects a text control to the primitive that draws its text. render() hands over the control's
 * current text, size, alignment and wrapping each time, so changes to them need no notification.
 * Colours are the exception: they are copied into the primitive's material instance when the
 * control reports a change.
 */
#include "kx/user_interface/TrueTypeFontRenderable.h"

#include "kx/user_interface/SimpleTrueTypeFontPrimitive.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/renderable_colours.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(TrueTypeFontRenderable);

int32_t TrueTypeFontRenderable::type_id() const { return s_type_id; }

TrueTypeFontRenderable::TrueTypeFontRenderable(const render_system::RenderContext* render_context,
                                               const std::string& face, int32_t pixel_size, bool numeric_only)
    : primitive_(std::make_shared<SimpleTrueTypeFontPrimitive>(render_context, face, pixel_size, numeric_only)) {}

// The primitive is copied, not shared, so each renderable works with its own.
TrueTypeFontRenderable::TrueTypeFontRenderable(const TrueTypeFontRenderable& other)
    : BaseControlRenderable(other), primitive_(std::make_shared<SimpleTrueTypeFontPrimitive>(*other.primitive_)) {}

TrueTypeFontRenderable::~TrueTypeFontRenderable() = default;

std::shared_ptr<render_system::BaseRenderable> TrueTypeFontRenderable::on_clone() const {
    return std::shared_ptr<TrueTypeFontRenderable>(new TrueTypeFontRenderable(*this));
}

void TrueTypeFontRenderable::render(render_system::DrawState& state) {
    auto* text = dynamic_cast<TrueTypeTextControl*>(owner());
    // The cast gives null both without an owner and for an owner of another class; nothing is
    // drawn then.
    if (!text) return;
    primitive_->draw_text(text->text(), state, text->size(), text->alignment_flags, text->word_wrap);
}

int32_t TrueTypeFontRenderable::pass_order() const { return first_pass_order(*primitive_->material_instance()); }

void TrueTypeFontRenderable::on_control_colour_changed() {
    if (owner()) copy_owner_colours(*owner(), *primitive_->material_instance());
}

} // namespace user_interface
} // namespace kx
