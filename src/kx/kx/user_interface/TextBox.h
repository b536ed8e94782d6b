#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace render_system {
class TrueTypeFont;
} // namespace render_system

namespace user_interface {

// The text of an edit field broken into lines, laid out lazily with its font.
class TextBox {
public:
    struct Line {
        int32_t start = 0;
        int32_t length = 0;
        bool ends_with_newline = false;

        friend bool operator==(const Line& a, const Line& b) {
            return a.start == b.start && a.length == b.length && a.ends_with_newline == b.ends_with_newline;
        }
    };

    // A column and a line.
    struct Location {
        int32_t column = 0;
        int32_t line = 0;

        friend bool operator==(const Location& a, const Location& b) {
            return a.column == b.column && a.line == b.line;
        }
    };

    explicit TextBox(std::shared_ptr<const render_system::TrueTypeFont> font = nullptr);

    const std::shared_ptr<const render_system::TrueTypeFont>& font() const { return font_; }
    void set_font(std::shared_ptr<const render_system::TrueTypeFont> font);

    const std::wstring& text() const { return text_; }
    void set_text(const std::wstring& text);

    // 0 or less: no wrapping.
    float wrap_width() const { return wrap_width_; }
    void set_wrap_width(float width);

    // The lines, laid out first when the text or wrap width changed.
    const std::vector<Line>& lines();
    int32_t line_count();
    // Empty for an empty line and for the index one past the last line.
    std::wstring line_text(int32_t index);
    bool line_ends_with_newline(int32_t index);

    // The column and line at a point, lines being line_height + line_gap apart.
    Location position_at(float line_height, float line_gap, const mathematics::Vector2f& point);

private:
    void layout();

    std::shared_ptr<const render_system::TrueTypeFont> font_;
    std::wstring text_;
    float wrap_width_ = 0.0f;
    std::vector<Line> lines_;
    bool layout_valid_ = false;
};

} // namespace user_interface
} // namespace kx
