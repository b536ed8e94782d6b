#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace glyphs {

// Style of a font as the rasteriser asks for it.
enum class FontStyle { regular = 0, bold = 1, italic = 2, bold_italic = 3 };

// Bounds of one character laid out at the origin, in pixels.
struct CharacterBounds {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Eight-bit coverage picture the glyphs are drawn into: 0 background, 255 fully covered.
class CoverageSurface {
public:
    CoverageSurface(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void clear();
    // Coverage at (x, y); 0 outside the surface.
    uint8_t pixel(int x, int y) const;
    // Combines a coverage value into (x, y), keeping the larger; ignored outside.
    void cover(int x, int y, uint8_t value);

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// One face at one pixel size: the metrics, measuring and drawing of single
// UTF-16 units that building a glyph atlas needs.
class GlyphFont {
public:
    virtual ~GlyphFont() = default;

    // Height of a line (the face's line spacing at this size).
    virtual float line_height() const = 0;
    virtual float ascent() const = 0;
    virtual float descent() const = 0;
    virtual float line_spacing() const = 0;

    // Exact horizontal pen advance of one unit, unhinted.
    virtual float advance(uint16_t unit) const = 0;
    // The cell the unit occupies when laid out at the origin: it starts at the
    // pen, is as wide as the advance and as tall as a line.
    virtual CharacterBounds measure(uint16_t unit) const = 0;
    // Draws the unit anti-aliased with its cell's top-left corner at (x, y).
    virtual void draw(uint16_t unit, CoverageSurface& surface, int x, int y) const = 0;
};

// Opens the installed face nearest to the family and style (fontconfig picks
// a substitute when the family is missing) at the pixel size. Empty when no
// usable font is installed at all.
std::shared_ptr<GlyphFont> open_font(const std::string& family, float pixel_size, FontStyle style);

// The family and style fontconfig picks for a request, for diagnostics and tests.
std::string matched_family(const std::string& family, FontStyle style);

} // namespace glyphs
} // namespace platform
