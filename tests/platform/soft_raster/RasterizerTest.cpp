/*
 * Draws small shapes on 8 x 8 targets and compares single pixels with values worked out by hand.
 * The copying, colour and texture tests run each drawing on both the reference and the fast path
 * and hold both to the same expected words, so the two paths must agree exactly. A drawing sets
 * its state on the rasterizer first and then submits geometry, and the check reads the surface
 * afterwards. The tests on clearing, bad geometry, clipping and lines use one rasterizer on its
 * default path.
 */
#include "Helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace soft_raster_test;

TEST(Rasterizer, QuadAtHalfPixelOffsetCopiesTexelsExactly) {
    auto target = Surface::create(8, 8, Format::A8R8G8B8);
    std::vector<uint32_t> texels(16);
    // The largest step, 15 * 0x0F = 225, still fits in a byte, so no channel carries into the next
    // and the 16 texels all differ. Full alpha makes blending store the texel unchanged.
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 0x0F0D0B);
    auto texture = make_texture(4, 4, texels);
    for (RasterPath path : {RasterPath::Reference, RasterPath::Fast}) {
        Rasterizer r;
        r.set_render_target(target);
        r.set_path(path);
        game_state(r);
        r.state().projection = screen_projection(8, 8);
        r.state().textures[0] = texture;
        // Both paths draw on the same target, so this clear also removes what the first path drew.
        r.clear(0xFF102030);
        std::vector<Vertex> v;
        std::vector<uint16_t> i;
        // Four texels on four pixels put each sample on a texel centre: pixel 2 has u = (2 - 1.5)
        // / 4 = 0.125, the middle of texel 0. Linear filtering then mixes in no neighbour, which
        // is why the comparison can be exact.
        rectangle(v, i, 2, 3, 4, 4, 0, 0, 1, 1);
        r.draw_indexed(PrimitiveType::TriangleList, 2, v.data(), 4, vertex_layout(), i.data());
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
                const uint32_t expected = inside ? texels[(y - 3) * 4 + (x - 2)] : 0xFF102030u;
                EXPECT_EQ(pixel(*target, x, y), expected) << x << "," << y;
            }
        }
    }
}

namespace {

// Runs a drawing on an 8 x 8 target cleared to grey, once per path.
template <typename Draw>
void on_both_paths(Draw draw, const std::function<void(const Surface&, RasterPath)>& check) {
    for (RasterPath path : {RasterPath::Reference, RasterPath::Fast}) {
        // Target, rasterizer and state are built anew for each path, so nothing a drawing changes
        // reaches the other path or the next case.
        auto target = Surface::create(8, 8, Format::A8R8G8B8);
        Rasterizer r;
        r.set_render_target(target);
        r.set_path(path);
        game_state(r);
        r.state().projection = screen_projection(8, 8);
        r.clear(0xFF808080);
        draw(r);
        check(*target, path);
    }
}

// Texture coordinates start at 0; a u1 or v1 above 1 runs past the texture's edge and brings the
// address mode into play.
void draw_rect(Rasterizer& r, float x, float y, float w, float h, float u1 = 1, float v1 = 1, uint32_t colour = 0xFFFFFFFF) {
    std::vector<Vertex> v;
    std::vector<uint16_t> i;
    rectangle(v, i, x, y, w, h, 0, 0, u1, v1, colour);
    r.draw_indexed(PrimitiveType::TriangleList, 2, v.data(), 4, vertex_layout(), i.data());
}

} // namespace

