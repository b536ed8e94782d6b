/*
 * Fills the list of level goals, changes and removes goals, and checks which rows show, what they
 * display and where they stand. Goals beyond the fifth wait hidden, and a row that is completed
 * makes room for the next one. Rows are placed and finished ones dropped in update(), so the tests
 * step time before they look at positions. Animations and scenes come from memory, made by the
 * fixture.
 */
#include "cells_game/screen_kit/GoalsListControl.h"

#include "../screen_kit/support/SceneData.h"

#include "kx/base_game/AnimationInstance.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::cells_game::GoalsListControl;
using kx::test_support::Layer;

namespace {

// Rows 45 pixels high that open to "appear" at 0.3 s and close by 0.6 s.
class GoalsList : public ::testing::Test {
protected:
    // The list member already exists when this body runs, so these resources have to be there by
    // the first add_goal(), not at the list's construction.
    GoalsList() {
        base_game::Animation goal;
        auto track = std::make_shared<base_game::HierarchyAnimationTrack>("control");
        track->set_base_size(mathematics::Vector2f(60, 45));
        track->add_visibility_key(true, 0.0f);
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, 0), 0.0f);
        // Opacity peaks at 0.3 s, where the marker stands, and the closing takes the 0.3 s after
        // it.
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, 1), 0.3f);
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, 0), 0.6f);
        track->set_own_length(0.6f);
        goal.add_track(track);
        goal.add_marker(0.3f, "appear");
        std::ostringstream out;
        goal.save(out);
        data.put_animation("goal", out.str());
        data.put_animation("task_complete", test_support::fade_animation_bytes("spark", {{0, 1}, {0.5f, 0}}));
        // Both captions occupy the same rectangle, so a row may show one of them at a time.
        data.put_scene("goal_frame", 60, 45,
                       {{"frame", 0, 0, 60, 45}, {"caption", 6, 28, 50, 14}, {"chain_caption", 6, 28, 50, 14, true}});
        // Goals named g0, g1 and so on have no icon here, and must still get a row.
        data.put_scene("goal_icons", 60, 45, {{"red", 0, 0, 40, 40, true}, {"wear", 0, 0, 40, 40, true}});
        data.put_scene("goal_particles", 60, 45, {{"spark", 0, 0, 60, 45}});
    }
    static std::vector<std::string> names(const std::vector<GoalsListControl::Goal>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows) result.push_back(row.name);
        return result;
    }
    test_support::MemoryResources data;
    std::shared_ptr<GoalsListControl> list = std::make_shared<GoalsListControl>(nullptr);
};

TEST_F(GoalsList, FiveRowsShowTheRestWaitHiddenAndRowsStackByTheirHeight) {
    // Seven goals with the values 10 to 16; the first is named after an icon layer.
    for (int i = 0; i < 7; ++i) list->add_goal({i == 0 ? "red" : "g" + std::to_string(i), 10 + i});
    EXPECT_EQ(names(list->rows()), (std::vector<std::string>{"red", "g1", "g2", "g3", "g4"}));
    EXPECT_EQ(names(list->waiting_rows()), (std::vector<std::string>{"g5", "g6"}));
    EXPECT_FALSE(list->waiting_rows()[0].row->is_visible());
    // Places the rows while they are still opening, before the marker at 0.3 s.
    list->update(0.1f);
    for (size_t i = 0; i < list->rows().size(); ++i) {
        const auto& row = list->rows()[i];
        EXPECT_TRUE(row.row->is_visible());
        EXPECT_FLOAT_EQ(row.row->local_transform()(3, 1), 45.0f * static_cast<float>(i)) << row.name;
        EXPECT_FLOAT_EQ(row.particles->local_transform()(3, 1), 45.0f * static_cast<float>(i));
        EXPECT_FALSE(row.row->is_enabled());
    }
    // The icon of the goal's own name only.
    const auto& red = list->rows()[0].row;
    // Starts false, so a missing icon layer fails the check below just as a hidden one does.
    bool red_icon = false;
    for (const auto& child : red->children()) {
        if (child->name() == "red") red_icon = child->is_visible();
        if (child->name() == "wear") {
            EXPECT_FALSE(child->is_visible());
        }
    }
    EXPECT_TRUE(red_icon);
    EXPECT_EQ(list->rows()[0].counter->text(), L"10");
    // g5 was added with 15; 0 is the answer for a name not found among the rows shown.
    EXPECT_EQ(list->goal_value("g5"), 0); // waiting rows are not searched
}

