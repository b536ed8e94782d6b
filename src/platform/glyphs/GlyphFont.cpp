/*
 * Finds an installed font through fontconfig and rasterises single UTF-16 units with FreeType into
 * an 8-bit coverage picture. open_font resolves family and style to a file, a face index and flags
 * for imitated styles, sizes the face, and hands library and face over to the font object.
 * Vertical metrics are worked out once, at construction, while advances and pictures are fetched
 * from the face on each call. Drawing overwrites the face's one glyph slot, so even const methods
 * change FreeType state and one font must not be used on two threads at once.
 */
#include "platform/glyphs/GlyphFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>

namespace platform {
namespace glyphs {

// Negative sizes become 0 and give an empty picture. pixels_ is sized from the clamped members,
// which works because they are declared before it.
CoverageSurface::CoverageSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

void CoverageSurface::clear() { std::fill(pixels_.begin(), pixels_.end(), uint8_t(0)); }

uint8_t CoverageSurface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void CoverageSurface::cover(int x, int y, uint8_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
    // The larger value wins, so overlapping glyphs cannot wrap around: 200 then 90 stays 200,
    // where an 8-bit sum would give 34.
    p = std::max(p, value);
}

namespace {

struct Match {
    std::string file;
    int index = 0;
    std::string family;
    std::string style;
    bool embolden = false;
    bool oblique = false;
};

// One configuration for the process, made on first use and released at exit
// (the library's implicit default configuration is never released).
class Configuration {
public:
    Configuration() : config_(FcInitLoadConfigAndFonts()) {}
    ~Configuration() {
        if (config_) FcConfigDestroy(config_);
    }
    // A copy would destroy the same configuration twice.
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    FcConfig* get() const { return config_; }

private:
    FcConfig* config_;
};

FcConfig* configuration() {
    // A function-local static is initialised once even when several threads arrive together. It
    // may hold null if loading failed, which find_match checks.
    static Configuration configuration;
    return configuration.get();
}

bool wants_bold(FontStyle s) { return s == FontStyle::bold || s == FontStyle::bold_italic; }
bool wants_italic(FontStyle s) { return s == FontStyle::italic || s == FontStyle::bold_italic; }

bool find_match(const std::string& family, FontStyle style, Match& out) {
    FcConfig* config = configuration();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, wants_bold(style) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, wants_italic(style) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration rules and then defaults must be applied before FcFontMatch, which expects a
    // completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool found = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed below.
        out.file = reinterpret_cast<const char*>(file);
        found = true;
    }
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch && text)
        out.family = reinterpret_cast<const char*>(text);
    if (FcPatternGetString(match, FC_STYLE, 0, &text) == FcResultMatch && text)
        out.style = reinterpret_cast<const char*>(text);
    // These starting values stand when the match lacks the property, so a face of unknown weight
    // counts as regular and is emboldened for a bold request.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    // A family without the asked-for style is drawn with a synthesised one.
    out.embolden = embolden == FcTrue || (wants_bold(style) && weight < FC_WEIGHT_DEMIBOLD);
    // Only an upright match is slanted; an italic or oblique face already leans.
    out.oblique = wants_italic(style) && slant == FC_SLANT_ROMAN;
    FcPatternDestroy(match);
    return found;
}

class FreeTypeFont : public GlyphFont {
public:
    FreeTypeFont(FT_Library library, FT_Face face, float pixel_size, const Match& match)
        : library_(library), face_(face), pixel_size_(pixel_size), embolden_(match.embolden),
          oblique_(match.oblique) {
        // Design units become pixels through this scale: at 24 pixels and 2048 units per em, an
        // ascender of 1900 gives about 22.27. FreeType's descender is negative below the baseline,
        // so it is negated into a positive distance.
        const float em = face_->units_per_EM > 0 ? float(face_->units_per_EM) : 1.0f;
        scale_ = pixel_size_ / em;
        if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) {
            ascent_ = float(face_->ascender) * scale_;
            descent_ = float(-face_->descender) * scale_;
            line_spacing_ = float(face_->height) * scale_;
        } else {
            // Faces with fixed sizes report metrics in 1/64 pixel: 832 means 13 pixels.
            const FT_Size_Metrics& m = face_->size->metrics;
            ascent_ = float(m.ascender) / 64.0f;
            descent_ = float(-m.descender) / 64.0f;
            line_spacing_ = float(m.height) / 64.0f;
        }
    }

