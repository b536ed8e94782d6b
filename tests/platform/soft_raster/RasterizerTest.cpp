#include "Helpers.h"

#include <gtest/gtest.h>

using namespace soft_raster_test;

TEST(Rasterizer, QuadAtHalfPixelOffsetCopiesTexelsExactly) {
    auto target = Surface::create(8, 8, Format::A8R8G8B8);
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 0x0F0D0B);
    auto texture = make_texture(4, 4, texels);
    for (RasterPath path : {RasterPath::Reference, RasterPath::Fast}) {
        Rasterizer r;
        r.set_render_target(target);
        r.set_path(path);
        game_state(r);
        r.state().projection = screen_projection(8, 8);
        r.state().textures[0] = texture;
        r.clear(0xFF102030);
        std::vector<Vertex> v;
        std::vector<uint16_t> i;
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
