/*
 * Exercises the check box, slider, TrueType text and animated controls against a UI context and a
 * device that records its draw calls. Pointer input mostly enters as messages dispatched through
 * the UI context, so a control has to be a child of the root and have a size and position before
 * it can react. The copy and text tests skip input: they render straight into the device and
 * inspect what was recorded. Animated controls are driven by calling update() with time steps,
 * after restart() and then the keys, events or end time of that playback.
 */
#include "kx/user_interface/AnimatedControl.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/TrueTypeFontRenderable.h"
#include "support/DrawingFixture.h"

#include <cmath>

using namespace kx;
using user_interface::AnimatedControl;
using user_interface::Message;

namespace {

class Controls : public kx_test::DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        // The root covers every point the tests send, the farthest being (400, 300).
        ui->root_control()->set_size({800, 600});
    }
    // Positions are in root coordinates, so a control placed at x = 100 sees x = 116 as its own x
    // = 16.
    void send(int32_t kind, int32_t x, int32_t y) { ui->dispatch_message(Message::at(kind, x, y)); }
};

} // namespace

TEST_F(Controls, ACheckBoxTogglesOnReleaseWhileHovered) {
    auto box = std::make_shared<user_interface::CheckboxControl>(ui.get());
    // With its position this covers 100 to 138 on both axes: (110, 110) hits the box and (300,
    // 300) misses it.
    box->set_size({38, 38});
    box->set_position({100, 100});
    ui->root_control()->add_child(box);
    std::vector<bool> reported;
    box->change_callback = [&](bool checked) { reported.push_back(checked); };
    int clicks = 0;
    box->click_callback = [&] { ++clicks; };

    EXPECT_FALSE(box->is_checked());
    send(user_interface::kLeftButtonDown, 110, 110);
    send(user_interface::kLeftButtonUp, 110, 110);
    EXPECT_TRUE(box->is_checked());
    // The public flag is the inverse of is_checked(): 0 means checked. The copy test relies on
    // this to start from a checked box.
    EXPECT_EQ(box->unchecked, 0);
    send(user_interface::kLeftButtonDown, 110, 110);
    send(user_interface::kLeftButtonUp, 110, 110);
    // The callback receives the new state, once for each full press and release.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // Pressed inside, released outside: nothing changes.
    send(user_interface::kLeftButtonDown, 110, 110);
    // The move ends the hover before the button comes up, so the release no longer counts for the
    // box.
    send(user_interface::kCursorMove, 300, 300);
    send(user_interface::kLeftButtonUp, 300, 300);
    EXPECT_FALSE(box->is_checked());
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(clicks, 0); // the box replaces the button's release and click
}

