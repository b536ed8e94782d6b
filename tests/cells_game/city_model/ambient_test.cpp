/*
 * Checks the moving scenery of the city: bird flocks, clouds, firework shows, standing people and
 * scenario characters. The tests build a control by hand, advance it with update(dt) or step its
 * fade animation directly, then read its public fields and transforms. Where an exact limit
 * matters, they first overwrite positions, timers or repeat counts. Controls that fade out stay
 * active until the fade has run back, so active is checked on both sides of that step.
 */
#include "../screen_kit/support/SceneData.h"

#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

// Row 3 of the transform holds the translation: column 0 is x and column 1 is y, both relative to
// the parent.
float x_of(const user_interface::BaseControl& c) { return c.local_transform()(3, 0); }
float y_of(const user_interface::BaseControl& c) { return c.local_transform()(3, 1); }

struct Ambient : ::testing::Test {
    void SetUp() override {
        // Flocks and clouds are placed at random; a fixed seed before each fixture test keeps the
        // range checks below repeatable.
        system_tools::seed_random(11);
        // The fade runs from 0 to 1 in 0.4 seconds, so a single update(1.0f) on an animation
        // instance carries it to its end in either direction.
        data.put_animation("city_human", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.4f, 1.0f}},
                                                                            {{"default_end", 0.4f}}));
        data.put_scene("city_clouds", 1024, 768, {{"a", 0, 0, 200, 100}, {"b", 0, 0, 300, 120}, {"c", 0, 0, 150, 80}});
        data.put_scene("no_clouds", 1024, 768, {});
    }
    // No control is handed this object; they get only names such as "city_clouds", so SetUp has to
    // fill it before a test builds one.
    test_support::MemoryResources data;
};

TEST_F(Ambient, FlocksLeaveTogether) {
    BirdsControl birds({1024, 768}, nullptr);
    EXPECT_FALSE(birds.is_enabled());
    EXPECT_TRUE(birds.children().empty()) << "the preloading bird is dropped";
    birds.update(0.0f); // the first update releases a flock even at dt 0
    ASSERT_EQ(birds.flocks.size(), 1u);
    ASSERT_EQ(birds.children().size(), 6u);
    const auto& flock = birds.flocks[0];
    // The six birds share one velocity and start at or left of x = 0, so the flock flies in as a
    // group and keeps its shape.
    for (const auto& bird : flock) {
        EXPECT_EQ(bird->velocity, flock[0]->velocity);
        EXPECT_GT(bird->velocity.x, 0.0f);
        EXPECT_LT(bird->velocity.y, 0.0f) << "rising";
        EXPECT_LE(x_of(*bird), 0.0f);
        EXPECT_EQ(bird->children().size(), 1u);
    }
    // All but one bird far to the right: the flock stays.
    for (size_t i = 1; i < flock.size(); ++i) flock[i]->set_position({2000, 0});
    // The limit lies 160 past the 1024 wide area. At 1183 this one bird still holds the whole
    // flock; at 1184 all six go, though the other five were at 2000 before.
    flock[0]->set_position({1024 + 159, 0});
    // A long timer keeps the next updates from releasing another flock, which would upset the
    // counts, and dt 0 leaves the birds where they were put.
    birds.flock_timer = 100.0f;
    birds.update(0.0f);
    EXPECT_EQ(birds.flocks.size(), 1u);
    flock[0]->set_position({1024 + 160, 0});
    birds.update(0.0f);
    EXPECT_TRUE(birds.flocks.empty());
    EXPECT_TRUE(birds.children().empty());
    // Birds move by their velocity.
    birds.flock_timer = 0.0f;
    // The timer is at 0, so this releases a new flock; with dt 0 the start positions can be read
    // before the half second step moves anything.
    birds.update(0.0f);
    const auto bird = birds.flocks[0][0];
    const float x = x_of(*bird), y = y_of(*bird);
    birds.update(0.5f);
    EXPECT_FLOAT_EQ(x_of(*bird), x + bird->velocity.x * 0.5f);
    EXPECT_FLOAT_EQ(y_of(*bird), y + bird->velocity.y * 0.5f);
    // A release sets the timer to between 10 and 15 seconds, and the step above has taken 0.5 off
    // it.
    EXPECT_GE(birds.flock_timer, 9.5f);
    EXPECT_LE(birds.flock_timer, 14.5f);
}