// No case binds a texture, so stage 0 multiplies by opaque white and the result shows lighting,
// factor, blending and masks alone.
TEST(Rasterizer, StateDecidesColours) {
    struct Case {
        const char* name;
        std::function<void(Rasterizer&)> draw;
        uint32_t expected;  // at pixel (1, 1)
    };
    const Case cases[] = {
        {"no texture is opaque white under the material colour",
         [](Rasterizer& r) {
             // Channels round to the nearest byte: 0.5 * 255 = 127.5 gives 0x80 and 0.25 * 255 =
             // 63.75 gives 0x40.
             r.state().material.ambient = {0.5f, 0.25f, 1.0f, 1};
             draw_rect(r, 0, 0, 4, 4);
         },
         0xFF8040FF},
        {"lighting off takes the vertex colour",
         [](Rasterizer& r) {
             r.state().render.lighting = false;
             draw_rect(r, 0, 0, 4, 4, 1, 1, 0xFF112233);
         },
         0xFF112233},
        {"the factor adds and saturates",
         [](Rasterizer& r) {
             r.state().material.ambient = {0.5f, 0.5f, 0.5f, 1};
             // Red is 0x80 + 0xFF and stops at 0xFF, green is 0x80 + 0x10 = 0x90, and blue stays
             // 0x80.
             r.state().render.texture_factor = 0x00FF1000;
             draw_rect(r, 0, 0, 4, 4);
         },
         0xFFFF9080},
        {"half alpha blends halfway",
         [](Rasterizer& r) {
             r.state().material.ambient = {1, 1, 1, 1};
             // White at alpha 0x80 over grey gives 128 + 128 * 127 / 255, about 191.75, so 0xC0.
             // The alpha channel goes through the same factors: 128 * 128 / 255 + 127 is about
             // 191.25, so 0xBF.
             r.state().material.diffuse.a = 0.5f;
             r.state().render.texture_factor = 0;
             draw_rect(r, 0, 0, 4, 4);
         },
         0xBFC0C0C0},
        {"the write mask keeps colour",
         [](Rasterizer& r) {
             r.state().render.alpha_blend = false;
             // Only alpha is written: the stored alpha drops to 0 while the grey stays. Blending
             // is off, so the zero alpha reaches the target directly.
             r.state().render.color_write_mask = 0x8;
             r.state().material.diffuse.a = 0.0f;
             draw_rect(r, 0, 0, 4, 4);
         },
         0x00808080},
        {"counter-clockwise culling drops the rectangle",
         [](Rasterizer& r) {
             r.state().render.cull = Cull::CounterClockwise;
             // Black would show on the grey if the rectangle were drawn. Its corners run down the
             // left side and then to the right, which is counter-clockwise on screen.
             r.state().material.ambient = {0, 0, 0, 1};
             draw_rect(r, 0, 0, 4, 4);
         },
         0xFF808080},
        {"additive blending",
         [](Rasterizer& r) {
             r.state().render.src_blend = Blend::One;
             r.state().render.dest_blend = Blend::One;
             // Red adds 0x40 to 0x80 and gives 0xC0; alpha adds 0xFF to 0xFF and saturates.
             r.state().material.ambient = {0.25f, 0, 0, 1};
             draw_rect(r, 0, 0, 4, 4);
         },
         0xFFC08080},
    };
    for (const Case& c : cases) {
        on_both_paths([&](Rasterizer& r) { c.draw(r); },
                      [&](const Surface& s, RasterPath path) {
                          EXPECT_EQ(pixel(s, 1, 1), c.expected) << c.name << " path " << static_cast<int>(path);
                      });
    }
}

