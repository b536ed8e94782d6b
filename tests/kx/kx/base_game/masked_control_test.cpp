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
    const std::vector<std::array<float, 4>> expected = {
        {2, 3, 0.5f / 256, 64.5f / 128},
        {2, 128, 0.5f / 256, 128.5f / 128},
        {128, 128, 64.5f / 256, 128.5f / 128},
        {128, 3, 64.5f / 256, 64.5f / 128},
    };
    EXPECT_EQ(quad(*renderable), expected);
    EXPECT_EQ(renderable->primitive().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    for (const auto& v : renderable->primitive().vertices) EXPECT_EQ(v.colour, 0xFFFFFFFFu);

    // The anchor moves the quad; a resize rebuilds it.
    owner->anchor_flags = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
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
    for (auto picture : {std::shared_ptr<graphics::BaseTexture>(), texture(0, 0), texture(64, 0)}) {
        auto renderable =
            std::make_shared<MaskedControlRenderable>(Vector2f(64, 64), render_context.get(), Vector2f(0, 0), picture);
        auto owner = owner_of(renderable, {128, 128});
        EXPECT_TRUE(renderable->primitive().vertices.empty());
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
    EXPECT_FLOAT_EQ(q[2][2], 1.5f / 256);
}

TEST_F(MaskedDrawing, ACloneKeepsTheRectangleAndHasItsOwnMaterialInstance) {
    auto renderable = std::make_shared<MaskedControlRenderable>(Vector2f(64, 64), render_context.get(),
                                                                Vector2f(16, 8), texture(128, 128));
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
    EXPECT_FLOAT_EQ(shade->vertex_store().vertices[15].x, 299.5f);
    EXPECT_FLOAT_EQ(shade->vertex_store().vertices[15].y, 199.5f);
    auto copy = owner->clone();
    EXPECT_TRUE(std::dynamic_pointer_cast<base_game::BackShadeRenderable>(copy->renderable()));
    EXPECT_EQ(copy->renderable()->type_id(), shade->type_id());
}

} // namespace
