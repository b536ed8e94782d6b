/*
 * Exercises the functions that turn the flat layers of a scene into working buttons. Layers
 * sharing a name before the suffix form a family: wiring one gives its " -n" layer the click and
 * hover, and moves the family under its " -p" panel, whose animation then shows and hides the
 * whole. The tests build their layers from a scene held in memory, wire a family where the case
 * needs it, and step the animations by calling update themselves, so the results don't depend on
 * real time. Families that lack a panel, a button or the animation are covered as well.
 */
#include "cells_game/screen_kit/layered_buttons.h"

#include "support/SceneData.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/user_interface/BaseControl.h"

#include <gtest/gtest.h>

#include <map>

using namespace kx;
using namespace kx::cells_game;
using kx::test_support::Layer;
using mathematics::Vector2f;

namespace {

class LayeredButtons : public ::testing::Test {
protected:
    // The animations and the scene have to be in the memory resources before build() asks for
    // them. The numbers after a name are its position and, for the panels that need one, its size.
    LayeredButtons() {
        data.put_button_animations();
        // "ok" has a panel with all its layers; "bare" only " -n"; "lone" only " -p".
        data.put_scene("buttons", 400, 300,
                       {{"ok -p", 100, 50, 80, 40},
                        {"ok -o", 105, 55},
                        {"ok -n", 110, 55},
                        {"ok -t", 130, 60},
                        {"ok -f", 140, 62},
                        {"bare -n", 10, 10},
                        {"lone -p", 200, 200}});
    }
    // Makes a fresh set of controls on the shared root. The layers get root as a raw pointer, so
    // the fixture has to keep it alive longer than they live.
    std::shared_ptr<base_game::LayeredControls> build() {
        return std::make_shared<base_game::LayeredControls>(nullptr, root.get(),
                                                            base_game::get_ui_scene_description("buttons"));
    }
    // The test animations change the alpha, which makes it the measure of the pose: 0 for a hidden
    // panel and 1 for a shown one, 0.5 for a button at rest and 1 under the cursor.
    static float alpha(const user_interface::BaseControl& control) { return control.colour().a; }

    test_support::MemoryResources data;
    std::shared_ptr<user_interface::BaseControl> root = std::make_shared<user_interface::BaseControl>("root", nullptr);
};

TEST_F(LayeredButtons, SetupWiresTheButtonAndMovesTheFamilyIntoItsShownPanel) {
    const auto layers = build();
    // With all layers switched off beforehand, an enabled button or panel further down can only be
    // the work of setup_button.
    for (const auto& layer : layers->controls()) layer->set_enabled(false);
    int clicks = 0;
    const auto button = setup_button(*layers, "ok", [&] { ++clicks; });
    ASSERT_TRUE(button);
    EXPECT_EQ(button, layers->find("ok -n"));
    EXPECT_TRUE(button->is_enabled());
    button->click();
    EXPECT_EQ(clicks, 1);

    const auto panel = layers->find("ok -p");
    // The panel stops drawing its own image but stays visible and enabled, since it now carries
    // the family as its children.
    EXPECT_FALSE(panel->renderable());
    ASSERT_TRUE(panel->animation_instance);
    EXPECT_EQ(panel->animation_instance->apply_flags, 16);
    // The animation stands still at the time of the shown pose, so a newly wired button is there
    // at once and does not fade in.
    EXPECT_FALSE(panel->animation_instance->playing);
    EXPECT_FLOAT_EQ(panel->animation_instance->time, 0.4f);
    EXPECT_FLOAT_EQ(alpha(*panel), 1.0f); // the shown pose applied
    EXPECT_TRUE(panel->is_visible());
    EXPECT_TRUE(panel->is_enabled());

    // In the order -o, -n, -t, -f, each keeping its place on screen.
    std::vector<std::string> names;
    for (const auto& child : panel->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"ok -o", "ok -n", "ok -t", "ok -f"}));
    // Positions become relative to the panel: "ok -t" stood at (130, 60) and the panel at (100,
    // 50), which leaves (30, 10). Without the subtraction the caption would jump by the panel's
    // offset.
    EXPECT_EQ(control_position(*layers->find("ok -t")), Vector2f(30, 10));
    EXPECT_EQ(control_position(*layers->find("ok -o")), Vector2f(5, 5));
    EXPECT_EQ(control_position(*layers->find("ok -f")), Vector2f(40, 12));
    EXPECT_EQ(layers->find("ok -t")->parent(), panel.get());
}

