/*
 * Checks the picture quad of a masked control and the hit test that goes with it. The drawing
 * tests put a renderable on an owner control, because the control's size and anchor shape the
 * quad, and then read the vertices or the draws recorded by the device. The hit tests need neither
 * a device nor a UI context: they give a control a small mask, a size, a margin, an anchor and a
 * mask offset and probe single points. Cloning is tested for both, since copies share the mask and
 * texture but must have their own material instance, or tinting one would tint the other.
 */
#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/MaskedControlRenderable.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/user_interface/BaseControl.h"

#include "../user_interface/support/DrawingFixture.h"

#include <gtest/gtest.h>

using namespace kx;
using base_game::MaskedControlRenderable;
using mathematics::Vector2f;
using user_interface::BaseControl;

namespace {

class MaskedDrawing : public kx_test::DrawingFixture {
protected:
    // The returned control has to be kept by the caller while the quad is read, as resizing,
    // re-anchoring and cloning all go through it.
    std::shared_ptr<BaseControl> owner_of(const std::shared_ptr<user_interface::BaseControlRenderable>& renderable,
                                          Vector2f size) {
        auto control = std::make_shared<BaseControl>("owner", ui.get());
        control->set_size(size);
        control->set_renderable(renderable);
        return control;
    }
    std::shared_ptr<graphics::BaseTexture> texture(uint32_t w, uint32_t h) {
        return std::make_shared<kx_test::RecordingDevice::Texture>(device.get(), w, h);
    }
    // (x, y, u, v) of each vertex.
    static std::vector<std::array<float, 4>> quad(MaskedControlRenderable& r) {
        std::vector<std::array<float, 4>> out;
        for (const auto& v : r.primitive().vertices) out.push_back({v.x, v.y, v.u, v.v});
        return out;
    }
};

TEST_F(MaskedDrawing, QuadStretchesTheSourceFromThePictureOffsetWithHalfTexelCoordinates) {
    // A 64 x 64 source at (0, 64) of a 256 x 128 texture over a 128 x 128 control.
    auto renderable = std::make_shared<MaskedControlRenderable>(Vector2f(64, 64), render_context.get(),
                                                                Vector2f(0, 64), texture(256, 128));
    renderable->picture_offset = Vector2f(2, 3);
    auto owner = owner_of(renderable, {128, 128});
    // The picture offset moves only the near corner, while the far one stays at the control size
    // of 128. Each texture coordinate is the source edge plus half a texel, divided by the texture
    // size: u runs from (0 + 0.5) / 256 to (0 + 64 + 0.5) / 256, and v from (64 + 0.5) / 128 to
    // (64 + 64 + 0.5) / 128, which is slightly above 1.
    const std::vector<std::array<float, 4>> expected = {
        {2, 3, 0.5f / 256, 64.5f / 128},
        {2, 128, 0.5f / 256, 128.5f / 128},
        {128, 128, 64.5f / 256, 128.5f / 128},
        {128, 3, 64.5f / 256, 64.5f / 128},
    };
    EXPECT_EQ(quad(*renderable), expected);
    // Two triangles share the diagonal from vertex 0 to vertex 2, so this depends on the corner
    // order listed above.
    EXPECT_EQ(renderable->primitive().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The vertices stay white; the tint of a control goes into the colour of the material context
    // instead.
    for (const auto& v : renderable->primitive().vertices) EXPECT_EQ(v.colour, 0xFFFFFFFFu);

    // The anchor moves the quad; a resize rebuilds it.
    owner->anchor_flags = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    // A centred 100 x 50 control spans -50..50 and -25..25 around its origin. The offset of (2, 3)
    // again moves only the near corner, to (-48, -22).
    owner->set_size({100, 50});
    const auto moved = quad(*renderable);
    EXPECT_FLOAT_EQ(moved[0][0], -50 + 2);
    EXPECT_FLOAT_EQ(moved[0][1], -25 + 3);
    EXPECT_FLOAT_EQ(moved[2][0], 50);
    EXPECT_FLOAT_EQ(moved[2][1], 25);

    renderable->render(state);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].vertex_count, 4u);
}