// A bird never crosses the band of counters at the top of the screen: there it is not drawn.
TEST_F(Ambient, BirdsKeepBelowTheCounters) {
    BirdsControl birds({1024, 768}, nullptr);
    birds.sky_top = 60.0f;
    birds.update(0.0f);
    ASSERT_EQ(birds.flocks.size(), 1u);
    const auto& flock = birds.flocks[0];
    // The edge itself counts as below the band: with sky_top at 60, y = 59 is hidden and y = 60 is
    // drawn.
    flock[0]->set_position({300, 59});
    flock[1]->set_position({300, 60});
    birds.update(0.0f);
    EXPECT_FALSE(flock[0]->is_visible()) << "in the band";
    EXPECT_TRUE(flock[1]->is_visible()) << "below it";
    birds.set_position({0, 100}); // the ground scrolled: the bird is lower on the screen
    // The parent's offset is part of the comparison: 100 + 59 = 159 is past 60, so the hidden bird
    // has to be shown again.
    birds.update(0.0f);
    EXPECT_TRUE(flock[0]->is_visible());
}

TEST_F(Ambient, CloudCountsAndBorders) {
    // Zero ranges, and a range with a negative sum such as -70 to 40, must give no clouds instead
    // of a division by zero or a negative count. The tiny values in the last row would ask for a
    // huge number, so the result stops at 64.
    const struct {
        Vector2f size;
        float i0, i1, s0, s1;
        int count;
    } counts[] = {{{1024, 768}, 5, 10, 40, 70, 3}, {{1024, 768}, 0, 0, 40, 70, 0}, {{1024, 768}, 5, 10, 0, 0, 0},
                  {{1024, 768}, 5, 10, -70, 40, 0}, {{1024, 768}, 1e-6f, 1e-6f, 1e-3f, 1e-3f, 64}};
    for (const auto& k : counts)
        EXPECT_EQ(CloudsControl::initial_count(k.size, k.i0, k.i1, k.s0, k.s1), k.count) << k.i0 << " " << k.s0;

    CloudsControl clouds({1024, 768}, nullptr, "city_clouds", {1, -0.2f}, 5, 10, 40, 70, 4);
    // The arguments match the first row above, so the constructor starts with the same 3 clouds.
    EXPECT_EQ(clouds.clouds.size(), 3u);
    // The direction is normalised: 1 / sqrt(1 + 0.04) is about 0.9806.
    EXPECT_NEAR(clouds.direction.x, 0.9806f, 1e-4f);
    for (int i = 0; i < 200; ++i) clouds.spawn_cloud(false);
    // The first 3 clouds come from the constructor and are skipped; only those from
    // spawn_cloud(false) are held to the borders.
    for (size_t i = 3; i < clouds.clouds.size(); ++i) {
        const auto& cloud = *clouds.clouds[i].control;
        EXPECT_EQ(cloud.local_transform()(0, 0), 4.0f);
        // Moving right and up, a cloud may enter from the bottom or the left. On the left it
        // starts fully outside: layer "a", 200 wide at scale 4, starts at x = -800, with its right
        // edge at 0.
        const bool bottom = y_of(cloud) == 768.0f && x_of(cloud) >= 0.0f && x_of(cloud) < 1024.0f;
        const bool left = x_of(cloud) == -cloud.size().x * 4.0f && y_of(cloud) >= 0.0f && y_of(cloud) <= 768.0f;
        EXPECT_TRUE(bottom || left) << x_of(cloud) << "," << y_of(cloud);
        EXPECT_GT(clouds.clouds[i].vx, 0.0f);
    }
    // Clouds leave once past the far border; nothing is left after long enough.
    clouds.spawn_timer = 1e9f;
    // The huge spawn timer outlasts these 200 seconds, so no new cloud replaces those that leave.
    for (int i = 0; i < 200; ++i) clouds.update(1.0f);
    EXPECT_TRUE(clouds.clouds.empty());
    EXPECT_TRUE(clouds.children().empty());

    // A scene without layers spawns nothing; a zero direction goes left.
    CloudsControl empty({1024, 768}, nullptr, "no_clouds", {0, 0}, 5, 10, 40, 70, 4);
    EXPECT_EQ(empty.direction, Vector2f(-1, 0));
    // Both the direct call and a long update must cope with having no layer to choose from.
    empty.spawn_cloud(false);
    empty.update(20.0f);
    EXPECT_TRUE(empty.clouds.empty());
}

