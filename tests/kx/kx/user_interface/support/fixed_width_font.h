#pragma once

#include "kx/render_system/TrueTypeFont.h"

#include <memory>

namespace kx_test {

// A font in which every character, the space included, is `advance` wide.
inline std::shared_ptr<kx::render_system::TrueTypeFont> fixed_width_font(float advance = 10.0f,
                                                                         float line_height = 20.0f) {
    auto font = std::make_shared<kx::render_system::TrueTypeFont>();
    font->set_metrics(line_height, line_height * 0.75f, line_height * 0.25f, line_height, advance);
    kx::render_system::GlyphRecord r;
    r.advance = advance;
    r.width = advance;
    r.height = line_height;
    r.atlas_right = 0.25f;
    r.atlas_bottom = 0.25f;
    font->add_glyph(L'a', r);
    return font;
}

} // namespace kx_test