TEST_F(MaskedDrawing, WithoutATextureOfSomeSizeNothingIsDrawn) {
    // Texture coordinates are divided by the width and height of the texture, so no texture, or
    // one with a zero side, has to give an empty quad. The 64 x 0 case shows that one zero side is
    // enough.
    for (auto picture : {std::shared_ptr<graphics::BaseTexture>(), texture(0, 0), texture(64, 0)}) {
        auto renderable =
            std::make_shared<MaskedControlRenderable>(Vector2f(64, 64), render_context.get(), Vector2f(0, 0), picture);
        auto owner = owner_of(renderable, {128, 128});
        EXPECT_TRUE(renderable->primitive().vertices.empty());
        // Rendering with an empty quad is allowed and must not reach the device.
        renderable->render(state);
    }
    EXPECT_TRUE(device->draws.empty());
}

TEST_F(MaskedDrawing, DefaultRenderableShowsOneTexelOfTheUiPicture) {
    auto renderable = std::make_shared<MaskedControlRenderable>(render_context.get());
    auto owner = owner_of(renderable, {10, 10});
    ASSERT_TRUE(renderable->picture());
    EXPECT_EQ(renderable->picture()->width(), 256u);
    const auto q = quad(*renderable);
    ASSERT_EQ(q.size(), 4u);
    // The source is one texel wide at position 0, so the far edge is at (0 + 1 + 0.5) / 256.
    EXPECT_FLOAT_EQ(q[2][2], 1.5f / 256);
}

TEST_F(MaskedDrawing, ACloneKeepsTheRectangleAndHasItsOwnMaterialInstance) {
    auto renderable = std::make_shared<MaskedControlRenderable>(Vector2f(64, 64), render_context.get(),
                                                                Vector2f(16, 8), texture(128, 128));
    // An offset other than zero makes a clone that loses it show up in the comparison of the
    // quads.
    renderable->picture_offset = Vector2f(1, 1);
    auto owner = owner_of(renderable, {64, 64});
    auto copy = owner->clone();
    auto copied = std::dynamic_pointer_cast<MaskedControlRenderable>(copy->renderable());
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, renderable);
    EXPECT_EQ(copied->type_id(), MaskedControlRenderable::s_type_id);
    EXPECT_EQ(quad(*copied), quad(*renderable));
    EXPECT_EQ(copied->picture(), renderable->picture());
    EXPECT_NE(copied->material_instance(), renderable->material_instance());

    // Colouring the cloned control writes into the material context of its renderable. With a
    // shared instance the original would turn red as well.
    copy->set_colour({1, 0, 0, 0.5f});
    EXPECT_EQ(copied->material_instance()->context()->colour, image::Color4f(1, 0, 0, 0.5f));
    EXPECT_EQ(renderable->material_instance()->context()->colour, image::Color4f(1, 1, 1, 1));
}

TEST_F(MaskedDrawing, BackShadeStretchesTheShadeOfTheUiPictureAndClonesAsItself) {
    auto shade = std::make_shared<base_game::BackShadeRenderable>(render_context.get());
    EXPECT_EQ(shade->source_position, Vector2f(8, 8));
    EXPECT_EQ(shade->source_size, Vector2f(4, 4));
    EXPECT_EQ(shade->border_width, 1.0f);
    auto owner = owner_of(shade, {300, 200});
    ASSERT_EQ(shade->vertex_store().vertices.size(), 16u);
    // The last vertex lies half a pixel inside the far corner: 300 - 0.5 across and 200 - 0.5
    // down.
    EXPECT_FLOAT_EQ(shade->vertex_store().vertices[15].x, 299.5f);
    EXPECT_FLOAT_EQ(shade->vertex_store().vertices[15].y, 199.5f);
    auto copy = owner->clone();
    // The clone must keep the derived type and not come back as a plain base renderable.
    EXPECT_TRUE(std::dynamic_pointer_cast<base_game::BackShadeRenderable>(copy->renderable()));
    EXPECT_EQ(copy->renderable()->type_id(), shade->type_id());
}

} // namespace

#include "kx/base_game/MaskedControl.h"

