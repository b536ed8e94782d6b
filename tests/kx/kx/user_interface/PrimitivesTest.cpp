/*
 * Checks the geometry that the picture and text primitives build, down to single vertices, texture
 * coordinates and indices. A primitive fills its vertex store from its public fields or from the
 * text it is given, then hands the result to a recording device, so both the store and the
 * recorded draws can be compared. The rectangle builds its geometry on construction, the stretch
 * rectangle needs a size and a call to build_geometry() first, and text is laid out on each draw.
 * Missing pictures and fonts without glyphs must end in nothing visible.
 */
#include "kx/user_interface/RectanglePrimitive.h"

#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/user_interface/SimpleTrueTypeFontPrimitive.h"
#include "kx/user_interface/StretchRectanglePrimitive.h"
#include "kx/user_interface/create_default_material_instance.h"
#include "support/DrawingFixture.h"

using namespace kx;
using kx::mathematics::Vector2f;
using Corner = std::array<float, 4>;

namespace {

class Primitives : public kx_test::DrawingFixture {};

// Reduces a vertex to position and texture coordinates so that one comparison covers all four;
// colour is checked separately.
Corner at(const user_interface::TexturedVertex& v) { return {v.x, v.y, v.u, v.v}; }

} // namespace

TEST_F(Primitives, TheDefaultMaterialInstanceHoldsTheUiPicture) {
    auto a = user_interface::create_default_material_instance(render_context.get());
    auto b = user_interface::create_default_material_instance(render_context.get());
    // Each call makes its own instance, while the material behind the instances is shared.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->material(), b->material());
    EXPECT_EQ(a->material()->id(), resource_manager::ResourceId("ui_textured_2d.rm", 1501, 0));
    ASSERT_TRUE(a->context()->textures[0]);
    EXPECT_EQ(a->context()->textures[0]->id(), resource_manager::ResourceId("user_interface.png", 2001, 0));
}

TEST_F(Primitives, ARectangleMapsItsSourcePixels) {
    user_interface::RectanglePrimitive rectangle(render_context.get(), {69, 85}, {38, 38});
    const auto& v = rectangle.vertex_store().vertices;
    ASSERT_EQ(v.size(), 4u);
    // The picture is 256 pixels wide and high, so a source pixel becomes a texture coordinate by
    // this factor.
    const float s = 1.0f / 256;
    // Corners run top left, bottom left, bottom right, top right. Positions are moved by half a
    // pixel, texture coordinates are not: the source ends at 69 + 38 = 107 and 85 + 38 = 123.
    EXPECT_EQ(at(v[0]), (Corner{-0.5f, -0.5f, 69 * s, 85 * s}));
    EXPECT_EQ(at(v[1]), (Corner{-0.5f, 37.5f, 69 * s, 123 * s}));
    EXPECT_EQ(at(v[2]), (Corner{37.5f, 37.5f, 107 * s, 123 * s}));
    EXPECT_EQ(at(v[3]), (Corner{37.5f, -0.5f, 107 * s, 85 * s}));
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(rectangle.vertex_store().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    rectangle.offset = {-10, 5};
    // A new offset shows only after a rebuild. It moves the positions, -10 - 0.5 = -10.5 and 5 -
    // 0.5 = 4.5, and leaves the texture coordinates as they were.
    rectangle.build_geometry();
    EXPECT_EQ(at(rectangle.vertex_store().vertices[0]), (Corner{-10.5f, 4.5f, 69 * s, 85 * s}));

    rectangle.draw(state);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].primitive_count, 2u);
}

TEST_F(Primitives, PicturesWithoutTheUiPictureHaveNoGeometry) {
    // Has to happen before the primitives are constructed, because they look up the picture then.
    textures->available.clear();
    user_interface::RectanglePrimitive rectangle(render_context.get(), {69, 85}, {38, 38});
    user_interface::StretchRectanglePrimitive stretch(render_context.get(), {27, 143}, {103, 27}, {51, 13}, {0, 0});
    stretch.size = {100, 27};
    stretch.build_geometry();
    EXPECT_TRUE(rectangle.vertex_store().vertices.empty());
    EXPECT_TRUE(stretch.vertex_store().vertices.empty());
    rectangle.draw(state);
    stretch.draw(state);
    // Either no draw at all or draws with no primitives will do.
    for (const auto& d : device->draws) EXPECT_EQ(d.primitive_count, 0u);
}