TEST_F(LayeredButtons, HoverPlaysTheButtonAnimationForwardsAndBack) {
    const auto layers = build();
    // A null click handler is accepted; the hover animation is wired all the same.
    const auto button = setup_button(*layers, "ok", nullptr);
    const auto hover = button->animation_instance;
    ASSERT_TRUE(hover);
    EXPECT_FLOAT_EQ(alpha(*button), 0.5f);
    button->cursor_enter_callback();
    EXPECT_TRUE(hover->playing);
    EXPECT_FALSE(hover->reverse);
    // One second is longer than the animation, so it has reached its last pose and the check
    // doesn't hang on the exact length.
    button->update(1.0f);
    EXPECT_FLOAT_EQ(alpha(*button), 1.0f);
    button->cursor_leave_callback();
    EXPECT_TRUE(hover->reverse);
    // The way back is run with end_time at -1, yet the time comes to rest at 0, as checked below,
    // and the alpha with it at 0.5.
    EXPECT_FLOAT_EQ(hover->end_time, -1.0f);
    button->update(1.0f);
    EXPECT_FLOAT_EQ(hover->time, 0.0f);
    EXPECT_FLOAT_EQ(alpha(*button), 0.5f);
}

TEST_F(LayeredButtons, AButtonWithoutAPanelIsWiredAndItsPanelCallsChangeNothing) {
    const auto layers = build();
    const auto bare = layers->find("bare -n");
    bare->set_enabled(false);
    int clicks = 0;
    // The return value is the " -n" layer itself, with or without a panel.
    ASSERT_EQ(setup_button(*layers, "bare", [&] { ++clicks; }), bare);
    EXPECT_TRUE(bare->is_enabled());
    EXPECT_TRUE(bare->animation_instance);
    bare->click();
    EXPECT_EQ(clicks, 1);

    // Hiding and showing act on the panel. With none, even the immediate form leaves the button as
    // it was, and a button hidden by hand is not brought back.
    hide_button_panel(*layers, "bare", true);
    EXPECT_TRUE(bare->is_visible());
    EXPECT_TRUE(bare->is_enabled());
    bare->set_visible(false);
    show_button_panel(*layers, "bare", true);
    EXPECT_FALSE(bare->is_visible());
    // Without a panel the answers follow the " -n" layer: hidden by hand but still enabled gives
    // false here and true for the next question.
    EXPECT_FALSE(is_button_visible(*layers, "bare"));
    EXPECT_TRUE(is_button_enabled(*layers, "bare"));

    // A panel never wired has no instance: showing it does nothing either.
    const auto lone = layers->find("lone -p");
    lone->set_visible(false);
    show_button_panel(*layers, "lone", true);
    EXPECT_FALSE(lone->is_visible());
}

TEST_F(LayeredButtons, MissingFamiliesAnswerFalseAndGetNothing) {
    const auto layers = build();
    // Returns null for an unknown family and has no layer to hang the handler on.
    EXPECT_FALSE(setup_button(*layers, "none", [] {}));
    EXPECT_FALSE(bind_button_click(*layers, "none", [] {}));
    EXPECT_FALSE(is_button_visible(*layers, "none"));
    EXPECT_FALSE(is_button_enabled(*layers, "none"));
    // These three have no result to compare; the test passes if they come back from a family that
    // isn't there.
    enable_button_panel(*layers, "none");
    show_button_panel(*layers, "none", false);
    position_layer_control(*layers, "none", Vector2f(1, 1));
}

TEST_F(LayeredButtons, HidingPlaysBackToTheHiddenPoseAndAShowInBetweenKeepsThePanel) {
    const auto layers = build();
    setup_button(*layers, "ok", nullptr);
    const auto panel = layers->find("ok -p");
    const auto button = layers->find("ok -n");

    // With false the hiding is played, with true, as at the end of this test, it is done at once.
    // Input stops immediately in both cases, while a played hide keeps the panel visible until the
    // animation is over.
    hide_button_panel(*layers, "ok", false);
    EXPECT_FALSE(is_button_enabled(*layers, "ok"));
    EXPECT_FALSE(button->is_enabled());
    EXPECT_TRUE(panel->is_visible());
    // Part of the way through, the panel is half faded and still has to be visible; turning it off
    // now would cut the fade short.
    panel->update(0.1f);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_FLOAT_EQ(alpha(*panel), 0.5f);
    panel->update(1.0f);
    EXPECT_FALSE(panel->is_visible());
    EXPECT_FLOAT_EQ(alpha(*panel), 0.0f);
    EXPECT_FALSE(panel->animation_instance->end_callback); // cleared by itself while it ran

    show_button_panel(*layers, "ok", false);
    // Showing turns visibility and input on before the fade starts, the reverse of hiding, which
    // turns visibility off last.
    EXPECT_TRUE(panel->is_visible());
    EXPECT_TRUE(button->is_enabled());
    panel->update(1.0f);
    EXPECT_FLOAT_EQ(alpha(*panel), 1.0f);

    hide_button_panel(*layers, "ok", false);
    panel->update(0.1f);
    // The show interrupts a running hide. If the hide's end callback survived it, the update below
    // would reach the end of the animation and switch the panel off again.
    show_button_panel(*layers, "ok", false);
    panel->update(1.0f);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_TRUE(is_button_visible(*layers, "ok"));

    hide_button_panel(*layers, "ok", true);
    EXPECT_FALSE(panel->is_visible());
    EXPECT_FLOAT_EQ(alpha(*panel), 0.0f);
    EXPECT_FALSE(panel->animation_instance->playing);
}

