#pragma once

namespace kx {
namespace render_system {

// Where one glyph's cell lies in the font's atlas (normalised) and how big
// it is on screen (pixels).
struct GlyphRecord {
    float atlas_left = 0.0f;
    float atlas_top = 0.0f;
    float atlas_right = 0.0f;
    float atlas_bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float advance = 0.0f;

    friend bool operator==(const GlyphRecord& a, const GlyphRecord& b) {
        return a.atlas_left == b.atlas_left && a.atlas_top == b.atlas_top && a.atlas_right == b.atlas_right &&
               a.atlas_bottom == b.atlas_bottom && a.width == b.width && a.height == b.height &&
               a.advance == b.advance;
    }
    friend bool operator!=(const GlyphRecord& a, const GlyphRecord& b) { return !(a == b); }
};

} // namespace render_system
} // namespace kx
