/*
 * Checks glyph metrics and rasterising against fonts found on the machine, so DejaVu Sans has to
 * be installed for the exact numbers to hold. The coverage surface is tested first, because the
 * drawing tests judge a glyph by reading pixels back from it. The font tests open a face by
 * family, pixel size and style, then either compare its metrics with design units scaled to pixels
 * or draw a character into a blank surface and examine the ink. Each test opens its own fonts and
 * shares nothing with the others.
 */
#include "platform/glyphs/GlyphFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace glyphs = platform::glyphs;

namespace {

// Sums the coverage of the whole surface. Zero stands for a blank surface, and a larger total
// means more or denser ink.
long ink(const glyphs::CoverageSurface& s) {
    long sum = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) sum += s.pixel(x, y);
    return sum;
}

} // namespace

TEST(CoverageSurface, ReadsAndWritesOnlyInside) {
    glyphs::CoverageSurface s(4, 3);
    // On a 4 by 3 surface x runs from 0 to 3 and y from 0 to 2, so these writes miss by one step
    // at the left, right and bottom. They must be dropped rather than wrapped into a neighbouring
    // row, where the sum would reveal them.
    s.cover(-1, 0, 200);
    s.cover(4, 0, 200);
    s.cover(0, 3, 200);
    EXPECT_EQ(ink(s), 0);
    s.cover(3, 2, 100);
    s.cover(3, 2, 50); // keeps the larger coverage
    EXPECT_EQ(s.pixel(3, 2), 100);
    EXPECT_EQ(s.pixel(-1, -1), 0);
    EXPECT_EQ(s.pixel(4, 2), 0);
    s.clear();
    EXPECT_EQ(ink(s), 0);
}

TEST(GlyphFont, DejaVuMetricsFollowTheFaceAtThePixelSize) {
    auto font = glyphs::open_font("DejaVu Sans", 20.0f, glyphs::FontStyle::regular);
    ASSERT_TRUE(font);
    // DejaVu Sans: 2048 units per em, ascender 1901, descender -483, line gap included height 2384.
    EXPECT_NEAR(font->ascent(), 1901.0f * 20.0f / 2048.0f, 1e-3);
    // The face stores the descender as a negative number, but descent() reports a positive
    // distance: 483 * 20 / 2048 is about 4.72 pixels.
    EXPECT_NEAR(font->descent(), 483.0f * 20.0f / 2048.0f, 1e-3);
    EXPECT_NEAR(font->line_spacing(), 2384.0f * 20.0f / 2048.0f, 1e-3);
    EXPECT_FLOAT_EQ(font->line_height(), font->line_spacing());
    // The space's advance is 651 units.
    EXPECT_NEAR(font->advance(' '), 651.0f * 20.0f / 2048.0f, 1e-3);
    EXPECT_GT(font->advance('W'), font->advance('i'));
    EXPECT_EQ(font->advance('\n'), 0.0f);

    const glyphs::CharacterBounds b = font->measure('W');
    EXPECT_EQ(b.left, 0.0f);
    EXPECT_EQ(b.top, 0.0f);
    // The measured box is the layout cell, advance by line height from a zero origin, not the
    // tight outline of the ink.
    EXPECT_FLOAT_EQ(b.width, font->advance('W'));
    EXPECT_FLOAT_EQ(b.height, font->line_height());
}

TEST(GlyphFont, MissingFamilyFallsBackToAnInstalledFace) {
    // Only the presence of some match is checked, not its name, so the test passes whichever face
    // is substituted.
    EXPECT_FALSE(glyphs::matched_family("Lithos Pro", glyphs::FontStyle::regular).empty());
    auto font = glyphs::open_font("Lithos Pro", 25.0f, glyphs::FontStyle::regular);
    ASSERT_TRUE(font);
    EXPECT_GT(font->line_height(), 20.0f);
    EXPECT_GT(font->advance('a'), 0.0f);
}

