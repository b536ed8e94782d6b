/*
 * Breaks text into lines, finds where each line starts in a box, and reports a position for each
 * glyph through a callback. Lines are split first, because the vertical position of a line depends
 * on how many there are. The same pen calculation serves whole texts, a single line with a gap,
 * and the offset of a character within a line.
 */
#include "kx/user_interface/text_layout.h"

#include "kx/render_system/TrueTypeFont.h"

#include <cmath>

namespace kx {
namespace user_interface {

std::vector<std::wstring> split_text_lines(const std::wstring& text, float box_width, bool word_wrap,
                                           const std::function<float(const std::wstring&)>& measure) {
    std::vector<std::wstring> lines;
    if (!word_wrap) {
        lines.push_back(text);
        return lines;
    }
    const size_t n = text.size();
    size_t start = 0;
    bool have_space = false;
    size_t last_space = 0;
    bool overflow = false;
    std::wstring buffer;
    size_t i = 0;
    while (i < n) {
        const wchar_t ch = text[i];
        if (overflow) {
            // A word wider than the box is kept whole up to its end.
            if (ch == L' ' || ch == L'\n') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
                buffer.clear();
                have_space = false;
                overflow = false;
            }
            ++i;
            continue;
        }
        if (ch == L'\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
            buffer.clear();
            have_space = false;
        }
        // The buffer mirrors the current line from start up to i, so the measured width covers the
        // whole candidate line and not just the newest character.
        buffer.push_back(ch);
        if (ch == L' ') {
            have_space = true;
            last_space = i;
        }
        // With 10 units per character and a box of 50, "abc def" reaches 60 at the "e"; the last
        // space is at 3, so "abc" becomes a line and scanning resumes at index 4. A width equal to
        // the box still fits.
        if (measure(buffer) > box_width) {
            if (!have_space) {
                overflow = true;
            } else {
                lines.push_back(text.substr(start, last_space - start));
                start = last_space + 1;
                // Goes back to the character after the space, since those already scanned belong
                // to the new line and must be measured again from its start.
                i = last_space + 1;
                buffer.clear();
                have_space = false;
                continue;
            }
        }
        ++i;
    }
    // Nothing is added when the text is used up, so with word wrap an empty text gives no lines
    // and a final line feed adds no empty one.
    if (start < n) lines.push_back(text.substr(start));
    return lines;
}

mathematics::Vector2f text_position(const render_system::TrueTypeFont& font, const std::wstring& line,
                                    int32_t count, const mathematics::Vector2f& box, uint32_t alignment,
                                    int32_t line_index, int32_t line_count) {
    const float L = font.line_height();
    const float d = font.text_width(line);
    const float i = float(line_index);
    const float N = float(line_count);
    mathematics::Vector2f p(0.0f, 0.0f);
    // No horizontal flag leaves x at 0, the left edge. The tests run in sequence, so a later flag
    // replaces the value of an earlier one on the same axis.
    if (alignment & kAlignHorizontalCentre) p.x = (box.x - d) * 0.5f;
    if (alignment & kAlignRight) p.x = box.x - d;
    if (alignment & kAlignTop) p.y = L * (i + 1.0f);
    // For a box 100 high and two lines of 20, the block's bottom is (100 + 40) / 2 = 70, which
    // puts the lines at 50 and 70.
    if (alignment & kAlignVerticalCentre) p.y = (box.y + L * N) * 0.5f - L * (N - i - 1.0f);
    if (alignment & kAlignBottom) p.y = box.y - L * (N - i - 1.0f);
    // The negative test must come first, as the cast would turn a negative count into a huge one.
    // A count past the end is treated as the whole line.
    if (count < 0 || static_cast<size_t>(count) >= line.size()) {
        p.x += d;
    } else if (count > 0) {
        p.x += font.text_width(line.substr(0, static_cast<size_t>(count)));
    }
    return p;
}

void lay_out_glyphs(const render_system::TrueTypeFont& font, const std::wstring& text,
                    const mathematics::Vector2f& box, uint32_t alignment, bool word_wrap,
                    const std::function<void(const render_system::GlyphRecord&, float, float)>& place) {
    const std::vector<std::wstring> lines =
        split_text_lines(text, box.x, word_wrap, [&font](const std::wstring& s) { return font.text_width(s); });
    const int32_t line_count = static_cast<int32_t>(lines.size());
    for (int32_t i = 0; i < line_count; ++i) {
        const std::wstring& line = lines[static_cast<size_t>(i)];
        const mathematics::Vector2f pen = text_position(font, line, 0, box, alignment, i, line_count);
        float x = pen.x;
        const float y = std::ceil(pen.y);
        for (wchar_t unit : line) {
            if (unit == L' ') {
                x += font.space_width();
                continue;
            }
            const render_system::GlyphRecord* g = font.glyph(static_cast<uint16_t>(unit));
            if (!g) continue;
            // Only the placed position is rounded; the pen keeps its fraction so that rounding
            // does not add up. Advances of 7.4 from 0 place glyphs at 0, 8 and 15.
            place(*g, std::ceil(x), y);
            x += g->advance;
        }
    }
}

void lay_out_line_with_gap(const render_system::TrueTypeFont& font, const std::wstring& line,
                           const mathematics::Vector2f& box, uint32_t alignment, size_t gap_at, float gap,
                           const std::function<void(const render_system::GlyphRecord&, float, float)>& place) {
    const mathematics::Vector2f pen = text_position(font, line, 0, box, alignment, 0, 1);
    // With a gap of 6 and a pen at 40, the line starts at 37, and characters from gap_at on end up
    // 3 to the right of their usual place. If gap_at is at or past the end, the text just shifts
    // left by half the gap.
    float x = pen.x - gap * 0.5f;
    const float y = std::ceil(pen.y);
    for (size_t i = 0; i < line.size(); ++i) {
        // Tested before the space check, so that the gap also opens when the character at gap_at
        // is a space.
        if (i == gap_at) x += gap;
        if (line[i] == L' ') {
            x += font.space_width();
            continue;
        }
        const render_system::GlyphRecord* g = font.glyph(static_cast<uint16_t>(line[i]));
        if (!g) continue;
        place(*g, std::ceil(x), y);
        x += g->advance;
    }
}

} // namespace user_interface
} // namespace kx
