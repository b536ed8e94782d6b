/*
 * Checks the geometry, colours, draw calls, copying and type numbers of the renderables that draw
 * user interface controls. A control owns its renderable, and the renderable takes its size and
 * colours from that control, so the tests change the control and then look at the vertices, the
 * material context or the draws the fixture's device recorded. Screen positions are shifted by
 * half a pixel, which is why expected edges end in .5. Tests that render more than once clear the
 * recorded draws where they count or index them afresh.
 */
#include "kx/user_interface/StretchRectangleRenderable.h"

#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/user_interface/BaseCheckBoxControlRenderable.h"
#include "kx/user_interface/BaseSliderControlRenderable.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/EditControlRenderable.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/SimpleCheckBoxRenderable.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/SimpleSliderControlRenderable.h"
#include "kx/user_interface/SimpleTrueTypeFontPrimitive.h"
#include "kx/user_interface/StretchRectanglePrimitive.h"
#include "kx/user_interface/TextBox.h"
#include "kx/user_interface/TrueTypeFontRenderable.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "../render_system/support/unreachable.h"
#include "support/DrawingFixture.h"

#include <set>

using namespace kx;
using user_interface::BaseControl;

namespace {

class Renderables : public kx_test::DrawingFixture {
protected:
    // Puts a renderable on a plain control. The size is set before the renderable is attached, so
    // the geometry is built for that size; callers keep the returned control while they use the
    // renderable.
    std::shared_ptr<BaseControl> owner_of(std::shared_ptr<user_interface::BaseControlRenderable> renderable,
                                          mathematics::Vector2f size) {
        auto control = std::make_shared<BaseControl>("owner", ui.get());
        control->set_size(size);
        control->set_renderable(renderable);
        return control;
    }
    // Left edge x and top edge y of each recorded draw's first vertex, plus its texture u and v.
    std::vector<std::array<float, 4>> first_corners() {
        std::vector<std::array<float, 4>> out;
        // One entry for each draw, in drawing order, so an index into the result tells which layer
        // was drawn.
        for (const auto& d : device->draws) out.push_back(corners(d).at(0));
        return out;
    }
};

} // namespace

TEST_F(Renderables, AStretchRectangleBuildsNinePartsFromItsOwner) {
    struct Case {
        float border;
        // Edges sit at 0, border, size - border and size, less half a pixel: for size 10 and
        // border 4 that is 0, 4, 6 and 10. With border 6 the middle two become 6 and 4 and change
        // places.
        std::array<float, 4> xs;
    };
    // Borders wider than half the size make the inner columns cross; nothing clamps them.
    const Case cases[] = {{4, {-0.5f, 3.5f, 5.5f, 9.5f}}, {6, {-0.5f, 5.5f, 3.5f, 9.5f}}};
    for (const Case& c : cases) {
        auto renderable = std::make_shared<user_interface::StretchRectangleRenderable>(
            render_context.get(), mathematics::Vector2f(27, 143), mathematics::Vector2f(103, 27), c.border);
        auto owner = owner_of(renderable, {10, 10});
        const auto& v = renderable->vertex_store().vertices;
        ASSERT_EQ(v.size(), 16u);
        // The 16 vertices form a 4 by 4 grid stored row by row: v[i] runs along the top row and
        // v[4 * i] down the left column. The owner is square, so one list of edges serves both
        // axes.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, c.xs[i]) << c.border;
            EXPECT_FLOAT_EQ(v[4 * i].y, c.xs[i]) << c.border;
        }
        const auto& idx = renderable->vertex_store().indices;
        // Nine parts of two triangles with three indices each.
        ASSERT_EQ(idx.size(), 54u);
        // The second part starts at vertex 4, so parts follow each other down a column, not along
        // a row.
        EXPECT_EQ(std::vector<uint16_t>(idx.begin(), idx.begin() + 12),
                  (std::vector<uint16_t>{0, 1, 5, 0, 5, 4, 4, 5, 9, 4, 9, 8}));
    }
}

