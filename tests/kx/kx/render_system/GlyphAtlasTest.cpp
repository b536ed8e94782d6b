#include "kx/render_system/GlyphAtlas.h"

#include "platform/glyphs/FakeGlyphFont.h"
#include "platform/glyphs/GlyphFont.h"

#include <gtest/gtest.h>

using kx::render_system::GlyphAtlas;
using kx::render_system::build_glyph_atlas;
using platform::glyphs::FakeGlyphFont;

namespace {

// Pixel (x, y) counted from the top; the atlas stores the bottom row first.
const uint8_t* pixel(const GlyphAtlas& atlas, int x, int y) {
    return &atlas.pixels[(static_cast<size_t>(atlas.height - 1 - y) * atlas.width + x) * 4];
}

} // namespace

TEST(GlyphAtlas, AnEmptyListGivesTheSmallestEmptyAtlas) {
    FakeGlyphFont font(10.0f);
    GlyphAtlas atlas;
    ASSERT_TRUE(build_glyph_atlas(L"", font, atlas));
    EXPECT_EQ(atlas.width, 64);
    EXPECT_EQ(atlas.height, 64);
    EXPECT_TRUE(atlas.glyphs.empty());
    EXPECT_EQ(atlas.pixels, std::vector<uint8_t>(64 * 64 * 4, 0));
}

TEST(GlyphAtlas, PicksTheSmallestAreaAndTheWiderSideFirst) {
    // Cells of 12 x 10 (10 wide plus ceil(0.15 x 10) for overhang), 14 apart,
    // rows 12 apart: a 64 x 64 atlas holds 4 x 5 of them.
    FakeGlyphFont font(10.0f);
    struct Case {
        size_t glyphs;
        int width;
        int height;
    };
    const Case cases[] = {{1, 64, 64}, {20, 64, 64}, {21, 128, 64}, {45, 128, 64}, {46, 256, 64}};
    for (const Case& c : cases) {
        GlyphAtlas atlas;
        ASSERT_TRUE(build_glyph_atlas(std::wstring(c.glyphs, L'a'), font, atlas)) << c.glyphs;
        EXPECT_EQ(atlas.width, c.width) << c.glyphs;
        EXPECT_EQ(atlas.height, c.height) << c.glyphs;
        EXPECT_EQ(atlas.glyphs.size(), c.glyphs);
    }
}

TEST(GlyphAtlas, RecordsPointAtTheCells) {
    FakeGlyphFont font(10.0f);
    font.set_advance(L'b', 6.5f);
    GlyphAtlas atlas;
    ASSERT_TRUE(build_glyph_atlas(L"aaaab", font, atlas));
    ASSERT_EQ(atlas.width, 64);
    ASSERT_EQ(atlas.glyphs.size(), 5u);

    const auto& first = atlas.glyphs[0];
    EXPECT_EQ(first.first, L'a');
    EXPECT_FLOAT_EQ(first.second.atlas_left, 1.5f / 64);
    EXPECT_FLOAT_EQ(first.second.atlas_top, 1.5f / 64);
    EXPECT_FLOAT_EQ(first.second.atlas_right, 13.5f / 64);
    EXPECT_FLOAT_EQ(first.second.atlas_bottom, 11.5f / 64);
    EXPECT_EQ(first.second.width, 12.0f);
    EXPECT_EQ(first.second.height, 10.0f);
    EXPECT_EQ(first.second.advance, 10.0f);

    // The fifth glyph wraps to the next row, 12 pixels lower, and is 2 + 7 wide.
    const auto& fifth = atlas.glyphs[4];
    EXPECT_EQ(fifth.first, L'b');
    EXPECT_FLOAT_EQ(fifth.second.atlas_left, 1.5f / 64);
    EXPECT_FLOAT_EQ(fifth.second.atlas_top, 13.5f / 64);
    EXPECT_EQ(fifth.second.width, 9.0f);
    EXPECT_EQ(fifth.second.advance, 6.5f);
}

