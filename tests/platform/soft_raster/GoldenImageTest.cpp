/*
 * Draws small scenes into a 48 x 48 target and compares them with stored pictures. Most tests hand
 * check_scene a function that changes state and draws; it runs once per path, on a new rasterizer
 * and a new checkerboard. The reference path must match exactly, and the fast path within the
 * tolerance the test gives. The last test checks the upside-down capture of a back buffer instead.
 */
#include "Golden.h"
#include "Helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace soft_raster_test;

namespace {

constexpr uint32_t kSize = 48;

// 16 x 16: colour ramps, an opaque middle, a half-transparent ring, clear corners.
std::shared_ptr<Texture> sprite() {
    std::vector<uint32_t> texels(256);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            // Distance from the middle of the texture, which lies between texels 7 and 8. Texel
            // 7,7 is 0.7 away and opaque, 1,7 is 6.5 away and half transparent, and a corner is
            // 10.6 away and clear.
            const double d = std::hypot(x - 7.5, y - 7.5);
            const uint32_t alpha = d < 5 ? 255 : d < 7.5 ? 128 : 0;
            // Red grows to the right and green downwards, so a flipped or swapped axis changes the
            // picture.
            texels[y * 16 + x] = (alpha << 24) | ((x * 16 + 8) << 16) | ((y * 16 + 8) << 8) | 0x40;
        }
    }
    return make_texture(16, 16, texels);
}

void checkerboard(Surface& s) {
    for (uint32_t y = 0; y < s.height(); ++y)
        for (uint32_t x = 0; x < s.width(); ++x) {
            // Cells of 6 pixels, light at the top left. With two shades behind the sprite, wrong
            // blending is easier to see.
            const uint32_t w = ((x / 6 + y / 6) % 2) ? 0xFF303030u : 0xFFC0C0C0u;
            std::memcpy(s.row(y) + x * 4, &w, 4);
        }
}

// Draws a scene on both paths; the reference must give the golden picture,
// the fast paths must come within their tolerance of it.
void check_scene(const std::string& name, const std::function<void(Rasterizer&)>& draw, int fast_tolerance) {
    // The reference goes first and alone counts as the source. During an update it therefore
    // writes the picture that the fast path is then compared with.
    for (RasterPath path : {RasterPath::Reference, RasterPath::Fast}) {
        auto target = Surface::create(kSize, kSize, Format::A8R8G8B8);
        checkerboard(*target);
        Rasterizer r;
        r.set_render_target(target);
        r.set_path(path);
        // The common state comes before the scene's function, so whatever the scene changes stays
        // in force for its draws.
        game_state(r);
        r.state().projection = screen_projection(kSize, kSize);
        draw(r);
        EXPECT_TRUE(matches_golden(name, *target, path == RasterPath::Reference ? 0 : fast_tolerance,
                                   path == RasterPath::Reference))
            << (path == RasterPath::Reference ? "reference" : "fast");
    }
}

void quad(Rasterizer& r, float x, float y, float w, float h, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    std::vector<Vertex> v;
    std::vector<uint16_t> i;
    rectangle(v, i, x, y, w, h, u0, v0, u1, v1);
    r.draw_indexed(PrimitiveType::TriangleList, 2, v.data(), 4, vertex_layout(), i.data());
}

} // namespace

// One texel falls on each pixel, so no filtering error is allowed and even the fast path gets
// tolerance 0.
TEST(GoldenImages, UnscaledQuadOnTexelCentresIsExact) {
    check_scene("unscaled_quad", [](Rasterizer& r) {
        r.state().textures[0] = sprite();
        quad(r, 4, 4, 16, 16);
        quad(r, 23, 9, 16, 16);
    }, 0);
}

TEST(GoldenImages, TintedAndAdditivelyFactoredQuads) {
    check_scene("tint_and_factor", [](Rasterizer& r) {
        r.state().textures[0] = sprite();
        r.state().material.ambient = {1.0f, 0.5f, 0.25f, 1};
        r.state().material.diffuse.a = 0.75f;
        quad(r, 2, 2, 16, 16);
        // State lasts from one quad to the next, so the tint is taken back here and the second
        // quad shows the texture factor alone.
        r.state().material.ambient = {1, 1, 1, 1};
        r.state().material.diffuse.a = 1.0f;
        r.state().render.texture_factor = 0x00402000;
        quad(r, 24, 24, 16, 16);
    }, kFastPathTolerance);
}