TEST_F(Ambient, AFireworkRepeatsTwiceThenFadesOut) {
    ZOrderingControlsContainer container("z_orderer", nullptr);
    CityParticle show(nullptr, "fw60/fw60", {300, 400});
    EXPECT_FALSE(show.active);
    EXPECT_EQ(show.main_layer->anchor, Vector2f(300, 400));
    // The picture is shifted 73 left of the anchor, to x = 227, while the anchor itself stays at
    // the given point.
    EXPECT_EQ(x_of(*show.main_layer), 300.0f - 73.0f);
    EXPECT_EQ(show.main_layer->children().size(), 3u);
    EXPECT_EQ(show.bursts[1]->start_delay, 1.2f);
    show.add_to_containers(&container);
    EXPECT_TRUE(show.active);
    EXPECT_EQ(container.items().size(), 1u);

    // The count starts at 2 and drops by one whenever the timer runs out. At 1 and 0 the bursts
    // are replayed; at -1 the show begins to fade out.
    const int expected_repeats[] = {1, 0, -1};
    for (int round = 0; round < 3; ++round) {
        // Clearing the delay first proves that the replay writes 0.96 again, and not that an old
        // value was left there.
        show.bursts[0]->start_delay = 0.0f;
        // Stepping just past the remaining time makes the timer run out exactly once per round.
        show.update(show.timer + 0.01f);
        EXPECT_EQ(show.repeats, expected_repeats[round]);
        if (round < 2) {
            EXPECT_EQ(show.bursts[0]->start_delay, 0.96f) << "replayed";
        }
    }
    ASSERT_TRUE(show.main_layer->animation_instance);
    EXPECT_TRUE(show.main_layer->animation_instance->reverse);
    EXPECT_TRUE(show.active) << "until the fade has run back";
    show.main_layer->animation_instance->update(1.0f);
    EXPECT_FALSE(show.active);
    show.remove_from_containers(&container);
    EXPECT_TRUE(container.items().empty());
}

// Uses no fixture, so there is no fade animation to wait for, and active has to be cleared at once
// or the show would stay active for good.
TEST(AmbientWithoutFades, AFireworkWithoutItsFadeEndsWhenStopped) {
    test_support::MemoryResources data; // no "city_human"
    CityParticle show(nullptr, "fw60/fw60", {300, 400});
    show.start();
    ASSERT_TRUE(show.active);
    show.stop();
    EXPECT_FALSE(show.active) << "the screen drops it";
    // Its own last round ends it too.
    show.start();
    // With repeats at 0 the next expiry takes it to -1, which ends the show in that same update.
    show.repeats = 0;
    show.update(show.timer + 0.01f);
    EXPECT_FALSE(show.active);
}

TEST_F(Ambient, StandingPeopleFadeAndScenarioCharactersMove) {
    const auto description = xml_parser::read_xml(
        "<p><o0><diffuse_layer resource='stand_0' x='-5' y='-50'/><shadow_layer resource='stand_sh'/></o0>"
        "<o1><diffuse_layer resource='stand_1'/></o1></p>");
    ZOrderingControlsContainer container("z_orderer", nullptr);
    user_interface::BaseControl shadows("shadows", nullptr);

    CityStandHuman person(nullptr, 0, *description, {10, 20});
    ASSERT_TRUE(person.diffuse_layer && person.shadow_layer);
    // The layer's own offset is added to the person's position: 10 - 5 = 5.
    EXPECT_EQ(x_of(*person.diffuse_layer), 5.0f);
    person.add_to_containers(&container, &shadows);
    EXPECT_TRUE(person.active);
    EXPECT_EQ(shadows.children().size(), 1u);
    person.hide();
    person.hide(); // again while it runs: still active
    EXPECT_TRUE(person.active);
    person.show(); // turns back: the callback that would clear active is gone
    // One second is more than the 0.4 second fade, so a callback left over from hide would have
    // run by now.
    person.diffuse_layer->animation_instance->update(1.0f);
    EXPECT_TRUE(person.active);
    person.hide();
    person.diffuse_layer->animation_instance->update(1.0f);
    EXPECT_FALSE(person.active);
    person.remove_from_containers(&container);
    EXPECT_TRUE(shadows.children().empty() && container.items().empty());

    CityStandHuman without_shadow(nullptr, 1, *description, {0, 0});
    EXPECT_TRUE(without_shadow.diffuse_layer && !without_shadow.shadow_layer);
    // The orientation selects the node "o0" or "o1"; for 2 and -1 there is none, so the person has
    // no layers and adding it must leave it inactive.
    for (int orientation : {2, -1}) {
        CityStandHuman nobody(nullptr, orientation, *description, {0, 0});
        nobody.add_to_containers(&container, &shadows);
        EXPECT_FALSE(nobody.diffuse_layer || nobody.active) << orientation;
        EXPECT_TRUE(container.items().empty());
    }

    ScenarioCharacter architect(nullptr);
    // Before load there is no layer to ask, and the position falls back to zero.
    EXPECT_EQ(architect.position(), Vector2f(0, 0));
    architect.load(*xml_parser::read_xml(
        "<architect><diffuse_layer resource='a' min_x='-20' min_y='-10' max_x='20' max_y='10'/></architect>"));
    architect.set_position({7, 8});
    EXPECT_EQ(architect.position(), Vector2f(7, 8));
    EXPECT_EQ(architect.diffuse_layer->box_min, Vector2f(-20, -10));
    architect.show();
    // Show and hide play the same fade, forwards and in reverse.
    EXPECT_FALSE(architect.diffuse_layer->animation_instance->reverse);
    architect.hide();
    EXPECT_TRUE(architect.diffuse_layer->animation_instance->reverse);
}

} // namespace
} // namespace cells_game
} // namespace kx