TEST_F(Renderables, TheBackdropMapsItsCornersIntoTheUiPicture) {
    auto renderable = std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context.get(), mathematics::Vector2f(8, 8), mathematics::Vector2f(4, 4), 1.0f);
    auto owner = owner_of(renderable, {1024, 768});
    // A reference to the renderable's own vertices, so the reads after set_size below see the
    // rebuilt ones.
    const auto& v = renderable->vertex_store().vertices;
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 8.0f / 256);
    // The last vertex is the far corner: start 8 plus size 4, over a picture 256 wide.
    EXPECT_FLOAT_EQ(v[15].u, 12.0f / 256);
    EXPECT_FLOAT_EQ(v[15].x, 1023.5f);
    // Resizing the owner rebuilds; colours follow the owner's world colours.
    owner->set_size({100, 50});
    EXPECT_FLOAT_EQ(v[15].y, 49.5f);
    owner->set_colour(image::Color4f(1, 0, 0, 0.5f));
    // This is a plain field write, so the new value reaches the material only through
    // update_world_colours below.
    owner->additive_colour = image::Color4f(0.25f, 0, 0, 0);
    owner->update_world_colours();
    EXPECT_EQ(renderable->material_instance()->context()->colour, image::Color4f(1, 0, 0, 0.5f));
    EXPECT_EQ(renderable->material_instance()->context()->additive_colour, image::Color4f(0.25f, 0, 0, 0));
    EXPECT_EQ(renderable->pass_order(), 16);
    renderable->render(state);
    // One draw covers all nine parts, two triangles each.
    EXPECT_EQ(device->draws.at(0).primitive_count, 18u);
}

TEST_F(Renderables, ACopiedStretchRectangleIsBuiltByTheCopiedControl) {
    auto renderable = std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context.get(), mathematics::Vector2f(8, 8), mathematics::Vector2f(4, 4), 1.0f);
    auto owner = owner_of(renderable, {40, 30});
    owner->set_colour(image::Color4f(0, 1, 0, 1));
    auto copy = owner->clone();
    auto* copied = dynamic_cast<user_interface::StretchRectangleRenderable*>(copy->renderable().get());
    // Stops here if the copy has no renderable of this class, since the checks below go through
    // the pointer.
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, renderable.get());
    EXPECT_EQ(copied->owner(), copy.get());
    EXPECT_EQ(copied->vertex_store().vertices.size(), 16u);
    // The material is shared but the context, which holds the colours, is separate; with a shared
    // one, recolouring the copy would recolour the original.
    EXPECT_EQ(copied->material_instance()->material(), renderable->material_instance()->material());
    EXPECT_NE(copied->material_instance()->context(), renderable->material_instance()->context());
    EXPECT_EQ(copied->material_instance()->context()->colour, image::Color4f(0, 1, 0, 1));
}

TEST_F(Renderables, WithoutTheUiPictureAStretchRectangleHasNoGeometry) {
    // The pictures have to go before the renderable is made and attached, so that it is built
    // without one.
    textures->available.clear();
    auto renderable = std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context.get(), mathematics::Vector2f(8, 8), mathematics::Vector2f(4, 4), 1.0f);
    auto owner = owner_of(renderable, {40, 30});
    EXPECT_TRUE(renderable->vertex_store().vertices.empty());
    renderable->render(state);
    // The draw is still issued, with nothing in it.
    EXPECT_EQ(device->draws.at(0).primitive_count, 0u);
}

TEST_F(Renderables, ACheckBoxDrawsItsStateAndHover) {
    auto box = std::make_shared<user_interface::CheckboxControl>(ui.get());
    box->set_size({38, 38});
    ui->root_control()->set_size({800, 600});
    ui->root_control()->add_child(box);
    // A power of two, so products such as 69 * s are exact and the corners can be compared with
    // ==.
    const float s = 1.0f / 256;
    box->renderable()->render(state);
    EXPECT_EQ(first_corners(), (std::vector<std::array<float, 4>>{{-0.5f, -0.5f, 69 * s, 85 * s}}));

    device->draws.clear();
    // Zero in this field means checked, which moves the picture's left edge from 69 to 130.
    box->unchecked = 0;
    ui->dispatch_message(user_interface::Message::at(user_interface::kCursorMove, 5, 5));
    // The second draw expected below depends on the hover, so a cursor message that missed the box
    // fails here first.
    ASSERT_TRUE(box->is_hovered());
    box->renderable()->render(state);
    // The state picture comes first and the hover picture over it, starting 10 pixels further left
    // and up than the box.
    EXPECT_EQ(first_corners(), (std::vector<std::array<float, 4>>{{-0.5f, -0.5f, 130 * s, 85 * s},
                                                                  {-10.5f, -10.5f, 136 * s, 18 * s}}));
    EXPECT_EQ(box->renderable()->pass_order(), 16);
}

