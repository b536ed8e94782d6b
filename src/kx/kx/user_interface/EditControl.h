#pragma once

#include "kx/image/Color4.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/TextPosition.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {

class EditBoxTextValidator;
class EditControlRenderable;
class TextBox;

// A text entry field: takes the focus when clicked, then characters and
// editing keys; keeps a caret and a selection anchor in its text box and
// asks the validator before any change of the text.
class EditControl : public BaseControl {
public:
    EditControl(UserInterfaceContext* context, const std::string& face);
    ~EditControl() override;

    void on_cursor_message(const Message& message, int32_t hit_state) override;
    void on_command_message(const Message& message) override;
    void on_symbol_message(const Message& message) override;
    void on_size_changed() override;

    const std::shared_ptr<TextBox>& text_box() const { return text_box_; }
    const std::wstring& text() const;
    TextPosition& caret() { return caret_; }
    TextPosition& anchor() { return anchor_; }
    const std::shared_ptr<EditControlRenderable>& edit_renderable() const { return renderable_; }

    bool single_line() const { return single_line_; }
    // Multi-line fields wrap at their width and take line feeds.
    void set_single_line(bool single_line);

    // Multiplies the control's colour for the text (not the caret).
    const image::Color4f& text_colour() const { return text_colour_; }
    void set_text_colour(const image::Color4f& colour);

    // What to type, drawn smaller in its own colour while the field is empty.
    const std::wstring& hint() const { return hint_; }
    const image::Color4f& hint_colour() const { return hint_colour_; }
    void set_hint(const std::wstring& hint, const image::Color4f& colour);

    std::function<void()> enter_callback;
    std::function<void()> tab_callback;
    std::shared_ptr<EditBoxTextValidator> validator;
    // The first character typed into the empty field is upper-cased once.
    bool capitalise_first = true;

private:
    bool has_focus() const;
    bool accepts(const std::wstring& text) const;
    // Replaces the range [first, last) by the insertion and puts the caret after it.
    bool replace(int32_t first, int32_t last, const std::wstring& insertion, bool ask_validator);

    std::shared_ptr<TextBox> text_box_;
    TextPosition caret_;
    TextPosition anchor_;
    bool single_line_ = true;
    std::shared_ptr<EditControlRenderable> renderable_;
    image::Color4f text_colour_{1.0f, 1.0f, 1.0f, 1.0f};
    std::wstring hint_;
    image::Color4f hint_colour_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace user_interface
} // namespace kx
