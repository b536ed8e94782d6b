/*
 * Pushes a second screen over a first one and compares what is drawn at three moments of the
 * cross-fade with stored golden images. The fixture builds both screens alike, but with their
 * panels at different x positions and in different tints, so that each can be told apart while
 * both are partly visible. The order of the updates and comparisons decides which moment each
 * image shows.
 */
#include "../../user_interface/golden/support/GoldenImages.h"
#include "kx/base_game/BaseScreensManager.h"

using namespace golden_test;
using namespace kx;

namespace {

class ScreensFade : public GoldenImages {
protected:
    void SetUp() override {
        GoldenImages::SetUp();
        golden_folder = "kx/kx/base_game/golden/data";
        output_prefix = "screens_";
    }

    // A screen filling the view with one framed panel on it.
    std::shared_ptr<base_game::BaseScreenControl> screen(const std::string& name, float x, image::Color4f tint) {
        auto s = std::make_shared<base_game::BaseScreenControl>(ui_.get(), name);
        s->set_size({160, 64});
        auto panel = std::make_shared<BaseControl>(name + "_panel", ui_.get());
        panel->set_renderable(std::make_shared<user_interface::StretchRectangleRenderable>(
            render_context_.get(), mathematics::Vector2f(160, 160), mathematics::Vector2f(32, 32), 6.0f));
        panel->set_position({x, 10});
        panel->set_size({90, 44});
        panel->set_colour(tint);
        s->add_child(panel);
        return s;
    }
};

TEST_F(ScreensFade, TwoScreensCrossFaded) {
    auto manager = std::make_shared<base_game::BaseScreensManager>(
        ui_.get(), screen("first", 10, image::Color4f(1, 1, 1, 1)));
    manager->set_size({160, 64});
    ui_->root_control()->add_child(manager);
    manager->push_screen(screen("second", 60, image::Color4f(0.4f, 1.0f, 0.4f, 1.0f)));
    expect_golden("fade_0");
    ui_->root_control()->update(0.25f);
    expect_golden("fade_25");
    ui_->root_control()->update(0.25f);
    expect_golden("fade_50");
    // The updates now add up to 0.51 seconds, just past the half second at which the last image
    // was taken.
    ui_->root_control()->update(0.01f);
    EXPECT_TRUE(manager->stack().back().screen->is_shown());
    ui_->root_control()->remove_all_children();
}

} // namespace
