#include "kx/user_interface/EditControlRenderable.h"

#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/SimpleTrueTypeFontPrimitive.h"
#include "kx/user_interface/TextBox.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/user_interface/renderable_colours.h"
#include "kx/user_interface/text_layout.h"
#include "kx/render_system/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(EditControlRenderable);

int32_t EditControlRenderable::type_id() const { return s_type_id; }

namespace {
constexpr uint32_t kCentred = kAlignHorizontalCentre | kAlignVerticalCentre;
// Columns the letters at the caret move apart by while the field has the focus.
constexpr float kCaretGap = 4.0f;
constexpr int32_t kHintPixelSize = 16;
} // namespace

EditControlRenderable::EditControlRenderable(const render_system::RenderContext* render_context,
                                             const std::string& face)
    : render_context_(render_context), face_(face),
      text_(std::make_shared<SimpleTrueTypeFontPrimitive>(render_context, face, 25, false)),
      caret_(std::make_shared<RectanglePrimitive>(render_context, mathematics::Vector2f(21, 0),
                                                  mathematics::Vector2f(12, 35))) {}

EditControlRenderable::~EditControlRenderable() = default;

void EditControlRenderable::render(render_system::DrawState& state) {
    auto* edit = dynamic_cast<EditControl*>(owner());
    if (!edit) return;
    const std::wstring text = edit->text();
    const bool focused = edit->context() && edit->context()->focus_control() == edit;
    if (text.empty() && !edit->hint().empty()) {
        render_hint(*edit, state, focused);
        return;
    }
    if (!focused) {
        text_->draw_text(text, state, edit->size(), kCentred, false);
        return;
    }
    // Letters often stand two columns apart or less: the caret gets a gap of
    // its own between them, so a column stays clear on either side of it.
    const size_t caret_index = std::min(static_cast<size_t>(std::max(edit->caret().index(), 0)), text.size());
    text_->draw_line_with_gap(text, state, edit->size(), kCentred, caret_index, kCaretGap);
    if (!text_->font()) return;
    const mathematics::Vector2f p =
        text_position(*text_->font(), text, static_cast<int32_t>(caret_index), edit->size(), kCentred, 0, 1);
    // Glyph cells start at whole pixels with the pen inside: the next letter's
    // pen is there. The caret's column (the first of its picture) stands two
    // before it, mid-gap.
    const float pen = std::ceil(p.x + kCaretGap * 0.5f) + render_system::kGlyphPenInset;
    caret_->offset = mathematics::Vector2f(pen - 3.0f, p.y - 34.0f);
    caret_->build_geometry();
    caret_->draw(state);
}

// A hint starting at the caret reads as a name begun mid-field: centred, it
// reads as the empty field's own, and the caret before it shows where the
// name goes. Typing puts the first letter in the middle, as the name stays.
void EditControlRenderable::render_hint(EditControl& edit, render_system::DrawState& state, bool focused) {
    if (!hint_) {
        hint_ = std::make_shared<SimpleTrueTypeFontPrimitive>(render_context_, face_, kHintPixelSize, false);
        copy_owner_colours(edit, *hint_->material_instance(), edit.hint_colour());
    }
    hint_->draw_text(edit.hint(), state, edit.size(), kCentred, false);
    if (!focused || !hint_->font() || !text_->font()) return;
    const float hint_x = text_position(*hint_->font(), edit.hint(), 0, edit.size(), kCentred, 0, 1).x;
    const float line_y = text_position(*text_->font(), std::wstring(), 0, edit.size(), kCentred, 0, 1).y;
    // The caret's column (its picture's second) a gap clear of the hint's first letter.
    caret_->offset = mathematics::Vector2f(std::floor(hint_x) - kCaretGap - 1.0f, line_y - 34.0f);
    caret_->build_geometry();
    caret_->draw(state);
}

void EditControlRenderable::on_control_colour_changed() {
    auto* edit = dynamic_cast<EditControl*>(owner());
    if (!edit) return;
    copy_owner_colours(*edit, *text_->material_instance(), edit->text_colour());
    if (hint_) copy_owner_colours(*edit, *hint_->material_instance(), edit->hint_colour());
    copy_owner_colours(*edit, *caret_->material_instance());
}

} // namespace user_interface
} // namespace kx
