/*
 * Steps an AnimationInstance by hand with chosen time spans, then checks the time it reaches, its
 * end callback and the transform it writes to the bound controls. The sample animation moves at a
 * steady 100 units per second, so a control's x tells which time was applied to it. The later
 * tests hand the instance to an AnimatedControl and check who keeps it alive when it is replaced,
 * cloned or destroyed by its own callback. An update has no effect until playing is set.
 */
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::base_game;
using kx::image::Color4f;
using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector2f;
using kx::user_interface::BaseControl;

// A 2 s animation: track "move" goes from x 0 to x 200, visible throughout.
std::shared_ptr<Animation> two_seconds() {
    auto a = std::make_shared<Animation>();
    auto t = std::make_shared<HierarchyAnimationTrack>("move");
    t->add_transform_key(Matrix4x4f::translation(0, 0), 0.0f);
    t->add_transform_key(Matrix4x4f::translation(200, 0), 2.0f);
    t->add_visibility_key(true, 0.0f);
    // The own length equals the time of the last key, so playback stops exactly where the movement
    // does.
    t->set_own_length(2.0f);
    a->add_track(t);
    a->add_marker(0.5f, "half_second");
    return a;
}

class InstanceTest : public ::testing::Test {
protected:
    // Translation sits in the fourth row of the matrix, so element (3, 0) is the x offset.
    float x() const { return control->local_transform()(3, 0); }

    // Declared before the control, which is given its address, so that it is destroyed after it.
    kx::user_interface::UserInterfaceContext ui{nullptr};
    std::shared_ptr<BaseControl> control = std::make_shared<BaseControl>("c", &ui);
    std::shared_ptr<AnimationInstance> instance = std::make_shared<AnimationInstance>(two_seconds());
    int ends = 0;
};

TEST_F(InstanceTest, DefaultsAndNothingBeforePlaying) {
    EXPECT_EQ(instance->apply_flags, 81);
    EXPECT_EQ(instance->speed, 1.0f);
    EXPECT_EQ(instance->end_time, -1.0f);
    ASSERT_TRUE(instance->bind("move", control));
    control->set_position(Vector2f(-5, 0));
    instance->update(1.0f);
    EXPECT_EQ(instance->time, 0.0f);
    // The control keeps the position set by hand: a stopped instance not only holds its time but
    // also writes nothing to its controls.
    EXPECT_EQ(x(), -5.0f);
}

TEST_F(InstanceTest, EndsInTheUpdateThatWouldPassTheLimit) {
    ASSERT_TRUE(instance->bind("move", control));
    instance->end_callback = [this] { ++ends; };
    instance->playing = true;
    // The fourth step lands exactly on 2.0 and does not end playback. The fifth would reach 2.5,
    // so the time is held at 2.0 and the callback runs. Halves are exact in binary, which allows
    // exact comparison.
    const float times[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f};
    for (int i = 0; i < 5; ++i) {
        instance->update(0.5f);
        EXPECT_EQ(instance->time, times[i]) << i;
        EXPECT_EQ(ends, i == 4 ? 1 : 0) << i;
    }
    EXPECT_FALSE(instance->playing);
    EXPECT_EQ(x(), 200.0f);
    // The end has cleared playing, so a further update must not run the callback again.
    instance->update(0.5f);
    EXPECT_EQ(ends, 1);
}

