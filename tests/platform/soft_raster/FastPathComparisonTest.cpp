#include "Helpers.h"

#include <gtest/gtest.h>

#include <cmath>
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

struct Scene {
    std::string description;
    std::shared_ptr<Texture> texture;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    DeviceState state;
};

Scene random_scene(std::mt19937& rng) {
    auto unit = [&]() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); };
    auto range = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Scene scene;
    std::ostringstream d;
    Rasterizer setup;
    game_state(setup, unit() < 0.5f ? 1.0f : unit(), unit() < 0.5f ? 1.0f : unit(), unit() < 0.5f ? 1.0f : unit(),
               unit() < 0.5f ? 1.0f : unit(), unit() < 0.6f ? 0u : static_cast<uint32_t>(rng()) & 0x3F3F3F3F);
    DeviceState& st = setup.state();
    st.projection = screen_projection(kWidth, kHeight);
    st.viewport = Viewport{0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), 0, 1};
    st.render.alpha_blend = unit() < 0.8f;
    st.render.scissor_test = unit() < 0.3f;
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
        const Format formats[] = {Format::A8R8G8B8, Format::A8R8G8B8, Format::A8R8G8B8, Format::X8R8G8B8};
        const Format format = formats[rng() % 4];
        scene.texture = make_texture(tw, th, random_texels(rng, tw, th), format);
        st.textures[0] = scene.texture;
        d << " texture " << tw << "x" << th << " format " << static_cast<int>(format);
    } else {
        d << " no texture";
    }

    const int kind = rng() % 5;
    const float x = range(-8.0f, 80.0f), y = range(-8.0f, 64.0f);
    const float u0 = unit() < 0.5f ? 0.0f : range(-1.0f, 1.0f), v0 = unit() < 0.5f ? 0.0f : range(-1.0f, 1.0f);
    switch (kind) {
    case 0: {  // 1:1 on texel centres
        const float px = std::floor(x), py = std::floor(y);
        const float sx = static_cast<float>(rng() % tw), sy = static_cast<float>(rng() % th);
        const float w = static_cast<float>(1 + rng() % (tw - static_cast<uint32_t>(sx)));
        const float h = static_cast<float>(1 + rng() % (th - static_cast<uint32_t>(sy)));
        rectangle(scene.vertices, scene.indices, px, py, w, h, sx / tw, sy / th, (sx + w) / tw, (sy + h) / th);
        d << " unscaled rectangle";
        break;
    }
    case 1: {  // a rectangle at any position and scale
        const float w = range(1.0f, 60.0f), h = range(1.0f, 60.0f);
        rectangle(scene.vertices, scene.indices, x, y, w, h, u0, v0, u0 + range(0.2f, 2.0f), v0 + range(0.2f, 2.0f));
        d << " scaled rectangle";
        break;
    }
    case 2: {  // a rotated rectangle
        const float angle = range(0.0f, 6.3f), w = range(4.0f, 50.0f), h = range(4.0f, 50.0f);
        const float c = std::cos(angle), s = std::sin(angle);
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
        for (int t = 0; t < 3; ++t) {
            for (int i = 0; i < 3; ++i) {
                scene.vertices.push_back({range(-10.0f, 106.0f), range(-10.0f, 90.0f), 0, 0xFFFFFFFF, range(-0.5f, 1.5f),
                                          range(-0.5f, 1.5f)});
                scene.indices.push_back(static_cast<uint16_t>(scene.indices.size()));
            }
        }
        d << " triangles";
        break;
    }
    }
    scene.state = st;
    scene.description = d.str();
    return scene;
}

} // namespace

TEST(FastPaths, MatchTheReferenceOnRandomScenes) {
    std::mt19937 rng(20240611);
    std::vector<uint32_t> background(kWidth * kHeight);
    RasterStats fast_total;
    for (int n = 0; n < 400; ++n) {
        for (auto& p : background) p = rng();
        const Scene scene = random_scene(rng);
        std::shared_ptr<Surface> targets[2];
        for (int path = 0; path < 2; ++path) {
            targets[path] = Surface::create(kWidth, kHeight, Format::A8R8G8B8);
            std::memcpy(targets[path]->bits(), background.data(), background.size() * 4);
            Rasterizer r;
            r.set_render_target(targets[path]);
            r.state() = scene.state;
            r.set_path(path == 0 ? RasterPath::Fast : RasterPath::Reference);
            r.draw_indexed(PrimitiveType::TriangleList, static_cast<uint32_t>(scene.indices.size() / 3),
                           scene.vertices.data(), static_cast<uint32_t>(scene.vertices.size()), vertex_layout(),
                           scene.indices.data());
            if (path == 0) {
                fast_total.rect_copy += r.stats().rect_copy;
                fast_total.rect_fill += r.stats().rect_fill;
                fast_total.span_triangles += r.stats().span_triangles;
            }
        }
        int worst = 0;
        uint32_t wx = 0, wy = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t a = pixel(*targets[0], x, y), b = pixel(*targets[1], x, y);
                for (int c = 0; c < 32; c += 8) {
                    const int diff = std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255));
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
            << pixel(*targets[0], wx, wy) << " reference " << pixel(*targets[1], wx, wy) << " background "
            << background[wy * kWidth + wx];
    }
    // The comparison means something only if the fast paths drew.
    EXPECT_GT(fast_total.rect_copy, 0u);
    EXPECT_GT(fast_total.rect_fill, 0u);
    EXPECT_GT(fast_total.span_triangles, 0u);
}
