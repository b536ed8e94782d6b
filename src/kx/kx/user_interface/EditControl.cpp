/*
 * Turns clicks, characters and editing keys into focus, caret and text changes. Every edit goes
 * through replace, which builds the changed string, lets the validator refuse it and only then
 * updates the text box, caret and anchor. The selection is the range between caret and anchor,
 * which may stand in either order, and is empty when their indices are equal.
 */
#include "kx/user_interface/EditControl.h"

#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/EditBoxTextValidator.h"
#include "kx/user_interface/EditControlRenderable.h"
#include "kx/user_interface/SimpleTrueTypeFontPrimitive.h"
#include "kx/user_interface/TextBox.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <algorithm>

namespace kx {
namespace user_interface {

EditControl::EditControl(UserInterfaceContext* context, const std::string& face)
    : BaseControl("", context),
      renderable_(std::make_shared<EditControlRenderable>(context ? context->render_context().get() : nullptr, face)) {
    // The order matters: the font comes from the renderable built above, and the caret needs the
    // text box.
    text_box_ = std::make_shared<TextBox>(renderable_->text_primitive().font());
    caret_ = TextPosition(text_box_.get());
    // Line metrics from the font make Up and Down move by lines.
    if (const auto& font = text_box_->font()) caret_.set_line_metrics(font->line_height(), font->line_height(), 0.0f);
    // Copied only now, so that the anchor starts with the caret's line metrics as well.
    anchor_ = caret_;
    set_renderable(renderable_);
}

EditControl::~EditControl() = default;

const std::wstring& EditControl::text() const { return text_box_->text(); }

void EditControl::set_single_line(bool single_line) {
    single_line_ = single_line;
    // The wrap width depends on the mode, so it is worked out again here.
    on_size_changed();
}

void EditControl::set_text_colour(const image::Color4f& colour) {
    text_colour_ = colour;
    // The renderable reads the colour back from its owner in this call; without it the materials
    // would keep the old one.
    renderable_->on_control_colour_changed();
}

void EditControl::set_hint(const std::wstring& hint, const image::Color4f& colour) {
    hint_ = hint;
    hint_colour_ = colour;
    renderable_->on_control_colour_changed();
}

bool EditControl::has_focus() const { return context() && context()->focus_control() == this; }

bool EditControl::accepts(const std::wstring& text) const { return !validator || validator->validate(text); }

void EditControl::on_cursor_message(const Message& message, int32_t hit_state) {
    // A click into a field that already has the focus changes nothing, the caret included.
    if (message.kind != kLeftButtonDown || hit_state != hit_mode || !context() || has_focus()) return;
    context()->take_focus(this);
}

void EditControl::on_size_changed() { text_box_->set_wrap_width(single_line_ ? 0.0f : size().x); }

// Needs 0 <= first <= last <= length, which is why callers order caret and anchor with min and
// max. Replacing [1, 3) of "abcd" by "X" gives "aXd" with the caret at 2. A refusal returns before
// anything is stored, so text and selection stay as they were.
bool EditControl::replace(int32_t first, int32_t last, const std::wstring& insertion, bool ask_validator) {
    std::wstring changed = text();
    changed.replace(static_cast<size_t>(first), static_cast<size_t>(last - first), insertion);
    if (ask_validator && !accepts(changed)) return false;
    text_box_->set_text(changed);
    // Follows set_text because the index counts in the changed text; copying it to the anchor
    // empties the selection.
    caret_.set_index(first + static_cast<int32_t>(insertion.size()));
    anchor_ = caret_;
    return true;
}

void EditControl::on_symbol_message(const Message& message) {
    if (message.kind != kCharacter) return;
    wchar_t c = message.character();
    if (text().empty() && capitalise_first) {
        // Only a to z are raised, but any first character uses up the flag: after a leading digit
        // no letter is raised.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        capitalise_first = false;
    }
    const int32_t i = caret_.index();
    const int32_t j = anchor_.index();
    replace(std::min(i, j), std::max(i, j), std::wstring(1, c), true);
}

void EditControl::on_command_message(const Message& message) {
    // Command keys walk the whole tree, so a field without the focus has to ignore them.
    // has_focus() is also false without a context, which makes the context() call below valid.
    if (!has_focus()) return;
    const bool shift = context()->shift_held;
    const int32_t i = caret_.index();
    const int32_t j = anchor_.index();
    const int32_t length = static_cast<int32_t>(text().size());
    switch (message.kind) {
    case kBackspace:
        // A selection is removed alone, without the character before it. With none and the caret
        // at 2, [1, 2) goes; at 0 the key does nothing.
        if (i != j) {
            replace(std::min(i, j), std::max(i, j), std::wstring(), true);
        } else if (i > 0) {
            replace(i - 1, i, std::wstring(), true);
        }
        break;
    case kDelete:
        if (i != j) {
            replace(std::min(i, j), std::max(i, j), std::wstring(), true);
        } else if (i < length) {
            replace(i, i + 1, std::wstring(), true);
        }
        break;
    case kLeft:
    case kRight:
    case kUp:
    case kDown:
        if (message.kind == kLeft) caret_.move_left();
        if (message.kind == kRight) caret_.move_right();
        if (message.kind == kUp) caret_.move_up();
        if (message.kind == kDown) caret_.move_down();
        // With Shift the anchor stays behind and the selection stretches to the caret; without it
        // the selection collapses.
        if (!shift) anchor_ = caret_;
        break;
    case kHome:
        caret_.set_column(0);
        if (!shift) anchor_.set_column(0);
        break;
    case kEnd:
        // The caret's line indexes lines() below, so a line past the last one must leave the key
        // without effect.
        if (caret_.line() < text_box_->line_count()) {
            const int32_t end = text_box_->lines()[static_cast<size_t>(caret_.line())].length;
            caret_.set_column(end);
            if (!shift) anchor_.set_column(end);
        }
        break;
    case kEnter:
        // A single-line field never takes the line feed; Enter only calls the callback, if one is
        // set.
        if (single_line_) {
            if (enter_callback) enter_callback();
        } else {
            // A line feed is a change of the text like any other: the validator decides.
            replace(std::min(i, j), std::max(i, j), L"\n", true);
        }
        break;
    case kTab:
        if (tab_callback) tab_callback();
        break;
    default:
        break;
    }
}

} // namespace user_interface
} // namespace kx
