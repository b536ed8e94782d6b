/*
 * Breaks a text into lines, kept as start and length within the text, and finds the line and
 * column under a point. The setters just mark the layout as stale; lines() redoes it at the next
 * read once there is a font, and the other queries go through lines(), so several changes in a row
 * cost one layout.
 */
#include "kx/user_interface/TextBox.h"

#include "kx/render_system/TrueTypeFont.h"

#include <algorithm>

namespace kx {
namespace user_interface {

TextBox::TextBox(std::shared_ptr<const render_system::TrueTypeFont> font) : font_(std::move(font)) {}

void TextBox::set_font(std::shared_ptr<const render_system::TrueTypeFont> font) {
    font_ = std::move(font);
    layout_valid_ = false;
}

void TextBox::set_text(const std::wstring& text) {
    text_ = text;
    layout_valid_ = false;
}

void TextBox::set_wrap_width(float width) {
    wrap_width_ = width;
    layout_valid_ = false;
}

const std::vector<TextBox::Line>& TextBox::lines() {
    if (!layout_valid_ && font_) layout();
    return lines_;
}

int32_t TextBox::line_count() { return static_cast<int32_t>(lines().size()); }

std::wstring TextBox::line_text(int32_t index) {
    const std::vector<Line>& all = lines();
    if (index < 0 || index >= static_cast<int32_t>(all.size())) return std::wstring();
    const Line& line = all[static_cast<size_t>(index)];
    return text_.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length));
}

bool TextBox::line_ends_with_newline(int32_t index) {
    const std::vector<Line>& all = lines();
    if (index < 0 || index >= static_cast<int32_t>(all.size())) return false;
    return all[static_cast<size_t>(index)].ends_with_newline;
}

void TextBox::layout() {
    layout_valid_ = true;
    lines_.clear();
    const int32_t n = static_cast<int32_t>(text_.size());
    if (n == 0) return;
    if (wrap_width_ <= 0.0f) {
        // Without wrapping the whole text is one line, line feeds included.
        lines_.push_back({0, n, false});
        return;
    }
    // s is the start of the current line and p the last space seen in it, or -1.
    int32_t s = 0;
    int32_t p = -1;
    for (int32_t i = 0; i < n; ++i) {
        const wchar_t ch = text_[static_cast<size_t>(i)];
        if (ch == L'\n') {
            // The length leaves the line feed out and the flag records it: "ab\ncd" gives {0, 2,
            // true} and then {3, 2, false}.
            lines_.push_back({s, i - s, true});
            p = -1;
            s = i + 1;
        } else if (ch == L' ') {
            p = i;
        }
        if (i < s) continue; // nothing to measure right after a line feed
        const float width = font_->text_width(text_.substr(static_cast<size_t>(s), static_cast<size_t>(i - s + 1)));
        if (width >= wrap_width_) {
            if (p < 0 || p == i) {
                // No space, or the space itself overflows: it starts the next line.
                lines_.push_back({s, i - s, false});
                s = i;
            } else {
                // The space stays at the end of this line and the word after it moves down. If "ab
                // cd" overflows at i = 4, p is 2, the line is {0, 3} and the next starts at 3.
                lines_.push_back({s, p - s + 1, false});
                s = p + 1;
            }
            // The recorded space now belongs to the finished line or starts the new one, so it
            // must not serve as a break again.
            p = -1;
        }
    }
    // A text ending in a line feed gets no empty last line here; its last line just has the flag
    // set. Callers treat the index one past the last line as that empty line.
    if (s < n) lines_.push_back({s, n - s, false});
}

TextBox::Location TextBox::position_at(float line_height, float line_gap, const mathematics::Vector2f& point) {
    Location result;
    if (line_height <= 0.0f || !font_) return result;
    // A pitch that truncates to 0 would divide by zero; lines are at least a pixel apart.
    const int32_t pitch = std::max(1, static_cast<int32_t>(line_height + line_gap + 0.5f));
    int32_t line = std::max(0, static_cast<int32_t>(point.y + 0.5f) / pitch);
    const std::vector<Line>& all = lines();
    if (all.empty()) return result;
    bool past_end = false;
    if (line >= static_cast<int32_t>(all.size())) {
        line = static_cast<int32_t>(all.size()) - 1;
        past_end = true;
    }
    // Below a text that ends in a line feed, the place is the start of the empty line after it.
    if (past_end && all.back().ends_with_newline) {
        result.line = line + 1;
        result.column = 0;
        return result;
    }
    const Line& l = all[static_cast<size_t>(line)];
    const std::wstring text = text_.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length));
    int32_t column = 0;
    // Takes the longest prefix narrower than x. With prefix widths 0, 8 and 16, x = 12 gives
    // column 1; an x of 0 or less matches none and leaves column 0.
    for (int32_t k = l.length; k >= 0; --k) {
        if (point.x > font_->text_width(text.substr(0, static_cast<size_t>(k)))) {
            column = k;
            break;
        }
    }
    result.line = line;
    result.column = column;
    return result;
}

} // namespace user_interface
} // namespace kx