    ~FreeTypeFont() override {
        // The face goes first: releasing the library also frees its faces, and FT_Done_Face would
        // then touch freed memory.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    float line_height() const override { return line_spacing_; }
    float ascent() const override { return ascent_; }
    float descent() const override { return descent_; }
    float line_spacing() const override { return line_spacing_; }

    float advance(uint16_t unit) const override {
        if (is_invisible(unit)) return 0.0f;
        // A unit the face does not map gets index 0, the missing-glyph picture, and is measured
        // and drawn as that.
        const FT_UInt index = FT_Get_Char_Index(face_, unit);
        if (FT_IS_SCALABLE(face_)) {
            FT_Fixed units = 0;
            // Unscaled units avoid rounding to whole pixels: 1139 units at 24 pixels and 2048 per
            // em give about 13.35.
            if (FT_Get_Advance(face_, index, FT_LOAD_NO_SCALE, &units) != 0) return 0.0f;
            return float(units) * scale_;
        }
        if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return 0.0f;
        return float(face_->glyph->advance.x) / 64.0f;
    }

    CharacterBounds measure(uint16_t unit) const override {
        CharacterBounds b;
        b.width = advance(unit);
        b.height = line_height();
        return b;
    }

    void draw(uint16_t unit, CoverageSurface& surface, int x, int y) const override {
        if (is_invisible(unit)) return;
        const FT_UInt index = FT_Get_Char_Index(face_, unit);
        // Unhinted outlines keep the shapes the same across FreeType versions.
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
        FT_GlyphSlot slot = face_->glyph;
        // Slanting and emboldening work on the outline here, so they must come before
        // FT_Render_Glyph replaces it with a bitmap.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (oblique_) FT_GlyphSlot_Oblique(slot);
            if (embolden_) FT_GlyphSlot_Embolden(slot);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer) return;
        // bitmap_top counts upwards from the baseline, while y is the top of the cell. With y 10
        // and ascent 22.27 the baseline is 32, and a bitmap_top of 17 puts the first row at 15.
        const int baseline = y + static_cast<int>(std::lround(ascent_));
        const int left = x + slot->bitmap_left;
        const int top = baseline - slot->bitmap_top;
        // Stretches coarser grey scales to 0..255: with 5 greys levels is 4, and a value of 2
        // becomes 127.
        const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.pitch >= 0
                ? bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch
                : bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - row) * -bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int value = levels == 255 ? line[col] : line[col] * 255 / levels;
                // Zero would change nothing under the larger-wins rule. Parts of a glyph beyond
                // the surface are dropped by cover.
                if (value) surface.cover(left + int(col), top + int(row), static_cast<uint8_t>(value));
            }
        }
    }

private:
    // Control units and lone surrogate halves have no picture and no width.
    static bool is_invisible(uint16_t unit) { return unit < 0x20 || (unit >= 0xD800 && unit <= 0xDFFF); }

    // Both handles are owned by this object from construction on.
    FT_Library library_;
    FT_Face face_;
    float pixel_size_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float line_spacing_ = 0.0f;
    // Used by draw alone; advance ignores it, so an emboldened glyph keeps the plain face's width.
    bool embolden_;
    bool oblique_;
};

} // namespace

std::shared_ptr<GlyphFont> open_font(const std::string& family, float pixel_size, FontStyle style) {
    // Written as a negation so that NaN is refused along with zero and negative sizes; 4096 itself
    // is accepted.
    if (!(pixel_size > 0.0f) || pixel_size > 4096.0f) return nullptr;
    Match match;
    if (!find_match(family, style, match)) return nullptr;
    // Each font has its own library handle, so fonts on different threads share nothing.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, match.file.c_str(), match.index, &face) != 0) {
        // No font object exists yet to release the library, so it is done here.
        FT_Done_FreeType(library);
        return nullptr;
    }
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 16.5 becomes 1056. A face that
    // refuses the size falls back to its first fixed one, if it has any.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixel_size * 64.0f)), 72, 72) != 0 &&
        face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
    }
    return std::make_shared<FreeTypeFont>(library, face, pixel_size, match);
}

std::string matched_family(const std::string& family, FontStyle style) {
    Match match;
    // A failed match gives an empty string, without the colon.
    if (!find_match(family, style, match)) return std::string();
    return match.family + ":" + match.style;
}

} // namespace glyphs
} // namespace platform
