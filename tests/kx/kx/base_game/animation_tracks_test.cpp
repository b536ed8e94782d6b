/*
 * Checks how an animation turns playing time into track time, control state and sounds. The first
 * tests use tracks alone: holds and markers, then the names, lengths and base sizes found by
 * walking a tree of tracks. The ApplyTest cases write a track's keys into a control, with flags
 * choosing which parts are written, and then combine a track with its parent and its unnamed
 * children. The SoundEventsTest cases put their own resource manager in the global place and read
 * a recording device's list of calls. That list keeps growing, so it is cleared before each step
 * that is counted.
 */
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/sound_system/SoundResourceContext.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "platform/sound/RecordingSoundDevice.h"

#include "../sound_system/support/MemoryStreams.h"
#include "../sound_system/support/sound_files.h"
#include "support/AnimationBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace kx::base_game;
using kx::image::Color4f;
using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector2f;
using kx::user_interface::BaseControl;
using Track = HierarchyAnimationTrack;

std::shared_ptr<Track> track(const std::string& name) { return std::make_shared<Track>(name); }

TEST(AnimationTimes, HoldsStopTrackTime) {
    Animation a;
    // A new animation already has the marker "default" at time 0. An unknown name also gives 0, so
    // only has_marker tells the two apart.
    EXPECT_EQ(a.markers().size(), 1u);
    EXPECT_TRUE(a.has_marker("default"));
    EXPECT_EQ(a.marker_time("default"), 0.0f);
    // The hold starts at track time 1 and lasts 2: playing times 1 to 3 all map to 1, and later
    // ones run 2 behind, so 3.5 maps to 1.5.
    a.add_hold(1.0f, 2.0f);
    auto t = track("t");
    t->set_own_length(1.5f);
    a.add_track(t);
    a.add_marker(1.5f, "late");
    const std::pair<float, float> mapping[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.5f, 1.0f}, {3.0f, 1.0f}, {3.5f, 1.5f}};
    for (const auto& m : mapping) EXPECT_EQ(a.to_track_time(m.first), m.second) << m.first;
    // Length and markers are converted the other way, from track time to playing time: 1.5 lies
    // past the hold and becomes 1.5 + 2 = 3.5.
    EXPECT_EQ(a.length(), 3.5f);
    EXPECT_EQ(a.marker_time("late"), 3.5f);
    EXPECT_EQ(a.marker_time("none"), 0.0f);
    EXPECT_FALSE(a.has_marker("none"));

    // A second hold is compared with the time the first already reduced; the unit scales both.
    a.add_hold(2.0f, 4.0f);
    // The unit scales the lengths of the holds, not their starts, so they now last 1 and 2. For
    // 4.5 the first hold takes off 1 and leaves 3.5, which lies in the second one's span from 2 to
    // 4 and gives 2. For 5.5 the rest is 4.5, and 4.5 - 2 = 2.5.
    a.set_hold_unit(0.5f);
    const std::pair<float, float> two[] = {{1.5f, 1.0f}, {2.5f, 1.5f}, {3.0f, 2.0f}, {4.5f, 2.0f}, {5.5f, 2.5f}};
    for (const auto& m : two) EXPECT_EQ(a.to_track_time(m.first), m.second) << m.first;
}

