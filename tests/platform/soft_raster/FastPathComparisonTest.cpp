/*
 * Draws random scenes with the fast paths and with the reference path, and compares the pixels. A
 * scene is built once as plain data and then drawn by a new Rasterizer for each path and CPU
 * variant, over the same background, so only the path and variant differ. The variants must agree
 * bit for bit, while the fast result may differ from the reference by a fixed tolerance per
 * channel. The chosen CPU variant is shared state outside the rasterizer, so it is selected before
 * each fast draw and restored by a guard at the end.
 */
#include "Helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

using namespace soft_raster_test;

namespace {

constexpr uint32_t kWidth = 96;
constexpr uint32_t kHeight = 80;

// A texture with regions of alpha 0, alpha 255 and anything between, as
// sprites have them.
std::vector<uint32_t> random_texels(std::mt19937& rng, uint32_t w, uint32_t h) {
    std::vector<uint32_t> texels(w * h);
    // Style 0, one texture in three on average, has a random alpha in each texel. Styles 1 and 2
    // both use the regions below.
    const int style = rng() % 3;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t alpha;
            if (style == 0) {
                alpha = rng() & 255;
            } else {
                const uint32_t region = ((x / 9) + (y / 7) * 3) % 3;
                alpha = region == 0 ? 0 : region == 1 ? 255 : (rng() & 255);
            }
            texels[y * w + x] = (alpha << 24) | (rng() & 0xFFFFFF);
        }
    }
    return texels;
}

// Holds all that a draw needs, so it can be repeated exactly. The description is printed when a
// comparison fails.
struct Scene {
    std::string description;
    std::shared_ptr<Texture> texture;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    DeviceState state;
};

// Each choice takes numbers from the shared generator, so adding or removing one changes all later
// scenes of the run. The standard leaves the algorithm of uniform_real_distribution open, so a
// scene number may mean a different scene with another standard library.
Scene random_scene(std::mt19937& rng) {
    auto unit = [&]() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); };
    auto range = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Scene scene;
    std::ostringstream d;
    Rasterizer setup;
    // Each of the four factors is exactly 1 about half of the time, so that the plain case is met
    // as often as the tinted one. The texture factor is 0 in about 60 percent of scenes; otherwise
    // the mask keeps each of its bytes at 63 or less.
    game_state(setup, unit() < 0.5f ? 1.0f : unit(), unit() < 0.5f ? 1.0f : unit(), unit() < 0.5f ? 1.0f : unit(),
               unit() < 0.5f ? 1.0f : unit(), unit() < 0.6f ? 0u : static_cast<uint32_t>(rng()) & 0x3F3F3F3F);
    DeviceState& st = setup.state();
    st.projection = screen_projection(kWidth, kHeight);
    st.viewport = Viewport{0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), 0, 1};
    st.render.alpha_blend = unit() < 0.8f;
    st.render.scissor_test = unit() < 0.3f;
    // Left and top lie in 0 to 39, right in 40 to 95 and bottom in 40 to 79, so the rectangle is
    // never empty and never leaves the 96 x 80 target.
    st.scissor = Rect{static_cast<int32_t>(rng() % 40), static_cast<int32_t>(rng() % 40),
                      static_cast<int32_t>(40 + rng() % 56), static_cast<int32_t>(40 + rng() % 40)};
    const bool point = unit() < 0.3f;
    st.samplers[0].mag_filter = st.samplers[0].min_filter = point ? Filter::Point : Filter::Linear;
    const bool wrap = unit() < 0.2f;
    st.samplers[0].address_u = st.samplers[0].address_v = wrap ? Address::Wrap : Address::Clamp;
    d << "blend " << st.render.alpha_blend << " scissor " << st.render.scissor_test << " point " << point << " wrap "
      << wrap << " factor " << std::hex << st.render.texture_factor << std::dec;

    const uint32_t tw = 1 + rng() % 48, th = 1 + rng() % 48;
    if (unit() < 0.9f) {
        // The repeated entry makes three textures in four carry alpha, on average.
        const Format formats[] = {Format::A8R8G8B8, Format::A8R8G8B8, Format::A8R8G8B8, Format::X8R8G8B8};
        const Format format = formats[rng() % 4];
        scene.texture = make_texture(tw, th, random_texels(rng, tw, th), format);
        st.textures[0] = scene.texture;
        d << " texture " << tw << "x" << th << " format " << static_cast<int>(format);
    } else {
        d << " no texture";
    }

    // Values 3 and 4 both fall to the default case, so loose triangles make up about two scenes in
    // five.
    const int kind = rng() % 5;
    // The range starts below zero and ends near the far edges, so shapes are also clipped by the
    // target.
    const float x = range(-8.0f, 80.0f), y = range(-8.0f, 64.0f);
    const float u0 = unit() < 0.5f ? 0.0f : range(-1.0f, 1.0f), v0 = unit() < 0.5f ? 0.0f : range(-1.0f, 1.0f);
    switch (kind) {
    case 0: {  // 1:1 on texel centres
        const float px = std::floor(x), py = std::floor(y);
        const float sx = static_cast<float>(rng() % tw), sy = static_cast<float>(rng() % th);
        // The size is limited to the texels left after the start, so the part read stays inside
        // the texture. With tw = 10 and sx = 7 the width is 1, 2 or 3.
        const float w = static_cast<float>(1 + rng() % (tw - static_cast<uint32_t>(sx)));
        const float h = static_cast<float>(1 + rng() % (th - static_cast<uint32_t>(sy)));
        rectangle(scene.vertices, scene.indices, px, py, w, h, sx / tw, sy / th, (sx + w) / tw, (sy + h) / th);
        d << " unscaled rectangle";
        break;
    }
    case 1: {  // a rectangle at any position and scale
        const float w = range(1.0f, 60.0f), h = range(1.0f, 60.0f);
        // Starting at -1 to 1 and spanning up to 2, the coordinates often leave 0 to 1, which
        // brings the wrap and clamp modes into play.
        rectangle(scene.vertices, scene.indices, x, y, w, h, u0, v0, u0 + range(0.2f, 2.0f), v0 + range(0.2f, 2.0f));
        d << " scaled rectangle";
        break;
    }
    case 2: {  // a rotated rectangle
        const float angle = range(0.0f, 6.3f), w = range(4.0f, 50.0f), h = range(4.0f, 50.0f);
        const float c = std::cos(angle), s = std::sin(angle);
        // The first corner is the origin, so the rectangle turns about the point x, y and not
        // about its middle.
        const float corners[4][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
            scene.vertices.push_back({x + corners[i][0] * c - corners[i][1] * s, y + corners[i][0] * s + corners[i][1] * c,
                                      0, 0xFFFFFFFF, uv[i][0], uv[i][1]});
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) scene.indices.push_back(i);
        d << " rotated rectangle";
        break;
    }
    default: {  // loose triangles
        // The three triangles may overlap, so the order in which they are blended shows in the
        // result.
        for (int t = 0; t < 3; ++t) {
            for (int i = 0; i < 3; ++i) {
                scene.vertices.push_back({range(-10.0f, 106.0f), range(-10.0f, 90.0f), 0, 0xFFFFFFFF, range(-0.5f, 1.5f),
                                          range(-0.5f, 1.5f)});
                // The size is read before the element is added, which numbers the indices 0 to 8
                // in the order of the vertices.
                scene.indices.push_back(static_cast<uint16_t>(scene.indices.size()));
            }
        }
        d << " triangles";
        break;
    }
    }
    // Copies the state out of the local rasterizer, which ends with this function.
    scene.state = st;
    scene.description = d.str();
    return scene;
}