TEST_F(Controls, ASliderTakesItsValueFromTheCursor) {
    auto slider = std::make_shared<user_interface::SimpleSliderControl>(ui.get());
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    // The track keeps 16 units free at both ends, so the value is (x - 16) / (232 - 32). At x =
    // 116 that is 100 / 200 = 0.5.
    slider->set_size({232, 20});
    slider->set_position({100, 100});
    ui->root_control()->add_child(slider);
    std::vector<float> reported;
    slider->change_callback = [&](float v) { reported.push_back(v); };

    send(user_interface::kLeftButtonDown, 116, 110); // x = 16: the left end
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    send(user_interface::kCursorMove, 216, 110); // x = 116: the middle
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The local x is 300, which gives 284 / 200 = 1.42 and is limited to 1. The cursor's y plays
    // no part in the value.
    send(user_interface::kCursorMove, 400, 300); // outside, still pressed: dragging goes on
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    send(user_interface::kLeftButtonUp, 400, 300);
    send(user_interface::kCursorMove, 150, 110); // released: moves change nothing
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // One report for the press and one for each dragged move; neither the release nor the move
    // after it adds another.
    EXPECT_EQ(reported, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // Setting the value from code limits it to the range 0 to 1 but does not call change_callback,
    // so the count stays at 3.
    slider->set_value(-3);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(Controls, ANarrowSliderHasNoTravel) {
    // After the 16 units at both ends these widths leave a travel of 0, -12 and -32, so no
    // fraction can be formed and the value jumps to one end or the other.
    for (float width : {32.0f, 20.0f, 0.0f}) {
        auto slider = std::make_shared<user_interface::SimpleSliderControl>(ui.get());
        slider->set_size({width, 20});
        // The message is handed to the slider directly, with the hit result supplied, because a
        // slider of width 0 cannot be found under a cursor.
        slider->on_cursor_message(Message::at(user_interface::kLeftButtonDown, 0, 5), user_interface::kHit);
        EXPECT_EQ(slider->value(), 0.0f) << width;
        slider->on_cursor_message(Message::at(user_interface::kLeftButtonDown, 40, 5), user_interface::kHit);
        EXPECT_EQ(slider->value(), 1.0f) << width;
    }
}

TEST_F(Controls, CopiedControlsKeepTheirClassAndDraw) {
    auto box = std::make_shared<user_interface::CheckboxControl>(ui.get());
    box->unchecked = 0;
    box->set_size({38, 38});
    auto slider = std::make_shared<user_interface::SimpleSliderControl>(ui.get());
    slider->set_value(0.75f);
    slider->set_size({120, 20});
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(ui.get(), "label", "Arial", 20, false);
    text->set_text(L"ab");
    text->set_size({100, 30});

    // clone() hands back a base pointer. The cast yields null if the copy lost its derived class,
    // and the ASSERT below stops the test before such a null is used.
    auto box_copy = std::dynamic_pointer_cast<user_interface::CheckboxControl>(box->clone());
    auto slider_copy = std::dynamic_pointer_cast<user_interface::SimpleSliderControl>(slider->clone());
    auto text_copy = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(text->clone());
    ASSERT_TRUE(box_copy && slider_copy && text_copy);
    EXPECT_TRUE(box_copy->is_checked());
    EXPECT_FLOAT_EQ(slider_copy->value(), 0.75f);
    EXPECT_EQ(text_copy->text(), L"ab");
    // The copy shares the font object with its source instead of having one of its own.
    EXPECT_EQ(text_copy->font, text->font);
    EXPECT_EQ(box_copy->type_id(), box->type_id());
    EXPECT_EQ(text_copy->type_id(), text->type_id());

    // The casts give the three copies one common type, which the braced list needs.
    for (auto control : {std::static_pointer_cast<user_interface::BaseControl>(box_copy),
                         std::static_pointer_cast<user_interface::BaseControl>(slider_copy),
                         std::static_pointer_cast<user_interface::BaseControl>(text_copy)}) {
        ASSERT_TRUE(control->renderable());
        // A copy needs a renderable that points back at the copy itself; one still owned by the
        // source would draw the source's state.
        EXPECT_EQ(control->renderable()->owner(), control.get());
        // Cleared for each control, so that draws[0] belongs to the control being rendered.
        device->draws.clear();
        control->renderable()->render(state);
        ASSERT_FALSE(device->draws.empty());
        EXPECT_GT(device->draws[0].primitive_count, 0u);
    }
}

TEST_F(Controls, ATextControlDrawsItsTextInItsBox) {
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(ui.get(), "label", "Arial", 20, true);
    EXPECT_EQ(text->alignment_flags, 9);
    EXPECT_FALSE(text->word_wrap);
    EXPECT_EQ(text->font, fonts->font);
    // At 10 units per glyph, "ab cd" needs 50 and the box offers 25, so wrapping puts "ab" and
    // "cd" on separate lines.
    text->set_size({25, 100});
    text->set_text(L"ab cd");
    text->word_wrap = true;
    text->renderable()->render(state);
    ASSERT_EQ(device->draws.size(), 1u);
    // Four letters with four corners each; the space adds no quad. Corner 8 is therefore the first
    // corner of "c".
    EXPECT_EQ(device->draws[0].vertex_count, 16u);
    const auto corners = DrawingFixture::corners(device->draws[0]);
    EXPECT_EQ(corners[8][1], 20.0f); // the second line starts one line lower
    EXPECT_EQ(text->renderable()->pass_order(), 16);
}

TEST(AnimatedControlShapes, InterpolationKinds) {
    // f is the elapsed fraction between two keys, and d is the expected share of the later key's
    // value.
    struct Case {
        int32_t kind;
        float f, d;
    };
    // Kind 0 stays at the earlier key, and 7 behaves like the linear kind 1. Kind 2 is slow at
    // both ends (0.25 gives about 0.146), while 3 is fast at both ends (0.25 gives about 0.354).
    // Kind 4 starts slowly (0.5 gives about 0.293) and 5 starts fast (0.5 gives about 0.707).
    const Case cases[] = {
        {0, 0.7f, 0.0f},
        {1, 0.3f, 0.3f}, {7, 0.3f, 0.3f},
        {2, 0.0f, 0.0f}, {2, 0.5f, 0.5f}, {2, 0.25f, 0.5f - 0.5f * std::cos(float(M_PI) * 0.25f)}, {2, 1.0f, 1.0f},
        {3, 0.0f, 0.0f}, {3, 0.25f, -0.5f * std::cos(0.75f * float(M_PI))}, {3, 0.5f, 0.5f},
        {3, 0.75f, 0.5f * std::cos(1.25f * float(M_PI)) + 1.0f}, {3, 1.0f, 1.0f},
        {4, 0.0f, 0.0f}, {4, 0.5f, 1.0f - std::cos(float(M_PI) / 4)}, {4, 1.0f, 1.0f},
        {5, 0.0f, 0.0f}, {5, 0.5f, -std::cos(0.75f * float(M_PI))}, {5, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AnimatedControl::shape(c.kind, c.f), c.d, 1e-6) << "kind " << c.kind << " f " << c.f;
}

TEST_F(Controls, AnAnimatedControlFollowsItsKeys) {
    auto animated = std::make_shared<AnimatedControl>(ui.get(), "fade");
    ui->root_control()->add_child(animated);
    animated->set_size({10, 10});
    // restart() leaves a key at time 0 made from the control's current colour, here alpha 1. The
    // key added next only supplies the other end, so alpha at 0.5 is 1 + 0.5 * (0 - 1) = 0.5.
    animated->restart();
    animated->add_colour_key(AnimatedControl::kColourKeys, image::Color4f(1, 1, 1, 0), 1.0f, AnimatedControl::kLinear);
    // Colour keys leave end_time alone. Without this line it would still be 0 and the first update
    // would stop the playback.
    animated->end_time = 1.0f;
    animated->update(0.5f);
    EXPECT_FLOAT_EQ(animated->colour().a, 0.5f);
    EXPECT_FALSE(animated->is_stopped());
    // The time becomes 1.25, past the end: the last key's colour is applied and playback stops.
    animated->update(0.75f);
    EXPECT_FLOAT_EQ(animated->colour().a, 0.0f);
    EXPECT_TRUE(animated->is_stopped());
    // A stopped control ignores updates, so the time stays at 1.25 instead of reaching 1.35.
    animated->update(0.1f);
    EXPECT_FLOAT_EQ(animated->current_time(), 1.25f);

    // A step key holds the earlier value until its own time.
    animated->set_colour(image::Color4f(1, 1, 1, 1));
    animated->restart();
    animated->add_colour_key(AnimatedControl::kColourKeys, image::Color4f(1, 1, 1, 0), 1.0f, AnimatedControl::kStep);
    // The end lies beyond the key, so the jump at 1.0 happens while the control is still playing.
    animated->end_time = 2.0f;
    animated->update(0.99f);
    EXPECT_FLOAT_EQ(animated->colour().a, 1.0f);
    animated->update(0.01f);
    EXPECT_FLOAT_EQ(animated->colour().a, 0.0f);
}

TEST_F(Controls, ColourKeysStayOrderedByTime) {
    AnimatedControl animated(ui.get(), "a");
    animated.restart();
    // The red value marks which call produced a key, so order and replacement can both be read
    // from the list.
    const auto key = [&](float t, float r) {
        animated.add_colour_key(AnimatedControl::kAdditiveColourKeys, image::Color4f(r, 0, 0, 0), t, 1);
    };
    key(2.0f, 0.2f);
    key(1.0f, 0.1f);
    key(3.0f, 0.3f);
    key(1.0f, 0.15f); // same time: replaces
    std::vector<float> times, reds;
    for (const auto& k : animated.additive_colour_keys()) {
        times.push_back(k.time);
        reds.push_back(k.colour.r);
    }
    // The entry at time 0 comes from restart(), not from the calls above.
    EXPECT_EQ(times, (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(reds, (std::vector<float>{0.0f, 0.15f, 0.2f, 0.3f}));
    EXPECT_EQ(animated.end_time, 0.0f); // keys do not move the end
    EXPECT_EQ(AnimatedControl::sample(std::vector<AnimatedControl::ColourKey>{}, 1.0f), image::Color4f(0, 0, 0, 0));
}

TEST_F(Controls, TimedCallbacksFireOncePerPlayback) {
    auto animated = std::make_shared<AnimatedControl>(ui.get(), "a");
    animated->restart();
    std::vector<std::string> fired;
    animated->add_event([&] { fired.push_back("start"); }, 0.0f);
    animated->add_event([&] { fired.push_back("half"); }, 0.5f);
    animated->add_event([&] { fired.push_back("end"); }, 1.0f);
    // Events, unlike colour keys, push end_time out to their own time.
    EXPECT_EQ(animated->end_time, 1.0f);
    // An update of zero length still fires an event at time 0, and the next one must not fire it
    // again.
    animated->update(0.0f);
    EXPECT_EQ(fired, std::vector<std::string>{"start"});
    animated->update(0.0f);
    animated->update(0.5f); // exactly on the frame boundary
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "half"}));
    animated->update(0.5f);
    animated->update(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "half", "end"}));
    EXPECT_TRUE(animated->is_stopped());

    // A callback that restarts the control ends the walk of the old list.
    animated->restart();
    animated->add_event([&] { animated->restart(); fired.push_back("restarted"); }, 0.1f);
    animated->add_event([&] { fired.push_back("dropped"); }, 0.1f);
    // This step passes both events at 0.1, but the first callback restarts the control, so the
    // second never runs.
    animated->update(0.2f);
    EXPECT_EQ(fired.back(), "restarted");

    // After a restart without keys the end time is 0: the first update stops it.
    animated->restart();
    animated->update(0.0f);
    EXPECT_TRUE(animated->is_stopped());
}

TEST_F(Controls, PlaybackStartsFromTheLocalColours) {
    auto parent = std::make_shared<user_interface::BaseControl>("parent", ui.get());
    parent->set_colour(image::Color4f(1, 1, 1, 0.5f));
    auto animated = std::make_shared<AnimatedControl>(ui.get(), "a");
    parent->add_child(animated);
    animated->restart();
    animated->end_time = 1.0f;
    animated->update(0.5f);
    // The animation works on the control's own alpha of 1. Had it started from the world colour,
    // the parent's 0.5 would be applied twice and the world alpha would be 0.25.
    EXPECT_FLOAT_EQ(animated->colour().a, 1.0f);
    EXPECT_FLOAT_EQ(animated->world_colour().a, 0.5f); // dimmed once, by the parent
}