TEST_F(Primitives, AStretchRectangleSplitsIntoTwentyFiveQuads) {
    user_interface::StretchRectanglePrimitive stretch(render_context.get(), {27, 143}, {103, 27}, {51, 13}, {0, 0});
    EXPECT_TRUE(stretch.vertex_store().vertices.empty()); // nothing before a size is set
    stretch.size = {100, 27};
    stretch.build_geometry();
    const auto& v = stretch.vertex_store().vertices;
    // A grid of 6 by 6 points encloses 5 by 5 quads, and 25 quads with 6 indices each give the 150
    // below.
    ASSERT_EQ(v.size(), 36u);
    // Borders wider than half the size cross over; nothing clamps them.
    const float xs[6] = {0, 51, 50, 50, 49, 100};
    const float us[6] = {0, 51, 51.5f, 51.5f, 52, 103};
    const float ys[6] = {0, 13, 13.5f, 13.5f, 14, 27};
    for (int i = 0; i < 6; ++i) {
        // Vertices are stored row by row: v[i] walks along the top row and v[6 * i] down the left
        // column.
        EXPECT_FLOAT_EQ(v[i].x, xs[i] - 0.5f) << i;
        EXPECT_FLOAT_EQ(v[i].u, (27 + us[i]) / 256) << i;
        EXPECT_FLOAT_EQ(v[6 * i].y, ys[i] - 0.5f) << i;
        // The target is as high as the source, 27, so one set of values serves for both y and v.
        EXPECT_FLOAT_EQ(v[6 * i].v, (143 + ys[i]) / 256) << i;
    }
    const auto& idx = stretch.vertex_store().indices;
    ASSERT_EQ(idx.size(), 150u);
    // Column by column from the left, top to bottom within a column.
    EXPECT_EQ(std::vector<uint16_t>(idx.begin(), idx.begin() + 12),
              (std::vector<uint16_t>{0, 1, 7, 0, 7, 6, 6, 7, 13, 6, 13, 12}));
    // The first column takes 5 quads of 6 indices, so the second column begins at index 30.
    EXPECT_EQ(std::vector<uint16_t>(idx.begin() + 30, idx.begin() + 36), (std::vector<uint16_t>{1, 2, 8, 1, 8, 7}));
}

TEST_F(Primitives, AStretchRectangleKeepsItsCentrePiece) {
    user_interface::StretchRectanglePrimitive stretch(render_context.get(), {0, 0}, {40, 40}, {5, 5}, {10, 6});
    stretch.size = {100, 60};
    stretch.offset = {3, 4};
    stretch.build_geometry();
    const auto& v = stretch.vertex_store().vertices;
    // The centre piece keeps its size of 10 by 6 and sits in the middle: (100 - 10) / 2 = 45 to 55
    // across and (60 - 6) / 2 = 27 to 33 down. Only the bands between it and the borders stretch.
    const float xs[6] = {0, 5, 45, 55, 95, 100};
    const float ys[6] = {0, 5, 27, 33, 55, 60};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, 3 + xs[i] - 0.5f) << i;
        EXPECT_FLOAT_EQ(v[6 * i].y, 4 + ys[i] - 0.5f) << i;
    }
    // In the source the centre piece starts at (40 - 10) / 2 = 15 and ends at 25.
    EXPECT_FLOAT_EQ(v[2].u, 15.0f / 256);
    EXPECT_FLOAT_EQ(v[3].u, 25.0f / 256);
}

namespace {

// Each glyph quad of the last draw as (x, y) of its top-left and bottom-right corners.
std::vector<std::array<float, 4>> quads(const kx_test::RecordingDevice::Draw& draw) {
    std::vector<std::array<float, 4>> out;
    auto c = kx_test::DrawingFixture::corners;
    const auto all = c(draw);
    // Corners q and q + 2 lie opposite each other. Writing the test as q + 3 < size also copes
    // with an empty draw, where size - 3 would wrap around.
    for (size_t q = 0; q + 3 < all.size(); q += 4) out.push_back({all[q][0], all[q][1], all[q + 2][0], all[q + 2][1]});
    return out;
}

} // namespace

TEST_F(Primitives, TextIsLaidOutGlyphByGlyph) {
    // Glyphs of the fixed font: 10 wide, 20 high, advance 10; spaces 10.
    user_interface::SimpleTrueTypeFontPrimitive text(render_context.get(), "DejaVu Sans", 20, false);
    // The font is requested once, by name and height, when the primitive is constructed.
    EXPECT_EQ(fonts->requests, std::vector<std::string>{"DejaVu Sans 20"});
    EXPECT_EQ(text.material_instance()->material()->id().name, "default_font.rm");
    EXPECT_EQ(text.material_instance()->context()->textures[0], fonts->atlas);

    struct Case {
        const wchar_t* text;
        Vector2f box;
        uint32_t flags;
        bool wrap;
        std::vector<std::array<float, 4>> quads;
    };
    // Flags 2 | 8 centre the line: (45 - 20) / 2 = 12.5, and glyphs start on whole pixels, hence
    // 13. In the wrapped case the second line starts 20 lower.
    const Case cases[] = {
        {L"ab", {100, 50}, 9, false, {{0, 0, 10, 20}, {10, 0, 20, 20}}},
        {L"a b", {100, 50}, 9, false, {{0, 0, 10, 20}, {20, 0, 30, 20}}},     // the space makes no quad
        {L"ab", {45, 50}, 2 | 8, false, {{13, 0, 23, 20}, {23, 0, 33, 20}}},  // x 12.5 rounds up
        {L"ab cd", {25, 60}, 9, true, {{0, 0, 10, 20}, {10, 0, 20, 20}, {0, 20, 10, 40}, {10, 20, 20, 40}}},
        {L"   ", {100, 50}, 9, false, {}},
    };
    for (const Case& c : cases) {
        device->draws.clear();
        text.draw_text(c.text, state, c.box, c.flags, c.wrap);
        // Text made only of spaces still issues one draw, though it holds no quads.
        ASSERT_EQ(device->draws.size(), 1u) << "text \"" << c.text << "\"";
        EXPECT_EQ(quads(device->draws[0]), c.quads) << "text \"" << c.text << "\"";
    }
    // An empty text draws nothing and keeps the last geometry.
    device->draws.clear();
    text.draw_text(L"", state, {100, 50}, 9, false);
    EXPECT_TRUE(device->draws.empty());
    // The geometry kept here is that of the last case, three spaces, which had no vertices.
    EXPECT_TRUE(text.vertex_store().vertices.empty());
}