namespace {

using base_game::MaskedControl;
using base_game::SelectionMask;

// The size has to be set first, because it decides which pixels exist. An empty list gives a mask
// with nothing set, also when a side is zero.
std::shared_ptr<SelectionMask> mask_with(uint16_t w, uint16_t h, std::initializer_list<std::pair<int, int>> set) {
    auto mask = std::make_shared<SelectionMask>();
    mask->reset(w, h);
    for (const auto& p : set) mask->set_pixel(uint32_t(p.first), uint32_t(p.second), true);
    return mask;
}

// Differs from a bitmap with all pixels set: a full mask needs no pixels to answer, so even one of
// size 0 x 0 leaves the decision to the rectangle of the control.
std::shared_ptr<SelectionMask> full_mask(uint16_t w, uint16_t h) {
    auto mask = std::make_shared<SelectionMask>();
    mask->make_full(w, h);
    return mask;
}

// A point is first tested against the control rectangle, grown by the margin or shrunk by a
// negative one. The position in the mask is then the point less the near corner and the mask
// offset, truncated to a pixel and clamped to the mask edges. A positive margin accepts the point
// if a set pixel is found within that many pixels; a negative one demands that the whole
// neighbourhood is set.
TEST(MaskedControlHitTest, SamplesTheMaskUnderThePointWithTheMarginAsRadius) {
    struct Probe {
        float x, y;
        bool hit;
    };
    struct Case {
        const char* what;
        std::shared_ptr<SelectionMask> mask;
        Vector2f size;
        // With 2, the point 6 on a row of nine reaches column 8, but 5.9 gets only to 7.9, which
        // truncates to column 7.
        int32_t margin;
        uint8_t anchor;
        // Subtracted from the point before sampling. With {4, 5}, the point (4, 5) reads pixel (0,
        // 0). The point (0, 0) would read (-4, -5) and is clamped to the same pixel.
        Vector2f mask_offset;
        std::vector<Probe> probes;
    };
    // Only the middle pixel is set, so a sample that is off by one in any direction misses.
    const auto centre = mask_with(3, 3, {{1, 1}});
    const uint8_t top_left = BaseControl::kAnchorLeft | BaseControl::kAnchorTop;
    // With this anchor a 3 x 3 control spans -1.5..1.5. The point (0, 0) lies 1.5 from the near
    // corner and truncates to the middle pixel (1, 1), while 1.4 becomes 2.9 and reads column 2.
    const uint8_t centred = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    // The far edges are exclusive: x = 3 is outside a width of 3. Where the mask is narrower than
    // the control, its last column continues, so x = 15 over ten columns reads column 9.
    const Case cases[] = {
        {"centre pixel, margin 0", centre, {3, 3}, 0, top_left, {0, 0},
         {{1, 1, true}, {1.9f, 1.9f, true}, {0.9f, 1, false}, {2, 1, false}, {0, 0, false}, {2.9f, 2.9f, false}}},
        {"centre pixel, margin 1", centre, {3, 3}, 1, top_left, {0, 0},
         // In the grown band the samples miss the centre: -1.5, -0.5, 0.5 truncate to columns -1, 0, 0.
         {{0, 0, true}, {2.9f, 0, true}, {0, 2.9f, true}, {2.9f, 2.9f, true}, {-0.5f, 1, false}, {3.5f, 1, false}}},
        {"centre pixel, margin -1", centre, {3, 3}, -1, top_left, {0, 0},
         {{1, 1, false}, {1.5f, 1.5f, false}, {0, 0, false}}},
        {"margin -1, all nine set", full_mask(3, 3), {3, 3}, -1, top_left, {0, 0}, {{1, 1, true}, {0.5f, 1, false}}},
        {"margin -1, all nine of a bitmap set", mask_with(3, 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1},
                                                                  {0, 2}, {1, 2}, {2, 2}}),
         {3, 3}, -1, top_left, {0, 0}, {{1, 1, true}}},
        {"right of a 10-wide mask samples its last column", mask_with(10, 1, {{9, 0}}), {20, 1}, 0, top_left, {0, 0},
         {{15, 0, true}, {19.5f, 0.5f, true}, {8, 0, false}}},
        {"mask offset", mask_with(3, 3, {{0, 0}}), {10, 10}, 0, top_left, {4, 5},
         {{4, 5, true}, {0, 0, true}, {5, 5, false}, {4, 6, false}}},
        {"centred anchor", centre, {3, 3}, 0, centred, {0, 0},
         {{0, 0, true}, {-0.4f, 0.4f, true}, {-1.5f, 0, false}, {1.4f, 1.4f, false}}},
        {"margin 2 reaches two pixels", mask_with(9, 1, {{8, 0}}), {9, 1}, 2, top_left, {0, 0},
         {{6, 0, true}, {5.9f, 0, false}}},
        {"zero-width mask", mask_with(0, 4, {}), {4, 4}, 0, top_left, {0, 0}, {{1, 1, false}}},
        {"zero-height mask, margin 3", mask_with(4, 0, {}), {4, 4}, 3, top_left, {0, 0}, {{1, 1, false}}},
        {"zero-size full mask answers by its rectangle", full_mask(0, 0), {4, 4}, 0, top_left, {0, 0},
         {{1, 1, true}, {4.5f, 1, false}}},
        {"outside the rectangle", full_mask(3, 3), {3, 3}, 0, top_left, {0, 0}, {{3, 1, false}, {-0.1f, 1, false}}},
    };
    for (const Case& c : cases) {
        // Hit testing works on the mask and the rectangle alone, so the UI context and texture can
        // be null.
        MaskedControl control(c.mask, nullptr, {0, 0}, {1, 1}, nullptr, "picture");
        control.set_size(c.size);
        control.hit_margin = c.margin;
        control.anchor_flags = c.anchor;
        control.mask_offset = c.mask_offset;
        for (const Probe& p : c.probes)
            EXPECT_EQ(control.hit_test({p.x, p.y}), p.hit) << c.what << " at " << p.x << ", " << p.y;
    }
}