TEST(AnimationTracks, NamesLengthsAndBaseSizes) {
    Animation a;
    auto body = track("body");
    auto arm = track("arm");
    auto unnamed = track("");
    auto finger = track("finger");
    auto deep = track("");
    body->add_child(arm, 0.0f);
    arm->add_child(unnamed, 0.0f);
    unnamed->add_child(finger, 0.0f);
    finger->add_child(deep, 0.0f);
    auto top_unnamed = track("");
    auto under_unnamed = track("x");
    top_unnamed->add_child(under_unnamed, 0.0f);
    a.add_track(body);
    a.add_track(top_unnamed);
    // Lengths set after the tree is joined still count, because the tree holds these same track
    // objects. body itself lasts 1, but arm starts at 0 and lasts 4, so body and the animation
    // both last 4.
    arm->set_own_length(4.0f);
    body->set_own_length(1.0f);

    EXPECT_EQ(body->full_name(), "body");
    EXPECT_EQ(arm->full_name(), "arm-body");
    // A full name is the track's name, a dash and the parent's full name. The unnamed track adds
    // no letters but keeps its dash, hence the two dashes.
    EXPECT_EQ(finger->full_name(), "finger--arm-body");
    EXPECT_EQ(a.find_track("body"), body);
    EXPECT_EQ(a.find_track("arm-body"), arm);
    EXPECT_FALSE(a.find_track("arm"));
    // The child of an unnamed track is not found by name; its own children are.
    EXPECT_FALSE(a.find_track("finger--arm-body"));
    EXPECT_EQ(a.find_track("-finger--arm-body"), deep);
    EXPECT_FALSE(a.find_track("x-"));
    EXPECT_EQ(body->length(), 4.0f);
    EXPECT_EQ(a.tracks_length(), 4.0f);

    // Base size: down the chain of single unnamed children.
    struct Case {
        std::shared_ptr<Track> start;
        Vector2f expected;
    };
    body->set_base_size(Vector2f(1, 1));
    arm->set_base_size(Vector2f(2, 2));
    unnamed->set_base_size(Vector2f(3, 3));
    top_unnamed->set_base_size(Vector2f(4, 4));
    // body keeps its own size because its only child, arm, has a name. arm steps into the unnamed
    // track, takes (3, 3) and stops there, since finger is named.
    const Case cases[] = {{body, {1, 1}}, {arm, {3, 3}}, {unnamed, {3, 3}}, {top_unnamed, {4, 4}}};
    for (const Case& c : cases) EXPECT_EQ(c.start->base_size(), c.expected) << c.start->full_name();
    // A single unnamed child is stepped into; with a second child there is no stepping.
    auto p = track("p");
    p->set_base_size(Vector2f(1, 1));
    auto u1 = track("");
    u1->set_base_size(Vector2f(2, 2));
    p->add_child(u1, 0.0f);
    EXPECT_EQ(p->base_size(), Vector2f(2, 2));
    p->add_child(track(""), 0.0f);
    EXPECT_EQ(p->base_size(), Vector2f(1, 1));
    // Cycles and second parents are refused.
    EXPECT_FALSE(finger->add_child(body, 0.0f));
    EXPECT_FALSE(body->add_child(finger, 0.0f));
}

class ApplyTest : public ::testing::Test {
protected:
    // The control is built with a pointer to ui, so ui must be declared first: it is then created
    // before the control and destroyed after it.
    kx::user_interface::UserInterfaceContext ui{nullptr};
    std::shared_ptr<BaseControl> control = std::make_shared<BaseControl>("c", &ui);
};