TEST(GoldenImages, AlphaBlendingOverABackgroundAndBlendingOff) {
    check_scene("blending", [](Rasterizer& r) {
        r.state().textures[0] = sprite();
        quad(r, 2, 2, 20, 20, 0, 0, 1, 1);  // scaled a little, blended
        r.state().render.alpha_blend = false;
        quad(r, 26, 26, 16, 16);
    }, kFastPathTolerance);
}

TEST(GoldenImages, ScissorCutsOnlyWhenItsStateIsOn) {
    check_scene("scissor", [](Rasterizer& r) {
        r.state().textures[0] = sprite();
        r.state().scissor = Rect{8, 8, 14, 30};
        quad(r, 2, 2, 16, 16);  // scissor rectangle set, test off: whole quad
        r.state().render.scissor_test = true;
        // The quad covers x 2 to 17 and y 24 to 39; the scissor leaves x 8 to 13 and y 24 to 29, a
        // patch of 6 x 6 pixels.
        quad(r, 2, 24, 16, 16);
        // This rectangle cuts only the left and right sides: it is taller than the quad and leaves
        // columns 30 to 39.
        r.state().scissor = Rect{30, 0, 40, 20};
        quad(r, 26, 2, 16, 16);
    }, 0);
}

TEST(GoldenImages, RotatedTexturedQuad) {
    check_scene("rotated", [](Rasterizer& r) {
        r.state().textures[0] = sprite();
        // The quad turns about the centre of the target. Its corners are 14 * 1.414 = 19.8 pixels
        // away, less than 24, so nothing is clipped.
        const float angle = 0.5f, c = std::cos(angle), s = std::sin(angle), half = 14.0f;
        const float corners[4][2] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        std::vector<Vertex> v;
        for (int k = 0; k < 4; ++k)
            v.push_back({24 + corners[k][0] * c - corners[k][1] * s, 24 + corners[k][0] * s + corners[k][1] * c, 0,
                         0xFFFFFFFF, uv[k][0], uv[k][1]});
        const uint16_t i[6] = {0, 1, 2, 0, 2, 3};
        r.draw_indexed(PrimitiveType::TriangleList, 2, v.data(), 4, vertex_layout(), i);
    }, kFastPathTolerance);
}

TEST(GoldenImages, RenderTargetTextureDrawnIntoTheBackBuffer) {
    check_scene("render_target", [](Rasterizer& r) {
        // Keeps hold of the surface that check_scene compares, so that it can be set as the target
        // again.
        auto back = r.render_target();
        auto offscreen = Texture::create(24, 24, 1, Format::A8R8G8B8, true);
        // A failure here returns only from this function; check_scene still goes on to its
        // comparison.
        ASSERT_TRUE(offscreen);
        r.set_render_target(offscreen->level(0));
        // The projection has to follow the size of the target, here and again after switching
        // back.
        r.state().projection = screen_projection(24, 24);
        r.clear(0x80204080);
        r.state().textures[0] = sprite();
        quad(r, 4, 4, 16, 16);
        r.set_render_target(back);
        r.state().projection = screen_projection(kSize, kSize);
        r.state().textures[0] = offscreen;
        // The 24 x 24 texture is drawn at its own size, so the result can be exact on both paths.
        quad(r, 12, 12, 24, 24);
    }, 0);
}

TEST(GoldenImages, BackBufferCaptureIsBottomRowFirstAndOpaque) {
    auto target = Surface::create(kSize, kSize, Format::X8R8G8B8);
    checkerboard(*target);
    Rasterizer r;
    r.set_render_target(target);
    game_state(r);
    r.state().projection = screen_projection(kSize, kSize);
    r.state().textures[0] = sprite();
    quad(r, 8, 4, 16, 16);
    std::vector<uint32_t> rows;
    read_bottom_up_opaque(*target, 4, 2, 40, 30, rows);
    // Captured row 0 is surface row 2 + 29 = 31 and row 29 is surface row 2. The target has no
    // alpha of its own, so the top byte must come out as FF.
    for (uint32_t i = 0; i < 30; ++i)
        for (uint32_t j = 0; j < 40; ++j)
            ASSERT_EQ(rows[i * 40 + j], 0xFF000000u | (pixel(*target, 4 + j, 2 + 29 - i) & 0xFFFFFF)) << j << "," << i;
    // The rows go into a surface just as they are, so the stored picture is upside down compared
    // with the target.
    auto captured = Surface::create(40, 30, Format::A8R8G8B8);
    std::memcpy(captured->bits(), rows.data(), rows.size() * 4);
    EXPECT_TRUE(matches_golden("capture", *captured, 0));
}