TEST(Rasterizer, AddressingAndMipLevelsChooseTexels) {
    auto two = make_texture(2, 1, {0xFFFF0000, 0xFF0000FF});
    struct Case {
        Address mode;
        uint32_t expected[6];
    };
    const Case cases[] = {{Address::Wrap, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF}},
                          {Address::Clamp, {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
                          {Address::Mirror, {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF}}};
    for (const Case& c : cases) {
        on_both_paths(
            [&](Rasterizer& r) {
                r.state().textures[0] = two;
                r.state().samplers[0].mag_filter = Filter::Point;
                r.state().samplers[0].address_u = c.mode;
                // Six pixels span u from 0 to 3 over a two-texel texture, so pixel x samples the
                // centre of texel x. Texel 2 is the first one outside: wrapping returns to red,
                // clamping and mirroring stay on blue, and at texel 3 mirroring goes back to red.
                draw_rect(r, 0, 0, 6, 1, 3, 1);
            },
            [&](const Surface& s, RasterPath) {
                for (uint32_t x = 0; x < 6; ++x) EXPECT_EQ(pixel(s, x, 0), c.expected[x]) << static_cast<int>(c.mode) << " " << x;
            });
    }

    // Level 0 red, level 1 green, level 2 blue: halving the size picks level 1.
    auto chain = Texture::create(8, 8, 3, Format::A8R8G8B8);
    const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // Each level has a single colour, so linear filtering within a level cannot change it and the
    // pixel tells which level was read.
    for (uint32_t l = 0; l < 3; ++l) {
        auto level = chain->level(l);
        LockedRect locked = level->lock(nullptr, false);
        for (uint32_t y = 0; y < level->height(); ++y)
            for (uint32_t x = 0; x < level->width(); ++x) std::memcpy(locked.bits + y * locked.pitch + x * 4, &colours[l], 4);
        level->unlock();
    }
    for (Filter mip : {Filter::Point, Filter::None}) {
        on_both_paths(
            [&](Rasterizer& r) {
                r.state().textures[0] = chain;
                r.state().samplers[0].mip_filter = mip;
                // Two texels per pixel give level log2(2) = 1, which is green; without a mip
                // filter level 0 is read, which is red.
                draw_rect(r, 0, 0, 4, 4);  // 8 texels on 4 pixels
            },
            [&](const Surface& s, RasterPath) { EXPECT_EQ(pixel(s, 1, 1), mip == Filter::Point ? colours[1] : colours[0]); });
    }
}

TEST(Rasterizer, ClearsFillTheViewportCutByTheScissor) {
    auto target = Surface::create(8, 8, Format::A8R8G8B8);
    Rasterizer r;
    r.set_render_target(target);
    r.clear(0xFF000000);
    r.state().viewport = Viewport{1, 1, 6, 6, 0, 1};
    // The rectangle has no effect until scissor_test is switched on, so the next clear still fills
    // the whole viewport and reaches (5, 5).
    r.state().scissor = Rect{0, 0, 4, 8};
    r.clear(0xFF111111);
    r.state().render.scissor_test = true;
    r.clear(0xFF222222);
    EXPECT_EQ(pixel(*target, 0, 0), 0xFF000000u);
    EXPECT_EQ(pixel(*target, 5, 5), 0xFF111111u);
    EXPECT_EQ(pixel(*target, 2, 2), 0xFF222222u);
    // The scissor's right edge is exclusive: column 4 keeps the colour of the second clear.
    EXPECT_EQ(pixel(*target, 4, 2), 0xFF111111u);
}

TEST(Rasterizer, BadGeometryDrawsNothingAndNeverReadsOutside) {
    auto target = Surface::create(8, 8, Format::A8R8G8B8);
    Rasterizer r;
    r.set_render_target(target);
    game_state(r);
    r.state().projection = screen_projection(8, 8);
    // A black material makes a stray pixel visible against the grey.
    r.state().material.ambient = {0, 0, 0, 1};
    r.clear(0xFF808080);
    const float nan = std::nanf("");
    std::vector<Vertex> v = {{0, 0, 0, 0, 0, 0}, {8, 0, 0, 0, 0, 0}, {0, 8, 0, 0, 0, 0}, {nan, 1, 0, 0, 0, 0},
                             {1e30f, -1e30f, 0, 0, 0, 0}};
    // Five vertices make 4 the last valid index. The vertex count passed with each draw is what
    // lets index 5 be refused before memory is read.
    const uint16_t out_of_range[3] = {0, 1, 5};
    const uint16_t with_nan[3] = {0, 1, 3};
    const uint16_t huge[3] = {0, 4, 2};
    r.draw_indexed(PrimitiveType::TriangleList, 1, v.data(), 5, vertex_layout(), out_of_range);
    r.draw_indexed(PrimitiveType::TriangleList, 1, v.data(), 5, vertex_layout(), with_nan);
    r.draw_indexed(PrimitiveType::TriangleList, 1, nullptr, 5, vertex_layout(), huge);
    r.draw_indexed(PrimitiveType::TriangleList, 1, v.data(), 5, VertexLayout(), huge);
    // The check comes before the next draw, because that triangle is valid and may paint pixels.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(pixel(*target, x, y), 0xFF808080u);
    // Far outside the screen: clipped, not overflowing.
    r.draw_indexed(PrimitiveType::TriangleList, 1, v.data(), 5, vertex_layout(), huge);
    r.set_render_target(Surface::create(8, 8, Format::R5G6B5));  // not a target format
    r.draw_indexed(PrimitiveType::TriangleList, 1, v.data(), 5, vertex_layout(), huge);
}

TEST(Rasterizer, NearPlaneClipsAndPretransformedVerticesUseScreenPixels) {
    auto target = Surface::create(8, 8, Format::A8R8G8B8);
    Rasterizer r;
    r.set_render_target(target);
    game_state(r);
    r.state().render.lighting = false;
    r.state().projection = screen_projection(8, 8);
    r.clear(0xFF000000);
    // The left half lies in front (z 0.5), the right edge behind the viewer (z -1).
    std::vector<Vertex> v = {{-0.5f, -0.5f, 0.5f, 0xFFFFFFFF, 0, 0},
                             {-0.5f, 7.5f, 0.5f, 0xFFFFFFFF, 0, 0},
                             {7.5f, 7.5f, -0.5f, 0xFFFFFFFF, 0, 0},
                             {7.5f, -0.5f, -0.5f, 0xFFFFFFFF, 0, 0}};
    const uint16_t i[6] = {0, 1, 2, 0, 2, 3};
    // Depth falls evenly from 0.5 at x = -0.5 to -0.5 at x = 7.5 and crosses 0 at x = 3.5. Pixel 1
    // is therefore drawn and pixel 6 is cut away.
    r.draw_indexed(PrimitiveType::TriangleList, 2, v.data(), 4, vertex_layout(), i);
    EXPECT_EQ(pixel(*target, 1, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(*target, 6, 4), 0xFF000000u);

    struct Pretransformed {
        float x, y, z, rhw;
        uint32_t colour;
    };
    // These positions are already window pixels and bypass the projection. With centres at whole
    // coordinates, the corner (2, 2) lies on the top and left edges and is filled, while (6, 2)
    // lies on the slanted right edge and is not.
    const Pretransformed p[3] = {{2, 2, 0, 1, 0xFF00FF00}, {6, 2, 0, 1, 0xFF00FF00}, {2, 6, 0, 1, 0xFF00FF00}};
    r.state().render.lighting = true;  // never applies to pretransformed vertices
    r.draw(PrimitiveType::TriangleList, 1, p, VertexLayout::from_fvf(0x4 | 0x40));
    EXPECT_EQ(pixel(*target, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(pixel(*target, 5, 2), 0xFF00FF00u);
    EXPECT_EQ(pixel(*target, 6, 2), 0xFF000000u);  // right edge excluded, clipped half behind
    // The row above the triangle still shows the white of the first draw.
    EXPECT_EQ(pixel(*target, 2, 1), 0xFFFFFFFFu);
}

TEST(Rasterizer, LinesCoverOnePixelPerStepWithoutTheLast) {
    auto target = Surface::create(8, 8, Format::A8R8G8B8);
    Rasterizer r;
    r.set_render_target(target);
    game_state(r);
    r.state().render.lighting = false;
    r.state().projection = screen_projection(8, 8);
    r.clear(0xFF000000);
    // From 1 to 6 the line covers pixels 1 to 5. Leaving out the end point keeps joined lines from
    // drawing their shared pixel twice.
    const Vertex line[2] = {{1, 3, 0, 0xFFFFFFFF, 0, 0}, {6, 3, 0, 0xFFFFFFFF, 0, 0}};
    r.draw(PrimitiveType::LineList, 1, line, vertex_layout());
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(pixel(*target, x, 3), (x >= 1 && x < 6) ? 0xFFFFFFFFu : 0xFF000000u) << x;
    EXPECT_EQ(pixel(*target, 3, 2), 0xFF000000u);
}