TEST_F(ApplyTest, EachFlagSetsItsPart) {
    auto t = track("t");
    Matrix4x4f m = Matrix4x4f::scaling(2, 3);
    m(0, 1) = 0.5f; // a shear, so the transpose is visible
    m(3, 0) = -0.7f;
    m(3, 1) = 2.9f;
    t->add_transform_key(m, 0.0f);
    t->set_base_size(Vector2f(10, 20));
    t->add_colour_multiply_key(Color4f(0.5f, 0.5f, 0.5f, 0.5f), 0.0f);
    t->add_colour_add_key(Color4f(0.25f, 0, 0, 0), 0.0f);
    t->add_colour_key(Color4f(0, 1, 0, 1), 0.0f);
    t->add_linear_colour_add_key(Color4f(0, 0, 0.125f, 0), 0.0f);

    // The last two arguments are added to the position: -0.7 + 1 = 0.3 and 2.9 + 1 = 3.9.
    t->apply(*control, 0.0f, kApplyTransform, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(control->local_transform()(3, 0), 0.3f);
    EXPECT_FLOAT_EQ(control->local_transform()(3, 1), 3.9f);
    EXPECT_EQ(control->local_transform()(0, 1), 0.5f);
    // Whole pixels are cut towards zero: -0.7 becomes 0, where rounding down or to the nearest
    // would give -1, and 2.9 becomes 2.
    t->apply(*control, 0.0f, kApplyTransform | kApplyWholePixels, 0.0f, 0.0f);
    EXPECT_EQ(control->local_transform()(3, 0), 0.0f);
    EXPECT_EQ(control->local_transform()(3, 1), 2.0f);

    auto other = std::make_shared<BaseControl>("o", &ui);
    other->set_position(Vector2f(7, 8));
    t->apply(*other, 0.0f, kApplyLinearPart, 0, 0);
    EXPECT_EQ(other->local_transform()(0, 0), 2.0f);
    EXPECT_EQ(other->local_transform()(1, 0), 0.5f); // transposed
    EXPECT_EQ(other->local_transform()(0, 1), 0.0f);
    EXPECT_EQ(other->local_transform()(1, 1), 3.0f);
    EXPECT_EQ(other->local_transform()(3, 0), 7.0f);

    // Each side of the base size is scaled by the length of a column of the track's matrix: (2, 0)
    // gives 10 * 2 = 20, and (0.5, 3) gives 20 * 3.04, about 60.8. Using rows would put the shear
    // into the width instead.
    t->apply(*other, 0.0f, kApplySize, 0, 0);
    EXPECT_FLOAT_EQ(other->size().x, 20.0f);
    EXPECT_FLOAT_EQ(other->size().y, 20.0f * std::sqrt(0.25f + 9.0f));

    // With both colour flags set the discrete keys win; the linear ones show only when their flag
    // is given without the other.
    t->apply(*other, 0.0f, kApplyDiscreteColours | kApplyLinearColours, 0, 0);
    EXPECT_EQ(other->colour(), Color4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(other->world_additive_colour(), Color4f(0.25f, 0, 0, 0));
    t->apply(*other, 0.0f, kApplyLinearColours, 0, 0);
    EXPECT_EQ(other->colour(), Color4f(0, 1, 0, 1));
    EXPECT_EQ(other->world_additive_colour(), Color4f(0, 0, 0.125f, 0));

    // No visibility key of its own: the default hides.
    EXPECT_TRUE(other->is_visible());
    t->apply(*other, 0.0f, kApplyVisibility, 0, 0);
    EXPECT_FALSE(other->is_visible());
    t->add_visibility_key(true, 0.0f);
    t->apply(*other, 0.0f, kApplyVisibility, 0, 0);
    EXPECT_TRUE(other->is_visible());
}

TEST_F(ApplyTest, DefaultColourKeysGiveWhiteAndNoAddition) {
    auto t = track("t");
    // Starting from another colour proves that the white seen afterwards was written by apply.
    control->set_colour(Color4f(0.2f, 0.2f, 0.2f, 0.2f));
    t->apply(*control, 0.4f, kApplyDiscreteColours, 0, 0);
    EXPECT_EQ(control->colour(), Color4f(1, 1, 1, 1));
    EXPECT_EQ(control->world_additive_colour(), Color4f(0, 0, 0, 0));
}

TEST_F(ApplyTest, AnchorsScaleThePivot) {
    struct Case {
        uint8_t anchors;
        Vector2f position;
    };
    // The anchor sets the pivot's sign: left and top add it, the centres drop it, right and bottom
    // subtract it. With pivot 10 and key 3, x becomes 13, 3 or -7. The last case sets right and
    // centre together, and right wins.
    const Case cases[] = {
        {BaseControl::kAnchorLeft | BaseControl::kAnchorTop, {13, 24}},
        {BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre, {3, 4}},
        {BaseControl::kAnchorRight | BaseControl::kAnchorBottom, {-7, -16}},
        {BaseControl::kAnchorRight | BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorTop, {-7, 24}},
    };
    auto t = track("t");
    t->set_pivot(Vector2f(10, 20));
    t->add_transform_key(Matrix4x4f::translation(3, 4), 0.0f);
    for (const Case& c : cases) {
        control->anchor_flags = c.anchors;
        t->apply(*control, 0.0f, kApplyTransform, 0, 0);
        EXPECT_EQ(control->local_transform()(3, 0), c.position.x) << int(c.anchors);
        EXPECT_EQ(control->local_transform()(3, 1), c.position.y) << int(c.anchors);
    }
    // Without transform keys the control sits at its pivot.
    auto bare = track("b");
    bare->set_pivot(Vector2f(5, 6));
    control->anchor_flags = BaseControl::kAnchorLeft | BaseControl::kAnchorTop;
    bare->apply(*control, 0.0f, kApplyTransform, 0, 0);
    EXPECT_EQ(control->local_transform()(3, 0), 5.0f);
    EXPECT_EQ(control->local_transform()(3, 1), 6.0f);
}

// x(t) = base + 100 t along x, so the time each chain link is evaluated at shows in the result.
std::shared_ptr<Track> moving(const std::string& name, float base) {
    auto t = track(name);
    // Times between the two keys are blended linearly, and a time before the first key takes that
    // key's value. A base of 1000 gives 1050 at 0.5.
    t->add_transform_key(Matrix4x4f::translation(base, 0), 0.0f);
    t->add_transform_key(Matrix4x4f::translation(base + 100, 0), 1.0f);
    return t;
}

TEST_F(ApplyTest, ParentAndUnnamedChainsComposeAtTheirOffsets) {
    auto parent = moving("parent", 0);
    auto child = moving("child", 1000);
    auto unnamed = moving("", 10000);
    auto unnamed2 = moving("", 100000);
    parent->add_child(child, 0.25f);
    child->add_child(unnamed, 0.5f);
    unnamed->add_child(unnamed2, 0.125f);
    const float t = 0.5f;
    // child: itself at 0.5, parent at 0.75, unnamed at 0.0, its unnamed child at -0.125 (clamped to 0).
    const Matrix4x4f w = child->world_transform(t, 1, 1);
    // Going up to the parent adds the child's offset, 0.5 + 0.25. Going down subtracts each offset
    // in turn, 0.5 - 0.5 and then 0 - 0.125. The parts add up to 111125.
    EXPECT_FLOAT_EQ(w(3, 0), (1000 + 50) + (0 + 75) + 10000 + 100000);
    // The parent's unnamed chain is not part of the child's.
    const Matrix4x4f p = parent->world_transform(t, 1, 1);
    EXPECT_FLOAT_EQ(p(3, 0), 50);
    // Order: unnamed first, so a scale in the parent doubles everything below it.
    auto root = track("root");
    root->add_transform_key(Matrix4x4f::scaling(2, 2), 0.0f);
    auto leaf = moving("leaf", 10);
    root->add_child(leaf, 0.0f);
    // In the opposite order the scale would miss the leaf's translation and x would stay 10.
    EXPECT_FLOAT_EQ(leaf->world_transform(0.0f, 1, 1)(3, 0), 20.0f);
}

// Sound events through the recording sound device.
struct SoundEventsTest : ::testing::Test {
    // Declared before the device, whose factory lambda hands out this same object, so the tests
    // can read here what the device was told to do.
    std::shared_ptr<platform::sound::RecordingSoundDevice> output =
        std::make_shared<platform::sound::RecordingSoundDevice>(22050);
    std::unique_ptr<kx::sound_system_dx8_pc::DX8SoundDevice> device =
        std::make_unique<kx::sound_system_dx8_pc::DX8SoundDevice>(
            nullptr, [this](std::shared_ptr<platform::sound::SoundDevice>& out) {
                out = output;
                return platform::sound::Result::Ok;
            });
    std::shared_ptr<sound_files::MemoryStreams> streams = std::make_shared<sound_files::MemoryStreams>();
    // Taken while the fixture is being built, before SetUp replaces the global manager, so that
    // TearDown can put the earlier one back.
    std::shared_ptr<kx::resource_manager::ResourceContextManager> previous =
        kx::resource_manager::resource_context_manager();

    void SetUp() override {
        using namespace sound_files;
        auto manager = std::make_shared<kx::resource_manager::ResourceContextManager>(streams);
        manager->set_context(kx::resource_manager::Sound2D,
                             std::make_shared<kx::sound_system::SoundResourceContext>(streams));
        kx::resource_manager::set_resource_context_manager(manager);
        for (const char* name : {"a.wav", "b.wav"})
            streams->put(name, make_wave(pcm_format(1, 22050, 16), bytes_of(tone(22050, 1, 220, 440, 0.5))));
    }
    void TearDown() override { kx::resource_manager::set_resource_context_manager(previous); }

    int plays() {
        // Only entries with the word play between spaces are counted, so other recorded calls do
        // not change the result.
        const auto calls = output->calls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const std::string& c) { return c.find(" play ") != std::string::npos; }));
    }
};

