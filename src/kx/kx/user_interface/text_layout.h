#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace render_system {
struct GlyphRecord;
class TrueTypeFont;
} // namespace render_system

namespace user_interface {

// Alignment flags of text (the anchor bits of controls).
enum TextAlignment : uint32_t {
    kAlignLeft = 0x01,
    kAlignHorizontalCentre = 0x02,
    kAlignRight = 0x04,
    kAlignTop = 0x08,
    kAlignVerticalCentre = 0x10,
    kAlignBottom = 0x20,
};

// Splits a text into the lines a text control draws. Without word wrap the
// text is one line (line feeds included). With it, lines break at line feeds
// and at the last space before the measured width passes the box width; a
// word wider than the box stays whole and the text after the next space or
// line feed starts a new line.
std::vector<std::wstring> split_text_lines(const std::wstring& text, float box_width, bool word_wrap,
                                           const std::function<float(const std::wstring&)>& measure);

// The pen point of line i of n: y is the bottom of the line, x moved right by
// the width of the first count characters (count < 0: the whole line).
mathematics::Vector2f text_position(const render_system::TrueTypeFont& font, const std::wstring& line,
                                    int32_t count, const mathematics::Vector2f& box, uint32_t alignment,
                                    int32_t line_index, int32_t line_count);

// Lays the text out in the box as a text control draws it and calls place for
// each glyph with its record and the left and bottom of its quad (whole pixels).
void lay_out_glyphs(const render_system::TrueTypeFont& font, const std::wstring& text,
                    const mathematics::Vector2f& box, uint32_t alignment, bool word_wrap,
                    const std::function<void(const render_system::GlyphRecord&, float, float)>& place);

// One line laid out as above with a gap of the given width opened before
// character gap_at: the text before it moves left by half the gap, the rest
// right by half, so the line stays centred (an edit field's caret stands there).
void lay_out_line_with_gap(const render_system::TrueTypeFont& font, const std::wstring& line,
                           const mathematics::Vector2f& box, uint32_t alignment, size_t gap_at, float gap,
                           const std::function<void(const render_system::GlyphRecord&, float, float)>& place);

} // namespace user_interface
} // namespace kx