struct Drawn {
    std::shared_ptr<Surface> target;
    RasterStats stats;
};

// The background must hold kWidth * kHeight pixels. It is copied in one block, which relies on the
// target's rows following each other without padding.
Drawn draw(const Scene& scene, const std::vector<uint32_t>& background, RasterPath path) {
    Drawn out;
    out.target = Surface::create(kWidth, kHeight, Format::A8R8G8B8);
    std::memcpy(out.target->bits(), background.data(), background.size() * 4);
    Rasterizer r;
    r.set_render_target(out.target);
    r.state() = scene.state;
    r.set_path(path);
    r.draw_indexed(PrimitiveType::TriangleList, static_cast<uint32_t>(scene.indices.size() / 3), scene.vertices.data(),
                   static_cast<uint32_t>(scene.vertices.size()), vertex_layout(), scene.indices.data());
    out.stats = r.stats();
    return out;
}

void add_stats(RasterStats& total, const RasterStats& s) {
    total.rect_copy += s.rect_copy;
    total.rect_fill += s.rect_fill;
    total.span_triangles += s.span_triangles;
    total.avx2_rows += s.avx2_rows;
}

// Leaves the machine's own choice in place after a test that forces one.
struct VariantGuard {
    // Read when the guard is built, so the guard has to come before the first select_cpu_variant
    // of a test. Failed assertions and skips return early, and the destructor covers those too.
    CpuVariant saved = cpu_variant();
    ~VariantGuard() { select_cpu_variant(saved); }
};

} // namespace