TEST_F(Primitives, GlyphQuadsMapTheirAtlasCells) {
    kx::render_system::GlyphRecord r;
    r.atlas_left = 0.1f;
    r.atlas_top = 0.2f;
    r.atlas_right = 0.3f;
    r.atlas_bottom = 0.4f;
    r.width = 12;
    r.height = 25;
    r.advance = 9.5f;
    // Replaced before the primitive is constructed, since it fetches its font at that point.
    fonts->font = std::make_shared<kx::render_system::TrueTypeFont>();
    fonts->font->set_metrics(30, 20, 10, 30, 4);
    fonts->font->add_glyph(L'x', r);
    user_interface::SimpleTrueTypeFontPrimitive text(render_context.get(), "Arial", 30, false);
    text.draw_text(L"xq", state, {100, 100}, 9, false); // q is missing: the first glyph stands in
    const auto c = DrawingFixture::corners(device->draws.at(0));
    ASSERT_EQ(c.size(), 8u);
    // The glyph is 25 high and its bottom lies at 30, so its top is at 5. Its atlas edges are used
    // unchanged as texture coordinates.
    EXPECT_EQ(c[0], (Corner{0, 5, 0.1f, 0.2f}));
    EXPECT_EQ(c[1], (Corner{12, 5, 0.3f, 0.2f}));
    EXPECT_EQ(c[2], (Corner{12, 30, 0.3f, 0.4f}));
    EXPECT_EQ(c[3], (Corner{0, 30, 0.1f, 0.4f}));
    EXPECT_EQ(c[4][0], 10.0f); // 9.5 rounded up
    // The second quad repeats the pattern of the first, moved on by 4 vertices.
    EXPECT_EQ(device->draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST_F(Primitives, AFontWithoutGlyphsDrawsNothing) {
    // With no glyphs there is also no first glyph to stand in for the missing ones.
    fonts->font = std::make_shared<kx::render_system::TrueTypeFont>();
    user_interface::SimpleTrueTypeFontPrimitive text(render_context.get(), "Arial", 30, false);
    text.draw_text(L"abc", state, {100, 100}, 9, false);
    for (const auto& d : device->draws) EXPECT_EQ(d.primitive_count, 0u);
}

TEST_F(Primitives, VeryLongTextIsDrawnInParts) {
    user_interface::SimpleTrueTypeFontPrimitive text(render_context.get(), "Arial", 20, false);
    // 17000 glyphs need 68000 vertices, but 16-bit indices reach only 65536, which is 16384
    // glyphs. The text therefore has to be split into two draws.
    text.draw_text(std::wstring(17000, L'a'), state, {100, 100}, 9, false);
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].vertex_count + device->draws[1].vertex_count, 68000u);
    // Indices have to start again from 0 in each part, or they would point past its vertices.
    for (const auto& d : device->draws)
        for (uint16_t i : d.indices) ASSERT_LT(i, d.vertex_count);
}

TEST_F(Primitives, ACopiedTextPrimitiveDraws) {
    user_interface::SimpleTrueTypeFontPrimitive text(render_context.get(), "Arial", 20, false);
    text.material_instance()->context()->colour = image::Color4f(1, 0, 0, 1);
    user_interface::SimpleTrueTypeFontPrimitive copy(text);
    EXPECT_EQ(copy.font(), text.font());
    // The font is shared, but the copy gets its own material instance, which must still have the
    // atlas bound in order to draw.
    EXPECT_NE(copy.material_instance(), text.material_instance());
    EXPECT_EQ(copy.material_instance()->context()->textures[0], fonts->atlas);
    copy.draw_text(L"ab", state, {100, 100}, 9, false);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].primitive_count, 4u);
    // Drawing the copy fills only its own vertex store; the source has drawn nothing and stays
    // empty.
    EXPECT_TRUE(text.vertex_store().vertices.empty());
}
