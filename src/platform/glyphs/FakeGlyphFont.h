#pragma once

#include "platform/glyphs/GlyphFont.h"

#include <cmath>
#include <map>

namespace platform {
namespace glyphs {

// Test double: every unit is a solid box as wide as its advance and as tall
// as a line; counts the calls so tests can see how often a font was used.
class FakeGlyphFont : public GlyphFont {
public:
    explicit FakeGlyphFont(float line_height, float ascent = 0.0f, float descent = 0.0f,
                           float default_advance = 10.0f)
        : line_height_(line_height), ascent_(ascent), descent_(descent), default_advance_(default_advance) {}

    void set_advance(uint16_t unit, float advance) { advances_[unit] = advance; }

    float line_height() const override { return line_height_; }
    float ascent() const override { return ascent_; }
    float descent() const override { return descent_; }
    float line_spacing() const override { return line_height_; }

    float advance(uint16_t unit) const override {
        auto it = advances_.find(unit);
        return it == advances_.end() ? default_advance_ : it->second;
    }

    CharacterBounds measure(uint16_t unit) const override {
        ++measure_calls;
        CharacterBounds b;
        b.width = advance(unit);
        b.height = line_height_;
        return b;
    }

    void draw(uint16_t unit, CoverageSurface& surface, int x, int y) const override {
        ++draw_calls;
        const int w = static_cast<int>(std::ceil(advance(unit)));
        const int h = static_cast<int>(std::ceil(line_height_));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) surface.cover(x + c, y + r, 255);
    }

    mutable int measure_calls = 0;
    mutable int draw_calls = 0;

private:
    float line_height_;
    float ascent_;
    float descent_;
    float default_advance_;
    std::map<uint16_t, float> advances_;
};

} // namespace glyphs
} // namespace platform