TEST_F(LayeredButtons, APanelWhoseAnimationIsMissingChangesAtOnce) {
    // Must come before the layers are built and wired, so that the animation is not found. The
    // instance is still created, but there is nothing to play, and visibility changes without an
    // update.
    data.files->remove(resource_manager::Animation, "button_panel");
    const auto layers = build();
    setup_button(*layers, "ok", nullptr);
    const auto panel = layers->find("ok -p");
    ASSERT_TRUE(panel->animation_instance);
    hide_button_panel(*layers, "ok", false);
    EXPECT_FALSE(panel->is_visible());
    show_button_panel(*layers, "ok", false);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_TRUE(is_button_enabled(*layers, "ok"));
}

TEST_F(LayeredButtons, PanelsWithTheirButtonsDieWithTheirLayers) {
    std::weak_ptr<base_game::MaskedControl> panel;
    std::weak_ptr<base_game::AnimationInstance> instance;
    {
        const auto layers = build();
        setup_button(*layers, "ok", nullptr);
        // Left in the middle of the hide on purpose: the end callback is pending, and if it owned
        // the panel, the panel would keep itself alive through its own instance.
        hide_button_panel(*layers, "ok", false);
        panel = layers->find("ok -p");
        instance = panel.lock()->animation_instance;
        // Takes the controls off the fixture's root, which would otherwise go on holding them
        // after layers is gone.
        root->remove_all_children();
    }
    EXPECT_TRUE(panel.expired());
    EXPECT_TRUE(instance.expired());
}

TEST_F(LayeredButtons, MovingHidingAndDisablingLayers) {
    const auto layers = build();
    setup_button(*layers, "ok", nullptr);
    // The offset is added to the panel: (100, 50) and (0, -20) give (100, 30). "bare" has no
    // panel, so the same call leaves it in place.
    position_layer_control(*layers, "ok", Vector2f(0, -20));
    EXPECT_EQ(control_position(*layers->find("ok -p")), Vector2f(100, 30));
    position_layer_control(*layers, "bare", Vector2f(0, -20));
    EXPECT_EQ(control_position(*layers->find("bare -n")), Vector2f(10, 10));

    offset_all_layers(*layers, Vector2f(3, 4));
    EXPECT_EQ(control_position(*layers->find("bare -n")), Vector2f(13, 14));
    // Layers inside a panel have their own relative position shifted as well: (30, 10) plus (3, 4)
    // is (33, 14).
    EXPECT_EQ(control_position(*layers->find("ok -t")), Vector2f(33, 14));

    disable_all_layers(*layers);
    hide_all_layers(*layers);
    for (const auto& layer : layers->controls()) {
        EXPECT_FALSE(layer->is_enabled()) << layer->name();
        EXPECT_FALSE(layer->is_visible()) << layer->name();
    }

    user_interface::BaseControl holder("holder", nullptr);
    fit_control_to_layers(*layers, holder);
    EXPECT_EQ(holder.size(), Vector2f(400, 300));
}

// The test for a clickable layer is whether its name contains "-n" anywhere: "x-nope" passes,
// while "n" without the dash does not. Other layers are disabled, and visibility is not touched.
TEST_F(LayeredButtons, DisableUnmarkedLayersKeepsOnlyTheClickableLayersState) {
    data.put_scene("marks", 100, 100,
                   {{"back", 0, 0}, {"n", 0, 0}, {"go -n", 0, 0}, {"-n", 0, 0}, {"x-nope", 0, 0}, {"go -o", 0, 0}});
    const auto layers = std::make_shared<base_game::LayeredControls>(nullptr, root.get(),
                                                                     base_game::get_ui_scene_description("marks"));
    // Switched off first to show that a layer with the mark keeps its state and is not turned on
    // by the call.
    layers->find("-n")->set_enabled(false);
    disable_unmarked_layers(*layers);
    const std::map<std::string, bool> enabled = {{"back", false}, {"n", false},     {"go -n", true},
                                                 {"-n", false},   {"x-nope", true}, {"go -o", false}};
    for (const auto& layer : layers->controls()) {
        EXPECT_EQ(layer->is_enabled(), enabled.at(layer->name())) << layer->name();
        EXPECT_TRUE(layer->is_visible()) << layer->name();
    }
}

} // namespace
