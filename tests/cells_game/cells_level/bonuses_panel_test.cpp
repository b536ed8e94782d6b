/*
 * Drives the panel of bonus buttons with moves, clicks and time steps, and reads the results from
 * its records. Moves count a recharge down, while update() plays the animations and places the
 * rows. The fixture supplies the animations and scenes from memory, and collects the ids that
 * clicks report.
 */
#include "cells_game/cells_level/BonusesControl.h"

#include "../screen_kit/support/SceneData.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "kx/base_game/AnimationInstance.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::cells_game::BonusesControl;

namespace {

class BonusesPanel : public ::testing::Test {
protected:
    // The panel member is built before this body runs, so the resources must be in place by the
    // first create_bonus(), not at the panel's construction.
    BonusesPanel() {
        base_game::Animation bonus;
        auto track = std::make_shared<base_game::HierarchyAnimationTrack>("control");
        // The height of 56 is also the distance between rows that the tests expect.
        track->set_base_size(mathematics::Vector2f(140, 56));
        track->add_visibility_key(true, 0.0f);
        // Opacity rises until 0.5 s and falls to nothing by 0.8 s, so a step of one second
        // outlasts the closing part.
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, 0), 0.0f);
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, 1), 0.5f);
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, 0), 0.8f);
        track->set_own_length(0.8f);
        bonus.add_track(track);
        bonus.add_marker(0.3f, "appear");
        bonus.add_marker(0.5f, "enable");
        std::ostringstream out;
        bonus.save(out);
        data.put_animation("bonus", out.str());
        data.put_animation("bonus_effects", test_support::fade_animation_bytes("spark", {{0, 1}, {0.5f, 0}}));
        data.put_scene("bonus_frame", 140, 56,
                       {{"base -c", 0, 0, 140, 56},
                        {"paint", 6, 6, 44, 44, true},
                        {"quantity", 54, 13, 40, 30},
                        {"timer", 102, 14, 30, 28}});
        data.put_scene("bonus_particles", 140, 56, {{"spark", 0, 0, 140, 56}});
    }
    const BonusesControl::BonusDesc& record(long id) const { return panel->bonuses().at(id); }

    test_support::MemoryResources data;
    std::vector<long> clicks;
    std::shared_ptr<BonusesControl> panel =
        std::make_shared<BonusesControl>(nullptr, [this](long id) { clicks.push_back(id); });
};

// Moves needed before use, shown as whole moves left after each move.
TEST_F(BonusesPanel, RechargeCountsMovesAndEnablesTheButtonAtItsLength) {
    // With a length of 2.5, the moves leave 1.5, 0.5 and then nothing, shown as 1, 0 and 0. The
    // button therefore stays disabled after the second move although the text already reads 0.
    const struct {
        float length;
        std::vector<int32_t> shown; // at creation, then after each move
        size_t enabled_after;
    } cases[] = {
        {10.0f, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}, 10},
        {2.5f, {2, 1, 0, 0, 0}, 3},
    };
    for (const auto& c : cases) {
        // The second case reuses id 1 on the same panel and must start with a fresh count.
        panel->create_bonus(1, "paint", c.length, 2);
        EXPECT_EQ(record(1).timer_text->target_value(), c.shown[0]);
        for (size_t move = 1; move < c.shown.size(); ++move) {
            panel->on_move();
            EXPECT_EQ(record(1).timer_text->target_value(), c.shown[move]) << c.length << " move " << move;
            EXPECT_EQ(record(1).button->is_enabled(), move >= c.enabled_after) << c.length << " move " << move;
        }
        // Moves beyond the length do not push the counter past it.
        EXPECT_FLOAT_EQ(record(1).counter, c.length);
    }
}

TEST_F(BonusesPanel, UsingRestartsTheRechargeAndTheLastOneRetiresTheButton) {
    panel->create_bonus(1, "paint", 1.0f, 2);
    panel->create_bonus(4, "destroy_stones", 1.0f, 1);
    panel->on_move();
    panel->update(1.0f);
    EXPECT_FLOAT_EQ(record(4).button->local_transform()(3, 1), 56.0f);
    record(1).button->click();
    EXPECT_EQ(clicks, std::vector<long>{1});
    // The click merely reported the id; this call spends one of the two.
    panel->use_bonus(1);
    EXPECT_EQ(record(1).quantity_text->target_value(), 1);
    EXPECT_FALSE(record(1).button->is_enabled());
    EXPECT_EQ(record(1).timer_text->target_value(), 1);
    panel->on_move();
    panel->use_bonus(1);
    // Retiring: it plays out and its clicks count for nothing.
    EXPECT_EQ(panel->available_count(), 1);
    record(1).button->click();
    EXPECT_EQ(clicks, std::vector<long>{1});
    panel->update(1.0f);
    EXPECT_EQ(panel->bonuses().count(1), 0u);
    // The remaining row's place is checked after a further update, for which a zero step is
    // enough.
    panel->update(0.0f);
    EXPECT_FLOAT_EQ(record(4).button->local_transform()(3, 1), 0.0f); // moved up
}

TEST_F(BonusesPanel, APickUpOfARetiringBonusKeepsItsButtonAndRestartsTheRecharge) {
    panel->create_bonus(1, "paint", 3.0f, 1);
    // Resetting by name completes the recharge at once, without a move.
    panel->reset_timer("paint");
    EXPECT_TRUE(record(1).button->is_enabled());
    EXPECT_EQ(record(1).timer_text->target_value(), 0);
    panel->use_bonus(1);
    // The button revived here keeps its first length of 3, so the text below shows 3 and not 7.
    panel->add_bonus(1, "paint", 7.0f);
    // Long enough for the retiring button to vanish, had the pick-up not stopped that.
    panel->update(1.0f);
    ASSERT_EQ(panel->bonuses().count(1), 1u);
    EXPECT_EQ(record(1).quantity, 1);
    EXPECT_EQ(record(1).timer_text->target_value(), 3);
    EXPECT_FALSE(record(1).button->is_enabled());
    panel->reset_timer("none"); // no such bonus: nothing
    // With no button for this id, the pick-up creates one with a quantity of 1 and the given
    // length.
    panel->add_bonus(2, "big_explosion", 5.0f);
    EXPECT_EQ(record(2).quantity, 1);
    EXPECT_FLOAT_EQ(record(2).length, 5.0f);
}

} // namespace
