#pragma once

#include "kx/render_system/GlyphRecord.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace glyphs {
class GlyphFont;
} // namespace glyphs
} // namespace platform

namespace kx {
namespace render_system {

// A glyph's pen point lies this many pixels right of its cell's left edge:
// the cell keeps a column for ink that reaches left of the pen.
constexpr float kGlyphPenInset = 1.0f;

// A rasterised font's atlas picture and the records of its glyphs.
struct GlyphAtlas {
    int32_t width = 0;
    int32_t height = 0;
    // Red, green, blue, alpha per pixel, bottom row first: white with the
    // glyph coverage as alpha inside the cells, zero elsewhere.
    std::vector<uint8_t> pixels;
    // In glyph-list order; a unit listed twice appears twice.
    std::vector<std::pair<uint16_t, GlyphRecord>> glyphs;
};

// Draws every unit of the list with the font and packs the cells into the
// atlas of smallest area, sides 64 to 1024, the wider one first among equal
// areas. False when not even 1024 x 1024 holds them all.
bool build_glyph_atlas(const std::wstring& glyph_list, const platform::glyphs::GlyphFont& font, GlyphAtlas& atlas);

} // namespace render_system
} // namespace kx