TEST_F(SoundEventsTest, EventsPlayWhenPassedForwardAndMissingSoundsPlayNothing) {
    Animation a;
    a.add_sound_event(0.0f, "a.wav");
    a.add_sound_event(2.0f, "b.wav");
    a.add_sound_event(1.0f, "missing.wav");
    // Read from a file: the sounds are loaded then, and a missing one does not fail the read.
    std::ostringstream out;
    a.save(out);
    Animation read;
    std::istringstream in(out.str());
    read.load(in);
    ASSERT_TRUE(read.is_readable());
    output->clear_calls();

    struct Case {
        float from, to;
        int plays;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 1},  // the event at 0 plays when starting at 0
        {1.9f, 2.1f, 1},  // passing 2
        {2.1f, 2.3f, 0},  // not again
        {0.5f, 1.5f, 0},  // only the missing sound lies there
        {2.1f, 1.9f, 0},  // backwards
        {0.00005f, 0.0f, 1}, // from near 0: the event at 0 counts
    };
    for (const Case& c : cases) {
        output->clear_calls();
        read.play_sound_events(c.from, c.to);
        EXPECT_EQ(plays(), c.plays) << c.from << " -> " << c.to;
    }
}

} // namespace

namespace {

TEST_F(SoundEventsTest, AnInstancePlaysItsFirstEventOnlyOnceItsStartDelayIsOver) {
    auto a = std::make_shared<Animation>();
    auto t = std::make_shared<HierarchyAnimationTrack>("t");
    // Four updates of 0.2 come to 0.8, so an animation of length 1 cannot reach its end during the
    // test, even without the delay.
    t->set_own_length(1.0f);
    a->add_track(t);
    a->add_sound_event(0.0f, "a.wav");
    AnimationInstance instance(a);
    instance.start_delay = 0.5f;
    instance.playing = true;
    // The updates reach 0.2, 0.4, 0.6 and 0.8, so the third is the first to pass the delay of 0.5.
    // The event at 0 plays there and is not repeated in the fourth.
    const int expected[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        output->clear_calls();
        instance.update(0.2f);
        EXPECT_EQ(plays(), expected[i]) << "update " << i + 1;
    }
}

} // namespace