TEST_F(Renderables, ASliderPlacesItsKnobByValue) {
    auto slider = std::make_shared<user_interface::SimpleSliderControl>(ui.get());
    slider->set_size({200, 20});
    slider->set_value(0.5f);
    ui->root_control()->set_size({800, 600});
    ui->root_control()->add_child(slider);
    auto* renderable = static_cast<user_interface::SimpleSliderControlRenderable*>(slider->renderable().get());
    EXPECT_EQ(renderable->track().size, (mathematics::Vector2f(200, 20)));
    slider->renderable()->render(state);
    ASSERT_EQ(device->draws.size(), 2u);
    // At value 0.5 the knob's left edge is at 80, which is 20 left of the middle of the 200-pixel
    // track; its top edge is 7 above the slider.
    EXPECT_EQ(first_corners()[1][0], 80 - 0.5f);
    EXPECT_EQ(first_corners()[1][1], -7 - 0.5f);

    device->draws.clear();
    // The point lies on the slider but left of the knob, which starts at 80: hovering anywhere on
    // the slider is enough for the extra picture.
    ui->dispatch_message(user_interface::Message::at(user_interface::kCursorMove, 50, 5));
    slider->renderable()->render(state);
    ASSERT_EQ(device->draws.size(), 3u);
    // The hover picture starts 12 pixels further left and up than the knob: 80 - 12 = 68 and -7 -
    // 12 = -19. It follows the knob, not the cursor at 50.
    EXPECT_EQ(first_corners()[2][0], 68 - 0.5f);
    EXPECT_EQ(first_corners()[2][1], -19 - 0.5f);
}

TEST_F(Renderables, AnEditFieldShowsItsCaretOnlyWithTheFocus) {
    auto edit = std::make_shared<user_interface::EditControl>(ui.get(), "Arial");
    edit->set_size({200, 40});
    ui->root_control()->add_child(edit);
    EXPECT_EQ(fonts->requests.back(), "Arial 25");
    edit->text_box()->set_text(L"abc");
    edit->caret().set_index(2);
    edit->renderable()->render(state);
    ASSERT_EQ(device->draws.size(), 1u); // text only
    // Three glyphs of two triangles each.
    EXPECT_EQ(device->draws[0].primitive_count, 6u);

    ui->take_focus(edit.get());
    device->draws.clear();
    edit->renderable()->render(state);
    EXPECT_EQ(device->draws.size(), 2u);
    // Centred: a 30-pixel line in 200 starts at 85, moved 2 left for the caret's 4-pixel gap after two
    // characters; the third glyph's cell starts at 107 with its pen one pixel in, and the caret's column
    // (1 of its picture) stands two before that pen, mid-gap.
    auto* renderable = static_cast<user_interface::EditControlRenderable*>(edit->renderable().get());
    // The cells are 10 wide, so the third one starts at 85 - 2 + 20 + 4 = 107, and the caret's
    // picture is placed at 105.
    EXPECT_EQ(renderable->caret().offset, (mathematics::Vector2f(107 + 1 - 3, 30 - 34)));
    // In 201 the line starts at 85.5 and its glyphs at whole pixels: the caret follows the glyphs, not
    // the unrounded pen, or it sits on a letter.
    edit->set_size({201, 40});
    // The same sum gives 107.5 here, which the glyphs round to 108. The caret's place is read
    // after a render, as before.
    edit->renderable()->render(state);
    EXPECT_EQ(renderable->caret().offset, (mathematics::Vector2f(108 + 1 - 3, 30 - 34)));
    edit->set_size({200, 40});

    // The text colour is multiplied by the control's colour, so the red text takes over the alpha
    // of 0.5. The caret uses the control's colour alone and stays white.
    edit->set_colour(image::Color4f(1, 1, 1, 0.5f));
    edit->set_text_colour(image::Color4f(1, 0, 0, 1));
    EXPECT_EQ(renderable->text_primitive().material_instance()->context()->colour, image::Color4f(1, 0, 0, 0.5f));
    EXPECT_EQ(renderable->caret().material_instance()->context()->colour, image::Color4f(1, 1, 1, 0.5f));
}

