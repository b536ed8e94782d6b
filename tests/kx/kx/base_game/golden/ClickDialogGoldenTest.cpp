#include "../../user_interface/golden/support/GoldenImages.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"

using namespace golden_test;
using namespace kx;

namespace {

// A picture stored as the PNG writer expects (bottom row first), each pixel
// given by its column and row from the top left.
template <typename Pixel>
std::string picker_picture_png(int side, Pixel pixel) {
    image::Image picture(mathematics::Vector2l(side, side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixel(x, y, &picture.pixels()[(size_t(side - 1 - y) * side + x) * 4]);
    std::ostringstream out;
    picture.save(out, image::ImageType::Png);
    return out.str();
}

// A 64 x 64 field of colours to pick from.
std::string picker_colours_png() {
    return picker_picture_png(64, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 4);
        p[1] = uint8_t(255 - y * 4);
        p[2] = uint8_t((x + y) * 2);
        p[3] = 255;
    });
}

// The picker's marker: a light ring inside a dark one, open in the middle so
// that the colour picked shows through.
std::string picker_marker_png() {
    return picker_picture_png(24, [](int x, int y, uint8_t* p) {
        const float r = std::hypot(x + 0.5f - 12.0f, y + 0.5f - 12.0f);
        const uint8_t shade = r < 9.0f ? 255 : 20;
        p[0] = p[1] = p[2] = shade;
        p[3] = r >= 7.0f && r < 11.0f ? 255 : 0;
    });
}

// Texel (40, 24) of the field, under the marker, is the colour picked.
std::string scene_bytes() {
    base_game::UISceneDescription scene;
    scene.set_dimensions(200, 150);
    base_game::UISceneItem field;
    field.name = "colours";
    field.texture_name = "colours.png";
    field.placement = {8, 8, 136, 136}; // the 64 x 64 source over 128 x 128
    field.source = {0, 0, 64, 64};
    scene.add_item(field);
    base_game::UISceneItem marker;
    marker.name = "marker";
    marker.texture_name = "marker.png";
    marker.placement = {76, 44, 100, 68}; // centred on the picked texel
    marker.source = {0, 0, 24, 24};
    marker.alpha = 192;
    scene.add_item(marker);
    base_game::UISceneItem preview = field;
    preview.name = "preview";
    preview.placement = {144, 8, 176, 40};
    preview.source = {39, 23, 41, 25};
    scene.add_item(preview);
    base_game::UISceneItem hidden = preview;
    hidden.name = "hidden";
    hidden.placement = {144, 60, 176, 92};
    hidden.source = {0, 32, 32, 64};
    hidden.hidden = 1;
    scene.add_item(hidden);
    std::ostringstream out;
    scene.save(out);
    return out.str();
}

class ClickDialogGolden : public GoldenImages {
protected:
    ClickDialogGolden() {
        width_ = 240;
        height_ = 160;
    }
    void SetUp() override {
        GoldenImages::SetUp();
        golden_folder = "kx/kx/base_game/golden/data";
        output_prefix = "dialog_";
        streams_->files["colours.png"] = picker_colours_png();
        streams_->files["marker.png"] = picker_marker_png();
        streams_->files["picker.scene"] = scene_bytes();
        resources_->set_context(resource_manager::Texture,
                                resources_->context_for_type(resource_manager::ResourceType::UiTexture));
        resources_->set_context(resource_manager::UiScene,
                                std::make_shared<base_game::UISceneDescriptionResourceContext>(streams_));
    }
};

TEST_F(ClickDialogGolden, SceneOverItsBackShade) {
    // A colour picker over a framed swatch: the swatch lies wholly under the dialog's bare shade, so that
    // the shade dims all of it and nothing of it shows round the dialog.
    auto swatch = std::make_shared<BaseControl>("swatch", ui_.get());
    swatch->set_renderable(std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context_.get(), mathematics::Vector2f(160, 160), mathematics::Vector2f(32, 32), 6.0f));
    add(swatch, {166, 110}, {32, 32});
    draw();
    const uint32_t undimmed = drawn_pixel(182, 126);
    auto dialog = std::make_shared<base_game::ClickDialogScreen>(ui_.get(), "picker.scene",
                                                                 mathematics::Vector2f(200, 150),
                                                                 mathematics::Vector2f(2, 1));
    add(dialog, {20, 5}, {200, 150});
    ASSERT_EQ(dialog->layered_controls()->controls().size(), 4u);
    ASSERT_TRUE(dialog->layered_controls()->find("colours")->picture());
    expect_golden("click_dialog");
    EXPECT_NE(drawn_pixel(182, 126), undimmed) << "the swatch is dimmed under the shade";
    EXPECT_NE(drawn_pixel(182, 126), drawn_pixel(162, 70)) << "the swatch shows through the shade";
    // The marker's open middle shows the field, the colour the preview shows.
    const uint32_t picked = drawn_pixel(110, 62), shown = drawn_pixel(182, 30);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(int(picked >> (8 * channel) & 0xff), int(shown >> (8 * channel) & 0xff), 6) << channel;
    EXPECT_NE(drawn_pixel(110, 54), picked) << "the marker's ring is drawn";
    ui_->root_control()->remove_all_children();
}

} // namespace