TEST(MaskedControlHitTest, WithoutAMaskTheRectangleDecides) {
    MaskedControl control(nullptr, nullptr, {0, 0}, {1, 1}, nullptr, "picture");
    control.set_size({10, 10});
    // With neither a UI context nor a texture the control has no renderable, and the hit test has
    // to work without one.
    EXPECT_FALSE(control.renderable());
    EXPECT_FALSE(control.picture());
    EXPECT_TRUE(control.hit_test({9.5f, 0}));
    EXPECT_FALSE(control.hit_test({10, 0}));
}

TEST_F(MaskedDrawing, AMaskedControlCloneSharesTheMaskNotTheMaterial) {
    auto mask = mask_with(4, 4, {{1, 1}});
    auto source = std::make_shared<MaskedControl>(mask, ui.get(), Vector2f(0, 0), Vector2f(64, 64), texture(64, 64),
                                                  "door");
    source->set_size({64, 64});
    // Set after construction, so the clone has to copy the field and cannot get it from the
    // constructor arguments.
    source->mask_offset = Vector2f(3, 2);
    auto copy = std::dynamic_pointer_cast<MaskedControl>(source->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "door");
    EXPECT_EQ(copy->type_id(), MaskedControl::s_type_id);
    // Both controls point at the same mask object, so a change to its pixels would affect the two
    // of them.
    EXPECT_EQ(copy->mask, mask);
    EXPECT_EQ(copy->mask_offset, Vector2f(3, 2));
    EXPECT_EQ(copy->picture(), source->picture());
    ASSERT_TRUE(copy->masked_renderable());
    EXPECT_NE(copy->masked_renderable()->material_instance(), source->masked_renderable()->material_instance());
    // The copy has a complete quad without being resized first.
    EXPECT_EQ(copy->masked_renderable()->primitive().vertices.size(), 4u);
    copy->set_colour({0, 1, 0, 1});
    EXPECT_EQ(source->masked_renderable()->material_instance()->context()->colour, image::Color4f(1, 1, 1, 1));
}

TEST_F(MaskedDrawing, SetPictureSwapsTextureAndSourceSizeKeepingThePosition) {
    MaskedControl frames(ui.get(), "frames");
    ASSERT_TRUE(frames.masked_renderable());
    // The first pair is the new source size, the second the picture offset. The source position is
    // not passed and stays at (0, 0).
    frames.set_picture({32, 16}, {2, 0}, texture(128, 64));
    frames.set_size({64, 32});
    auto r = frames.masked_renderable();
    EXPECT_EQ(r->source_position, Vector2f(0, 0));
    EXPECT_EQ(frames.picture()->width(), 128u);
    const auto q = quad(*r);
    EXPECT_FLOAT_EQ(q[0][0], 2);
    // The coordinates follow the new source and texture: (0 + 32 + 0.5) / 128 across and (0 + 16 +
    // 0.5) / 64 down.
    EXPECT_FLOAT_EQ(q[2][2], 32.5f / 128);
    EXPECT_FLOAT_EQ(q[2][3], 16.5f / 64);
}

} // namespace
