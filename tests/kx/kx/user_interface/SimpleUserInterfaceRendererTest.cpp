/*
 * Small control trees are drawn through the renderer onto a recording device, and the tests
 * compare what the device logged. control() builds a tree in the fixture's context, and frame()
 * draws it with a new renderer and hands back the draw and scissor lines. The renderables write
 * into the same log as the device, so the order of clips and drawing can be checked as one
 * sequence.
 */
#include "kx/user_interface/SimpleUserInterfaceRenderer.h"

#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/BaseControlRenderable.h"
#include "support/DrawingFixture.h"

#include <cmath>

using namespace kx;
using user_interface::BaseControl;

namespace {

// Writes its name into the device log when drawn, with the world matrix it got.
class NamedRenderable : public user_interface::BaseControlRenderable {
public:
    NamedRenderable(std::string name, kx_test::RecordingDevice* device) : name_(std::move(name)), device_(device) {}
    void render(render_system::DrawState& state) override {
        // frame() picks its lines by this prefix, so the two must change together.
        device_->log.push_back("draw " + name_);
        world = state.world_matrix;
        projection = state.projection_matrix;
    }
    // Both matrices are those of the latest render() call, so a frame must have been drawn before
    // a test reads them.
    mathematics::Matrix4x4f world;
    mathematics::Matrix4x4f projection;

private:
    std::string name_;
    kx_test::RecordingDevice* device_;
};

class Renderer : public kx_test::DrawingFixture {
protected:
    // A null parent makes a root. With drawn false the control gets no renderable, so it leaves no
    // draw line but still takes part in clipping and in the tree.
    std::shared_ptr<BaseControl> control(const std::string& name, BaseControl* parent, mathematics::Vector2f position,
                                         mathematics::Vector2f size, bool drawn = true) {
        auto c = std::make_shared<BaseControl>(name, ui.get());
        c->set_position(position);
        c->set_size(size);
        if (drawn) c->set_renderable(std::make_shared<NamedRenderable>(name, device.get()));
        if (parent) parent->add_child(c);
        return c;
    }

    // The log is cleared first, so entries from building the tree or from an earlier frame do not
    // count. The lines keep the order in which the device got them.
    std::vector<std::string> frame(const std::shared_ptr<BaseControl>& root) {
        device->log.clear();
        user_interface::SimpleUserInterfaceRenderer renderer;
        renderer.root = root;
        renderer.render(render_context.get());
        std::vector<std::string> out;
        for (const auto& line : device->log)
            if (line.rfind("draw ", 0) == 0 || line.rfind("scissor", 0) == 0) out.push_back(line);
        return out;
    }
};

} // namespace

TEST_F(Renderer, DrawsTheTreeInListOrderWithItsClips) {
    auto root = control("root", nullptr, {0, 0}, {800, 600});
    auto panel = control("panel", root.get(), {100, 50}, {200, 100});
    panel->clip_children = true;
    // In the window this is 250, 110 to 350, 210. Its scissor is still the panel's whole
    // rectangle, because only a control with clip_children narrows the clip.
    auto inner = control("inner", panel.get(), {150, 60}, {100, 100}); // reaches past the panel
    auto plain = control("plain", root.get(), {700, 500}, {300, 300}, false);
    control("leaf", plain.get(), {0, 0}, {10, 10});

    const std::vector<std::string> expected = {
        "scissor 0 0 800 600",   "draw root",
        "scissor 100 50 300 150", "draw panel",
        "scissor 100 50 300 150", "draw inner", // cut at the panel, not at its own rectangle
        "scissor 0 0 800 600",                  // a control without renderable still sets the clip
        "scissor 0 0 800 600",   "draw leaf",
        "scissor 0 0 800 600",                  // the whole window again after the frame
    };
    EXPECT_EQ(frame(root), expected);
    // Only the first setting of state 19 is checked; a later change in the same frame would not
    // fail here.
    EXPECT_EQ(device->calls("render_state 19").front(), "render_state 19 1");
}

