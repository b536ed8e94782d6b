#include "../../user_interface/golden/support/GoldenImages.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"

using namespace golden_test;
using namespace kx;

namespace {

// A 64 x 64 picture: a colour ramp with a transparent round hole, stored as
// the PNG writer expects (bottom row first).
std::string gift_png() {
    image::Image picture(mathematics::Vector2l(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &picture.pixels()[(size_t(63 - y) * 64 + x) * 4];
            const bool hole = std::hypot(x + 0.5f - 40.0f, y + 0.5f - 24.0f) < 10.0f;
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(255 - y * 4);
            p[2] = uint8_t((x + y) * 2);
            p[3] = hole ? 0 : 255;
        }
    std::ostringstream out;
    picture.save(out, image::ImageType::Png);
    return out.str();
}

std::string scene_bytes() {
    base_game::UISceneDescription scene;
    scene.set_dimensions(200, 150);
    base_game::UISceneItem big;
    big.name = "gift";
    big.texture_name = "gift.png";
    big.placement = {8, 8, 136, 136}; // the 64 x 64 source over 128 x 128
    big.source = {0, 0, 64, 64};
    scene.add_item(big);
    base_game::UISceneItem faded = big;
    faded.name = "faded";
    faded.placement = {144, 8, 176, 40};
    faded.source = {0, 32, 32, 64};
    faded.alpha = 128;
    scene.add_item(faded);
    base_game::UISceneItem hidden = faded;
    hidden.name = "hidden";
    hidden.placement = {144, 60, 176, 92};
    hidden.alpha = 255;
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
        streams_->files["gift.png"] = gift_png();
        streams_->files["gift.scene"] = scene_bytes();
        resources_->set_context(resource_manager::Texture,
                                resources_->context_for_type(resource_manager::ResourceType::UiTexture));
        resources_->set_context(resource_manager::UiScene,
                                std::make_shared<base_game::UISceneDescriptionResourceContext>(streams_));
    }
};

TEST_F(ClickDialogGolden, SceneOverItsBackShade) {
    // Something to dim: a framed panel half under the dialog's bare shade, clear of its pictures, so that
    // the shade reads against the undimmed half and nothing of the panel shows round or through the gift.
    auto panel = std::make_shared<BaseControl>("panel", ui_.get());
    panel->set_renderable(std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context_.get(), mathematics::Vector2f(160, 160), mathematics::Vector2f(32, 32), 6.0f));
    add(panel, {170, 96}, {66, 60});
    auto dialog = std::make_shared<base_game::ClickDialogScreen>(ui_.get(), "gift.scene",
                                                                 mathematics::Vector2f(200, 150),
                                                                 mathematics::Vector2f(2, 1));
    add(dialog, {20, 5}, {200, 150});
    ASSERT_EQ(dialog->layered_controls()->controls().size(), 3u);
    ASSERT_TRUE(dialog->layered_controls()->find("gift")->picture());
    expect_golden("click_dialog");
    EXPECT_EQ(drawn_pixel(108, 56), drawn_pixel(162, 70)) << "the gift's hole shows the bare shade";
    EXPECT_NE(drawn_pixel(200, 126), drawn_pixel(228, 126)) << "the panel is dimmed under the shade only";
    ui_->root_control()->remove_all_children();
}

} // namespace