// Every variant of the fast paths against the reference, and the variants
// against each other bit for bit, on the same random scenes.
TEST(FastPaths, MatchTheReferenceOnRandomScenes) {
    VariantGuard guard;
    const bool avx2 = cpu_supports(CpuVariant::Avx2);
    // The baseline goes first, so fast[0] below is its result on any machine.
    std::vector<CpuVariant> variants{CpuVariant::Baseline};
    if (avx2) variants.push_back(CpuVariant::Avx2);
    std::mt19937 rng(20240611);
    std::vector<uint32_t> background(kWidth * kHeight);
    // Indexed by the numeric value of the variant, so the enumerators used here must be 0 and 1.
    RasterStats totals[2];
    for (int n = 0; n < 400; ++n) {
        for (auto& p : background) p = rng();
        const Scene scene = random_scene(rng);
        const Drawn reference = draw(scene, background, RasterPath::Reference);
        std::vector<Drawn> fast;
        for (CpuVariant variant : variants) {
            ASSERT_TRUE(select_cpu_variant(variant));
            fast.push_back(draw(scene, background, RasterPath::Fast));
            add_stats(totals[static_cast<int>(variant)], fast.back().stats);
        }
        // Once both variants are known to be equal, comparing fast[0] with the reference speaks
        // for both.
        if (fast.size() == 2) {
            const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
            ASSERT_EQ(std::memcmp(fast[0].target->bits(), fast[1].target->bits(), bytes), 0)
                << "scene " << n << ": " << scene.description << ": AVX2 and baseline differ";
        }
        int worst = 0;
        uint32_t wx = 0, wy = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t a = pixel(*fast[0].target, x, y), b = pixel(*reference.target, x, y);
                // Takes the four bytes of the pixel one by one, so a carry between channels cannot
                // hide or enlarge a difference. For 0xFF102030 against 0xFF102132 the differences
                // are 2, 1, 0 and 0, and worst becomes 2.
                for (int c = 0; c < 32; c += 8) {
                    const int diff = std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255));
                    // The strict comparison keeps the first pixel, in row order, that has the
                    // largest difference.
                    if (diff > worst) {
                        worst = diff;
                        wx = x;
                        wy = y;
                    }
                }
            }
        }
        ASSERT_LE(worst, kFastPathTolerance)
            << "scene " << n << ": " << scene.description << " at " << wx << "," << wy << std::hex << " fast "
            << pixel(*fast[0].target, wx, wy) << " reference " << pixel(*reference.target, wx, wy) << " background "
            << background[wy * kWidth + wx];
    }
    // The comparison means something only if the fast paths drew, in each variant.
    const RasterStats& baseline = totals[static_cast<int>(CpuVariant::Baseline)];
    EXPECT_GT(baseline.rect_copy, 0u);
    EXPECT_GT(baseline.rect_fill, 0u);
    EXPECT_GT(baseline.span_triangles, 0u);
    // A count above zero would mean that selecting the baseline had not taken effect.
    EXPECT_EQ(baseline.avx2_rows, 0u);
    if (!avx2) {
        // The skip returns from the test, so it stands after the baseline checks, which have
        // already run by then.
        GTEST_SKIP() << "this CPU has no AVX2: only the baseline was compared";
    }
    EXPECT_GT(totals[static_cast<int>(CpuVariant::Avx2)].avx2_rows, 0u);
}

// Wide rows, so that the eight-pixel loops run over many groups and stop at
// every possible remainder.
TEST(FastPaths, VariantsAgreeOnWideRowsOfEveryLength) {
    VariantGuard guard;
    if (!cpu_supports(CpuVariant::Avx2)) {
        GTEST_SKIP() << "this CPU has no AVX2";
    }
    std::mt19937 rng(5);
    const uint32_t tw = 64, th = 8;
    std::vector<uint32_t> background(kWidth * kHeight);
    for (auto& p : background) p = rng();
    // Texture and background are made once, so the loops below vary nothing but the width and the
    // scale.
    const auto texels = random_texels(rng, tw, th);
    for (int width = 1; width <= 64; ++width) {
        for (bool scaled : {false, true}) {
            Scene scene;
            Rasterizer setup;
            game_state(setup, 0.9f, 0.7f, 1.0f, 0.8f);
            scene.state = setup.state();
            scene.state.projection = screen_projection(kWidth, kHeight);
            scene.state.viewport = Viewport{0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), 0, 1};
            scene.texture = make_texture(tw, th, texels);
            scene.state.textures[0] = scene.texture;
            // Scaled rows also end at fractional positions: width 10 becomes 13.7. The widest is
            // 64 * 1.37 = 87.68, which still fits in the 96 pixels of the target.
            const float w = scaled ? width * 1.37f : static_cast<float>(width);
            // The last u is width / 64, so an unscaled row of any width reads one texel per pixel.
            rectangle(scene.vertices, scene.indices, 3.0f - 0.5f, 5.0f - 0.5f, w, 8.0f, 0.0f, 0.0f,
                      static_cast<float>(width) / tw, 1.0f);
            Drawn drawn[2];
            for (CpuVariant variant : {CpuVariant::Baseline, CpuVariant::Avx2}) {
                ASSERT_TRUE(select_cpu_variant(variant));
                drawn[static_cast<int>(variant)] = draw(scene, background, RasterPath::Fast);
            }
            // Even a row one pixel wide has to go through the AVX2 code; otherwise the comparison
            // below would prove nothing for that width.
            EXPECT_GT(drawn[1].stats.avx2_rows, 0u) << width << " " << scaled;
            EXPECT_EQ(std::memcmp(drawn[0].target->bits(), drawn[1].target->bits(), background.size() * 4), 0)
                << "width " << width << (scaled ? " scaled" : " unscaled");
        }
    }
}
