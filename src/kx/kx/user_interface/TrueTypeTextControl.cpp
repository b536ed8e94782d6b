/*
 * Builds a text label from a control, a renderable that draws the text and a font looked up with
 * the same face, size and numeric setting. The text lives in the control, and the renderable reads
 * it from there.
 */
#include "kx/user_interface/TrueTypeTextControl.h"

#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeFontRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(TrueTypeTextControl);

TrueTypeTextControl::TrueTypeTextControl(UserInterfaceContext* context, const std::string& name,
                                         const std::string& face, int32_t pixel_size, bool numeric_only)
    : BaseControl(name, context) {
    // A null context is accepted here and passes a null render context on to the renderable.
    set_renderable(std::make_shared<TrueTypeFontRenderable>(context ? context->render_context().get() : nullptr, face,
                                                            pixel_size, numeric_only));
    // Without a fonts manager the font member stays null, so users of it have to check.
    if (std::shared_ptr<render_system::BaseFontsManager> fonts = render_system::fonts_manager())
        font = fonts->get_font(face, pixel_size, numeric_only);
}

// The font is shared with the original, while the text is a separate copy.
TrueTypeTextControl::TrueTypeTextControl(const TrueTypeTextControl& other)
    : BaseControl(other), font(other.font), alignment_flags(other.alignment_flags), word_wrap(other.word_wrap),
      text_(other.text_) {}

int32_t TrueTypeTextControl::type_id() const { return s_type_id; }

BaseControl::Pointer TrueTypeTextControl::on_clone() const {
    return Pointer(new TrueTypeTextControl(*this));
}

} // namespace user_interface
} // namespace kx
