#pragma once

#include "kx/render_system/GlyphRecord.h"
#include "kx/resource_manager/BaseBinaryResource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kx {
namespace render_system {

// A pre-rasterised font: glyph cells in an atlas picture that is fetched
// separately, keyed by UTF-16 unit, and five metrics in pixels.
class TrueTypeFont : public resource_manager::BaseBinaryResource {
    KX_DECLARE_TYPE_ID();

public:
    using GlyphTable = std::map<uint16_t, GlyphRecord>;

    TrueTypeFont();
    ~TrueTypeFont() override;

    int32_t type_id() const override;

    // ".ttfd" layout. A stream that ends early leaves the font not readable.
    void read_binary(resource_manager::BinaryReader& reader) override;
    void write_binary(resource_manager::BinaryWriter& writer) override;

    // False after a read that ran out of data; such a font is not handed out.
    bool readable() const { return readable_; }

    // The record of a unit; a missing unit gets the first glyph's record, and
    // an empty table gives none.
    const GlyphRecord* glyph(uint16_t code) const;
    void add_glyph(uint16_t code, const GlyphRecord& record) { glyphs_[code] = record; }
    const GlyphTable& glyphs() const { return glyphs_; }

    // Width of one line: spaces count the space width, everything else its
    // glyph's advance. No kerning, no line breaks.
    float text_width(const std::wstring& text) const;

    float line_height() const { return line_height_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float line_spacing() const { return line_spacing_; }
    float space_width() const { return space_width_; }
    void set_metrics(float line_height, float ascent, float descent, float line_spacing, float space_width);

private:
    GlyphTable glyphs_;
    float line_height_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float line_spacing_ = 0.0f;
    float space_width_ = 0.0f;
    bool readable_ = true;
};

// The font resource {file name, 1502, device 0}; empty when unavailable.
std::shared_ptr<TrueTypeFont> true_type_font_by_name(const std::string& file_name);

} // namespace render_system
} // namespace kx