TEST_F(Renderables, SomeRenderablesCannotBeCopied) {
    // Neither probe overrides on_clone, so clone() ends in the version of its base class, which
    // reports the call as unreachable.
    struct Probe : user_interface::BaseCheckBoxControlRenderable {};
    struct SliderProbe : user_interface::BaseSliderControlRenderable {};
    kx_test::expect_unreachable([] { Probe().clone(); }, "BaseCheckBoxControlRenderable", 33,
                                "BaseCheckBoxControlRenderable::on_clone");
    kx_test::expect_unreachable([] { SliderProbe().clone(); }, "BaseSliderControlRenderable", 31,
                                "BaseSliderControlRenderable::on_clone");
    auto edit = std::make_shared<user_interface::EditControl>(ui.get(), "Arial");
    // Cloning a control clones its renderable too, so an edit field as a whole cannot be copied,
    // unlike the stretch rectangle's owner above.
    kx_test::expect_unreachable([&] { edit->clone(); }, "BaseControlRenderable", 75,
                                "BaseControlRenderable::on_clone");
}

TEST_F(Renderables, EachRenderableAnswersItsOwnClassNumber) {
    using render_system::BaseRenderable;
    auto box = std::make_shared<user_interface::CheckboxControl>(ui.get());
    auto slider = std::make_shared<user_interface::SimpleSliderControl>(ui.get());
    auto edit = std::make_shared<user_interface::EditControl>(ui.get(), "Arial");
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(ui.get(), "label", "Arial", 20, false);
    auto stretch = std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context.get(), mathematics::Vector2f(0, 0), mathematics::Vector2f(8, 8), 2);
    // The pointers are borrowed from the controls and the renderable above, which stay alive to
    // the end of the test.
    const struct {
        const char* name;
        const BaseRenderable* renderable;
        int32_t own;
        int32_t base;
    } cases[] = {
        {"check box", box->renderable().get(), user_interface::SimpleCheckBoxRenderable::s_type_id,
         user_interface::BaseControlRenderable::s_type_id},
        {"stretch rectangle", stretch.get(), user_interface::StretchRectangleRenderable::s_type_id,
         user_interface::BaseButtonControlRenderable::s_type_id},
        {"text", text->renderable().get(), user_interface::TrueTypeFontRenderable::s_type_id,
         user_interface::BaseControlRenderable::s_type_id},
        {"slider", slider->renderable().get(), user_interface::SimpleSliderControlRenderable::s_type_id,
         user_interface::BaseControlRenderable::s_type_id},
        {"edit field", edit->renderable().get(), user_interface::EditControlRenderable::s_type_id,
         user_interface::BaseControlRenderable::s_type_id},
    };
    // Starts with the numbers of the shared bases, so a class that repeats one of them is caught
    // as well as two classes with the same number.
    std::set<int32_t> seen{BaseRenderable::s_type_id, user_interface::BaseControlRenderable::s_type_id,
                           user_interface::BaseButtonControlRenderable::s_type_id};
    for (const auto& c : cases) {
        ASSERT_NE(c.renderable, nullptr) << c.name;
        // The virtual call through the base pointer must agree with the static number; a class
        // that declares a number but does not override type_id would answer with an inherited one.
        EXPECT_EQ(c.renderable->type_id(), c.own) << c.name;
        // A class without a declaration of its own would find an inherited s_type_id under the
        // same name, and the two columns could then be equal.
        EXPECT_NE(c.own, c.base) << c.name;
        // insert reports false in second when the number is already in the set.
        EXPECT_TRUE(seen.insert(c.own).second) << c.name << " shares its number";
    }
}