TEST(GlyphFont, RefusesSizesThatCannotBeDrawn) {
    EXPECT_FALSE(glyphs::open_font("DejaVu Sans", 0.0f, glyphs::FontStyle::regular));
    EXPECT_FALSE(glyphs::open_font("DejaVu Sans", -3.0f, glyphs::FontStyle::regular));
}

TEST(GlyphFont, DrawsAntiAliasedInkInsideTheCell) {
    auto font = glyphs::open_font("DejaVu Sans", 20.0f, glyphs::FontStyle::regular);
    ASSERT_TRUE(font);
    glyphs::CoverageSurface s(300, 300);
    font->draw('H', s, 1, 1);
    bool partial = false;
    // The limits start inverted so that the first inked pixel replaces them all. If nothing was
    // drawn, max_x stays at -1 and the assertion after the loop stops the test.
    int min_x = 300, max_x = -1, min_y = 300, max_y = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const int v = s.pixel(x, y);
            if (!v) continue;
            partial = partial || v < 255;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    ASSERT_GE(max_x, 0);
    EXPECT_TRUE(partial);
    // The ink sits right of the pen, within the advance, and on the baseline.
    EXPECT_GE(min_x, 1);
    // The cast drops the fraction of the advance, so one extra pixel is allowed beyond the pen
    // position of 1.
    EXPECT_LE(max_x, 1 + static_cast<int>(font->advance('H')) + 1);
    EXPECT_GE(min_y, 1);
    // The ascent is about 18.56 and rounds to 19. The cell starts at row 1, so the ascent covers
    // rows 1 to 19 and the last inked row is 19, directly above the baseline.
    EXPECT_EQ(max_y, static_cast<int>(std::lround(font->ascent())));
}

TEST(GlyphFont, StylesChangeTheInk) {
    auto regular = glyphs::open_font("DejaVu Sans", 24.0f, glyphs::FontStyle::regular);
    auto bold = glyphs::open_font("DejaVu Sans", 24.0f, glyphs::FontStyle::bold);
    auto italic = glyphs::open_font("DejaVu Sans", 24.0f, glyphs::FontStyle::italic);
    ASSERT_TRUE(regular && bold && italic);
    glyphs::CoverageSurface r(100, 100), b(100, 100), i(100, 100);
    regular->draw('l', r, 10, 10);
    bold->draw('l', b, 10, 10);
    italic->draw('l', i, 10, 10);
    // Bold needs over a quarter more ink than regular: a regular total of 1000 requires more than
    // 1250.
    EXPECT_GT(ink(b), ink(r) * 5 / 4);
    // A slanted stroke reaches further right at the top than at the bottom.
    auto rightmost = [](const glyphs::CoverageSurface& s, int y) {
        for (int x = s.width() - 1; x >= 0; --x)
            if (s.pixel(x, y)) return x;
        return -1;
    };
    int top = -1;
    // The search ends at the first inked row from above; the next loop does the same from below.
    // Any ink gives both rows a value, so checking top alone is enough.
    for (int y = 0; y < 100 && top < 0; ++y)
        if (rightmost(i, y) >= 0) top = y;
    int bottom = -1;
    for (int y = 99; y >= 0 && bottom < 0; --y)
        if (rightmost(i, y) >= 0) bottom = y;
    ASSERT_GE(top, 0);
    EXPECT_GT(rightmost(i, top), rightmost(i, bottom) + 2);
}

TEST(GlyphFont, ControlUnitsAndSurrogatesDrawNothing) {
    auto font = glyphs::open_font("DejaVu Sans", 16.0f, glyphs::FontStyle::regular);
    ASSERT_TRUE(font);
    glyphs::CoverageSurface s(64, 64);
    // The last two values are a high and a low surrogate, which stand for no character on their
    // own. All units draw into one surface, so a single ink check at the end covers them.
    for (uint16_t unit : {uint16_t(0), uint16_t(10), uint16_t(13), uint16_t(0xD800), uint16_t(0xDC00)}) {
        font->draw(unit, s, 1, 1);
        EXPECT_EQ(font->advance(unit), 0.0f) << unit;
    }
    EXPECT_EQ(ink(s), 0);
}