TEST_F(InstanceTest, ReverseStopsAtZeroAndSpeedScales) {
    ASSERT_TRUE(instance->bind("move", control));
    instance->time = 1.0f;
    instance->reverse = true;
    instance->speed = 2.0f;
    instance->playing = true;
    instance->end_callback = [this] { ++ends; };
    // Speed multiplies the step: 0.25 * 2 takes the time from 1.0 back to 0.5. The next step would
    // reach -0.5 and is held at 0, which counts as the end in reverse.
    instance->update(0.25f);
    EXPECT_EQ(instance->time, 0.5f);
    instance->update(0.5f);
    EXPECT_EQ(instance->time, 0.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(x(), 0.0f);
}

TEST_F(InstanceTest, StartDelayHoldsTimeThenMovesByTheRest) {
    ASSERT_TRUE(instance->bind("move", control));
    instance->start_delay = 0.5f;
    instance->playing = true;
    instance->update(0.2f);
    instance->update(0.2f);
    EXPECT_EQ(instance->time, 0.0f);
    // The first two steps use up 0.4 of the 0.5 delay. This one uses the last 0.1, and the 0.1
    // left over moves the time.
    instance->update(0.2f);
    EXPECT_NEAR(instance->time, 0.1f, 1e-6f);
    instance->update(0.2f);
    EXPECT_NEAR(instance->time, 0.3f, 1e-6f);
}

TEST_F(InstanceTest, MarkersBindingsAndApplyAt) {
    instance->play_to_marker("half_second");
    EXPECT_EQ(instance->end_time, 0.5f);
    EXPECT_TRUE(instance->playing);
    // An unknown marker sets the end time back to -1, so the limit from the earlier call does not
    // linger.
    instance->play_to_marker("none");
    EXPECT_EQ(instance->end_time, -1.0f);

    EXPECT_FALSE(instance->bind("none", control));
    EXPECT_TRUE(instance->bindings.empty());
    auto other = std::make_shared<BaseControl>("o", &ui);
    // Text after the track name is accepted when a space comes before the dash; "move-x" is taken
    // as a different name and refused.
    EXPECT_TRUE(instance->bind_by_control_name(other, "move -x3 -x4"));
    EXPECT_FALSE(instance->bind_by_control_name(control, "move-x"));
    EXPECT_TRUE(instance->bind_by_control_name(control, "move"));
    EXPECT_EQ(instance->bindings.size(), 2u);

    instance->time = 1.0f;
    // A negative argument applies the instance's own time, here 1.0, which gives x 100. An
    // explicit 0.5 gives x 50 and leaves that time alone.
    instance->apply_at(-1.0f);
    EXPECT_EQ(x(), 100.0f);
    instance->apply_at(0.5f);
    EXPECT_EQ(x(), 50.0f);
    EXPECT_EQ(instance->time, 1.0f);

    // Both controls were bound to this track, and one call removes both bindings.
    instance->unbind("move");
    EXPECT_TRUE(instance->bindings.empty());
}

TEST_F(InstanceTest, ADeadControlIsSkipped) {
    ASSERT_TRUE(instance->bind("move", control));
    auto other = std::make_shared<BaseControl>("o", &ui);
    ASSERT_TRUE(instance->bind("move", other));
    // The dead control was bound first, so the update has to get past its entry to reach the
    // living one.
    control.reset();
    instance->playing = true;
    instance->update(0.5f);
    EXPECT_EQ(other->local_transform()(3, 0), 50.0f);
}

TEST_F(InstanceTest, ACloneKeepsTheSettingsButNoBindingsOrCallback) {
    ASSERT_TRUE(instance->bind("move", control));
    instance->end_callback = [this] { ++ends; };
    instance->playing = true;
    instance->time = 1.0f;
    instance->end_time = 1.5f;
    instance->offset = Vector2f(3, 4);
    instance->apply_flags = 1;
    const auto copy = instance->clone();
    EXPECT_EQ(copy->animation, instance->animation);
    EXPECT_TRUE(copy->bindings.empty());
    EXPECT_FALSE(copy->end_callback);
    EXPECT_EQ(copy->time, 1.0f);
    EXPECT_EQ(copy->end_time, 1.5f);
    EXPECT_EQ(copy->offset, Vector2f(3, 4));
    EXPECT_EQ(copy->apply_flags, 1);
    // The step would take the copy from 1.0 to 2.0, but the copied end time stops it at 1.5. That
    // it moves at all shows that playing was copied too.
    copy->update(1.0f);
    EXPECT_EQ(copy->time, 1.5f);
    // The original's control has not moved, because the copy has no binding to it.
    EXPECT_EQ(x(), 0.0f);
}

TEST_F(InstanceTest, AnEmptyAnimationDoesNothing) {
    // With no animation there are no tracks or markers to look up, so each call has to cope with
    // the null pointer and leave the time at 0.
    AnimationInstance empty(nullptr);
    EXPECT_FALSE(empty.bind("move", control));
    empty.playing = true;
    empty.play_to_marker("default");
    empty.update(1.0f);
    empty.apply_at(-1.0f);
    EXPECT_EQ(empty.time, 0.0f);
}

TEST_F(InstanceTest, RandomRestartDrawsFromTheGamesGenerator) {
    kx::system_tools::seed_random(1);
    // The first value of seed 1 is 41.
    instance->end_callback = AnimationInstance::random_restart(instance, 1.0f, 3.0f);
    instance->playing = true;
    // Starting at the limit makes the next update end playback and run the restart callback at
    // once.
    instance->time = 2.0f;
    instance->update(0.5f);
    EXPECT_TRUE(instance->playing);
    EXPECT_EQ(instance->time, 0.0f);
    // The draw is scaled into the range 1 to 3 in steps of 1/10000: 41 gives 1 + 2 * 0.0041 =
    // 1.0082 seconds.
    EXPECT_FLOAT_EQ(instance->start_delay, 1.0f + 2.0f * (41 % 10001) / 10000.0f);
}

TEST_F(InstanceTest, AnEndCallbackMayDestroyTheInstanceRunningIt) {
    auto owner = std::make_shared<AnimatedControl>(&ui, "owner");
    owner->animation_instance = instance;
    ASSERT_TRUE(instance->bind("move", owner));
    instance->playing = true;
    instance->time = 2.0f;
    AnimationInstance* raw = instance.get();
    instance->end_callback = [this, &owner] {
        ++ends;
        owner->animation_instance = std::make_shared<AnimationInstance>(two_seconds());
    };
    // From here the owner holds the last lasting reference, and the callback replaces it in the
    // middle of the update. The instance has to stay alive until its own update returns.
    instance.reset();
    owner->update(0.5f);
    EXPECT_EQ(ends, 1);
    // The old pointer is only compared, not followed. The new instance is created while the old
    // one still exists, so the two addresses cannot coincide.
    EXPECT_NE(owner->animation_instance.get(), raw);
}

TEST_F(InstanceTest, ReplacingTheCurrentInstanceStopsTheOldOneForGood) {
    auto owner = std::make_shared<AnimatedControl>(&ui, "owner");
    instance->end_callback = [this] { ++ends; };
    instance->playing = true;
    owner->animation_instance = instance;
    std::weak_ptr<AnimationInstance> old = instance;
    instance.reset();
    owner->animation_instance = std::make_shared<AnimationInstance>(two_seconds());
    // The owner held the only reference, so assigning a new instance destroys the old one at once
    // and its callback can no longer run.
    EXPECT_TRUE(old.expired());
    owner->update(5.0f);
    EXPECT_EQ(ends, 0);
    // Without an instance the update does nothing more.
    owner->animation_instance.reset();
    owner->update(1.0f);
}

TEST_F(InstanceTest, ACopiedAnimatedControlAnimatesNothingUntilBound) {
    auto source = std::make_shared<AnimatedControl>(&ui, "source");
    instance->playing = true;
    ASSERT_TRUE(instance->bind("move", source));
    source->animation_instance = instance;
    // The cast gives null if clone() returns a plain BaseControl instead of the derived type.
    const auto copy = std::dynamic_pointer_cast<AnimatedControl>(source->clone());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->animation_instance);
    EXPECT_NE(copy->animation_instance, instance);
    EXPECT_TRUE(copy->animation_instance->bindings.empty());
    EXPECT_EQ(copy->type_id(), source->type_id());
    copy->update(1.0f);
    EXPECT_EQ(copy->animation_instance->time, 1.0f);
    EXPECT_EQ(source->local_transform()(3, 0), 0.0f);
    // The copy advanced to 1.0 while the source's instance stayed at 0, so the two controls do not
    // share playback state.
    EXPECT_EQ(instance->time, 0.0f);
}

} // namespace