TEST(GlyphAtlas, CellsAreWhiteWithCoverageAsAlpha) {
    FakeGlyphFont font(10.0f);
    GlyphAtlas atlas;
    ASSERT_TRUE(build_glyph_atlas(L"a", font, atlas));
    // The glyph is drawn one pixel into its cell, which starts at (1, 1):
    // ink covers atlas columns and rows 2 to 11.
    struct Case {
        int x, y;
        uint8_t rgb, alpha;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       // outside every cell
        {1, 1, 255, 0},     // the cell's empty margin
        {2, 2, 255, 255},   // ink
        {11, 11, 255, 255}, // ink
        {13, 12, 255, 0},   // the copied gap right of and below the cell
        {14, 5, 255, 0},    // the gap's second column
        {15, 5, 0, 0},      // beyond the copied gap
        {5, 13, 0, 0},      // below the copied rows
    };
    for (const Case& c : cases) {
        const uint8_t* p = pixel(atlas, c.x, c.y);
        EXPECT_EQ(p[0], c.rgb) << c.x << "," << c.y;
        EXPECT_EQ(p[2], c.rgb) << c.x << "," << c.y;
        EXPECT_EQ(p[3], c.alpha) << c.x << "," << c.y;
    }
}

TEST(GlyphAtlas, FractionalLineHeightsCopyOneRowMoreThanTheyStep) {
    // h = 18.4: rows 0 to 20 are copied, the next text row starts 20 lower.
    FakeGlyphFont font(18.4f, 0.0f, 0.0f, 20.0f);
    GlyphAtlas atlas;
    ASSERT_TRUE(build_glyph_atlas(std::wstring(3, L'a'), font, atlas));
    ASSERT_EQ(atlas.width, 64);
    EXPECT_FLOAT_EQ(atlas.glyphs[2].second.atlas_top, 21.5f / atlas.height);
    EXPECT_EQ(atlas.glyphs[0].second.height, 19.0f);
    EXPECT_FLOAT_EQ(atlas.glyphs[0].second.atlas_bottom, (1.0f + 18.4f) / atlas.height + 0.5f / atlas.height);
}

TEST(GlyphAtlas, CopiesStopAtTheAtlasEdge) {
    // One cell that ends one pixel before the right edge: its gap columns reach past it.
    FakeGlyphFont font(10.0f, 0.0f, 0.0f, 60.0f);
    GlyphAtlas atlas;
    ASSERT_TRUE(build_glyph_atlas(L"a", font, atlas));
    EXPECT_EQ(atlas.width, 64);
    EXPECT_EQ(atlas.pixels.size(), 64u * 64u * 4u);
    EXPECT_EQ(pixel(atlas, 63, 5)[0], 255);
}

TEST(GlyphAtlas, NothingFitsBeyond1024) {
    // 334-pixel cells 292 rows apart: nine fit into 1024 x 1024, ten do not.
    FakeGlyphFont font(290.0f, 0.0f, 0.0f, 290.0f);
    GlyphAtlas atlas;
    EXPECT_TRUE(build_glyph_atlas(std::wstring(9, L'a'), font, atlas));
    EXPECT_EQ(atlas.width, 1024);
    EXPECT_FALSE(build_glyph_atlas(std::wstring(10, L'a'), font, atlas));
}

TEST(GlyphAtlas, RealGlyphsLeaveInkInTheirCells) {
    auto font = platform::glyphs::open_font("DejaVu Sans", 16.0f, platform::glyphs::FontStyle::regular);
    ASSERT_TRUE(font);
    GlyphAtlas atlas;
    ASSERT_TRUE(build_glyph_atlas(L"\xFEFF" L"AB", *font, atlas));
    ASSERT_EQ(atlas.glyphs.size(), 3u);
    EXPECT_EQ(atlas.glyphs[0].first, 0xFEFF);
    for (size_t i = 1; i < 3; ++i) {
        const auto& r = atlas.glyphs[i].second;
        const int left = static_cast<int>(r.atlas_left * atlas.width);
        const int top = static_cast<int>(r.atlas_top * atlas.height);
        long ink = 0;
        for (int y = top; y < top + static_cast<int>(r.height); ++y)
            for (int x = left; x < left + static_cast<int>(r.width); ++x) ink += pixel(atlas, x, y)[3];
        EXPECT_GT(ink, 255 * 20) << i;
        EXPECT_NEAR(r.advance, font->advance(atlas.glyphs[i].first), 1e-4);
    }
}
