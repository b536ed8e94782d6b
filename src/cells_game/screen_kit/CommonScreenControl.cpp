/*
 * Builds two panels from named scenes, sizes each to its scene and hangs them on a parent, one
 * left of x = 0 and one from the parent's right edge on. Placement reads the panels' sizes and
 * parent, so it runs after both are made, and it can be repeated when the parent's width changes.
 */
#include "cells_game/screen_kit/CommonScreenControl.h"

#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"

namespace kx {
namespace cells_game {

CommonScreenControl::CommonScreenControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : base_game::BaseScreenControl(context, name) {}

CommonScreenControl::~CommonScreenControl() {
    right_panel_.reset();
    left_panel_.reset();
}

std::shared_ptr<user_interface::BaseControl> CommonScreenControl::make_panel(const std::string& name,
                                                                             const std::string& scene_name,
                                                                             user_interface::BaseControl& parent) {
    auto panel = std::make_shared<user_interface::BaseControl>(name, context());
    mathematics::Vector2f size;
    {
        // The layers object lives only in this block; the scene size is copied out before it is
        // destroyed, because the panel needs it afterwards.
        base_game::LayeredControls layers(context(), panel.get(), base_game::get_ui_scene_description(scene_name));
        size = mathematics::Vector2f(float(layers.scene_width()), float(layers.scene_height()));
    }
    panel->set_size(size);
    parent.add_child(panel);
    return panel;
}

void CommonScreenControl::create_side_panels(base_game::BaseScreenControl& screen, user_interface::BaseControl& parent) {
    // The panels lie outside the screen's rectangle, on the bars of a wide display.
    screen.clip_children = false;
    left_panel_ = make_panel("left_panel", "left_side_panel", parent);
    right_panel_ = make_panel("right_panel", "right_side_panel", parent);
    place_side_panels(screen);
}

void CommonScreenControl::place_side_panels(base_game::BaseScreenControl&) {
    // A panel 170 wide goes to x = -170, so its right edge meets x = 0.
    if (left_panel_) left_panel_->set_position(mathematics::Vector2f(-left_panel_->size().x, 0.0f));
    if (right_panel_) {
        const user_interface::BaseControl* parent = right_panel_->parent();
        // Without a parent there is no width to go by, and the panel falls back to x = 0.
        right_panel_->set_position(mathematics::Vector2f(parent ? parent->size().x : 0.0f, 0.0f));
    }
}

} // namespace cells_game
} // namespace kx