TEST_F(Renderer, SkipsHiddenAndTransparentSubtrees) {
    auto root = control("root", nullptr, {0, 0}, {800, 600});
    auto hidden = control("hidden", root.get(), {0, 0}, {10, 10});
    control("under hidden", hidden.get(), {0, 0}, {10, 10});
    hidden->hide();
    auto faint = control("faint", root.get(), {0, 0}, {10, 10});
    // The alpha limit lies between this value, which is skipped, and the 0.0002 below, which is
    // drawn.
    faint->set_colour(image::Color4f(1, 1, 1, 0.0001f));
    control("under faint", faint.get(), {0, 0}, {10, 10}); // opaque itself, but its world alpha is not
    auto visible = control("visible", root.get(), {0, 0}, {10, 10});
    visible->set_colour(image::Color4f(1, 1, 1, 0.0002f));

    const auto log = frame(root);
    // Scissor lines are left out, because only what was drawn matters here.
    const std::vector<std::string> drawn(
        [&] {
            std::vector<std::string> d;
            for (const auto& l : log)
                if (l.rfind("draw", 0) == 0) d.push_back(l);
            return d;
        }());
    EXPECT_EQ(drawn, (std::vector<std::string>{"draw root", "draw visible"}));
}

TEST_F(Renderer, EmptyClipsCutWholeSubtrees) {
    auto root = control("root", nullptr, {0, 0}, {800, 600});
    // With no width the clip is empty, which drops the control itself as well as its child,
    // although the child is 20 pixels wide.
    auto thin = control("thin", root.get(), {10, 10}, {0, 50});
    thin->clip_children = true;
    control("under thin", thin.get(), {0, 0}, {20, 20});
    auto empty = control("empty", root.get(), {10, 10}, {0, 0}); // does not clip: children still drawn
    control("under empty", empty.get(), {0, 0}, {20, 20});
    // It starts at x 900, right of the 800-pixel window, so its clip and the window have nothing
    // in common.
    auto outside = control("outside", root.get(), {900, 10}, {50, 50});
    outside->clip_children = true;

    const auto log = frame(root);
    auto has = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); };
    EXPECT_FALSE(has("draw thin"));
    EXPECT_FALSE(has("draw under thin"));
    EXPECT_TRUE(has("draw empty"));
    EXPECT_TRUE(has("draw under empty"));
    EXPECT_FALSE(has("draw outside"));
}

TEST_F(Renderer, ARotatedClipIsTheBoundingBox) {
    auto root = control("root", nullptr, {0, 0}, {800, 600});
    auto turned = control("turned", root.get(), {0, 0}, {100, 100});
    const float c = std::cos(float(M_PI) / 4), s = std::sin(float(M_PI) / 4);
    turned->set_linear_part(c, -s, s, c);
    turned->set_position({400, 300});
    turned->clip_children = true;
    // Corners at 400 +- 70.7 horizontally and 300 .. 441.4 vertically.
    const auto log = frame(root);
    // Entries 0 and 1 belong to the root. Fractions are cut off, not rounded: 470.7 becomes 470.
    EXPECT_EQ(log[2], "scissor 329 300 470 441");
}

TEST_F(Renderer, RenderablesGetTheWorldTransformUnderAPixelProjection) {
    // The projection must follow the device size: at the 800 pixels of the other tests, x 160
    // would land at -0.6 instead of -0.5.
    device->set_size(640, 480);
    auto root = control("root", nullptr, {0, 0}, {640, 480});
    auto child = control("child", root.get(), {30, 40}, {10, 10});
    child->anchor_flags = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    child->clip_children = true;
    const auto log = frame(root);
    // The centre anchors shift the 10-pixel square by half its size, 30 - 5 = 25 and 40 - 5 = 35.
    // The world matrix below stays without that shift.
    EXPECT_EQ(log[2], "scissor 25 35 35 45"); // the anchor offset places the rectangle
    // The cast holds because control() attached a NamedRenderable, which it does unless drawn is
    // false.
    auto* renderable = static_cast<NamedRenderable*>(child->renderable().get());
    EXPECT_EQ(renderable->world, mathematics::Matrix4x4f::translation(30, 40));
    // Window pixel (x, y) lands at (2x / w - 1, 1 - 2y / h).
    const mathematics::Vector4f p = renderable->projection.transform(mathematics::Vector4f(160, 120, 0, 1));
    EXPECT_FLOAT_EQ(p.x, -0.5f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
}