// "left" under a count; a chain goal's number is the group's length, not what
// is left, and its plate says "at once" where "left" stands, in the same letters.
TEST_F(GoalsList, EveryPlateSaysWhatItsNumberCounts) {
    list->add_goal({"red", 5});
    // The ch_ prefix makes this a chain goal, whose 7 is the length of the group.
    list->add_goal({"ch_red", 7});
    const auto shown = [](const GoalsListControl::Goal& row, const char* layer) {
        for (const auto& child : row.row->children())
            if (child->name() == layer) return child->is_visible();
        // Reported as a failure because the false returned next would otherwise satisfy the checks
        // that a layer is hidden.
        ADD_FAILURE() << row.name << " has no layer " << layer;
        return false;
    };
    // No words drawn apart from the frame's own captions, which share one look.
    const auto words = [](const GoalsListControl::Goal& row) {
        // The comparison adds 1 for a text control that is not the row's counter, so 0 means that
        // the number is the row's sole separate text.
        size_t texts = 0;
        for (const auto& child : row.row->children())
            if (const auto text = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(child))
                texts += text != row.counter;
        return texts;
    };
    // Taken after both goals are added, since growing the vector could move its elements and leave
    // the reference dangling.
    const GoalsListControl::Goal& red = list->rows()[0];
    EXPECT_TRUE(shown(red, "caption"));
    EXPECT_FALSE(shown(red, "chain_caption"));
    const GoalsListControl::Goal& chain = list->rows()[1];
    EXPECT_FALSE(shown(chain, "caption")) << "\"7 left\" beside a chain of seven";
    EXPECT_TRUE(shown(chain, "chain_caption")) << "a bare \"7\" on the chain goal's plate";
    EXPECT_EQ(words(red), 0u);
    EXPECT_EQ(words(chain), 0u) << "\"at once\" in other letters than \"left\"";
}

TEST_F(GoalsList, ChangedValuesShowAndFlashUnchangedOnesOnlyShow) {
    list->add_goal({"red", 5});
    // Kept as a pointer to the same instance, so its playing flag can be watched as the values
    // change.
    const auto flash = list->rows()[0].particles->animation_instance;
    ASSERT_TRUE(flash);
    EXPECT_FALSE(flash->playing);
    // Setting the value it already has must not start the flash.
    list->set_goal_value("red", 5);
    EXPECT_FALSE(flash->playing);
    list->set_goal_value("red", 3);
    EXPECT_TRUE(flash->playing);
    EXPECT_EQ(list->goal_value("red"), 3);
    EXPECT_EQ(list->rows()[0].counter->text(), L"3");
    list->set_goal_value("none", 1); // nothing to change
}

TEST_F(GoalsList, ACompletedRowPlaysOutWhileTheNextWaitingRowShowsASecondLater) {
    for (int i = 0; i < 6; ++i) list->add_goal({"g" + std::to_string(i), 1});
    // Takes the open rows past their marker at 0.3 s before one of them is closed.
    list->update(0.5f);
    // Holding the row keeps it alive after the list drops it, so that its missing parent can be
    // checked.
    const auto closing = list->rows()[1].row;
    list->remove_goal("g1", 0);
    // The sixth goal counts at once; its row waits 1 s to open.
    EXPECT_EQ(names(list->rows()), (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4", "g5"}));
    EXPECT_TRUE(list->waiting_rows().empty());
    EXPECT_FLOAT_EQ(list->rows()[5].row->animation_instance->start_delay, 1.0f);
    EXPECT_TRUE(list->rows()[1].particles->animation_instance->playing);
    // Longer than the 0.3 s of closing, so g1 is gone and the others keep their order.
    list->update(1.0f);
    EXPECT_EQ(names(list->rows()), (std::vector<std::string>{"g0", "g2", "g3", "g4", "g5"}));
    EXPECT_EQ(closing->parent(), nullptr);
    // A zero step is enough to have the rows placed again: g2 takes the second place, at 45.
    list->update(0.0f);
    EXPECT_FLOAT_EQ(list->rows()[1].row->local_transform()(3, 1), 45.0f); // moved up
    // A removal that matches no row, and one of a value no row has, change nothing.
    list->on_goal_removed("g2", 7);
    list->on_goal_removed("none", 0);
    // g2 stands at 1, so a removal that names 7 does not match it and all five rows remain.
    EXPECT_EQ(list->rows().size(), 5u);
}

} // namespace
