/*
 * Checks the moving, scrolling and dragging parts of the user interface, a list of goals and a
 * random number helper, all without a display. Controls are built with a null context, and cursor
 * messages are sent to a root control, which passes them down to its children in their own
 * coordinates. Callbacks and overridden hooks append short strings to a log, and comparing the
 * whole log checks the order of events as well as their values. The move tests call update by hand
 * with chosen time steps.
 */
#include "kx/base_game/BaseGoalsListControl.h"
#include "kx/base_game/DraggingControl.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/base_game/random_up_to.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/BaseControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <memory>
#include <vector>

using namespace kx;
using mathematics::Vector2f;
using user_interface::BaseControl;
using user_interface::Message;

namespace {

Vector2f position_of(const BaseControl& control) {
    return Vector2f(control.local_transform()(3, 0), control.local_transform()(3, 1));
}

TEST(MoveControlModifier, EasesToTheTargetThenCallsBackInTheNextUpdate) {
    BaseControl control("coin", nullptr);
    control.set_position({10, 20});
    int finished = 0;
    base_game::MoveControlModifier move(&control, [&] { ++finished; }, {110, 220}, 1.0f);
    move.round_to_pixels = false;

    // Halfway through the time the cosine easing is also halfway along the path: 10 + 0.5 * 100 =
    // 60 and 20 + 0.5 * 200 = 120.
    move.update(0.5f);
    EXPECT_FLOAT_EQ(position_of(control).x, 60);
    EXPECT_FLOAT_EQ(position_of(control).y, 120);
    EXPECT_EQ(finished, 0);
    move.update(0.5f);
    EXPECT_EQ(position_of(control), Vector2f(110, 220));
    // Landing exactly on the duration puts the control on its target but leaves the callback for
    // the next update.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(move.active());
    move.update(0.5f);
    EXPECT_EQ(position_of(control), Vector2f(110, 220));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(move.active());
    EXPECT_FLOAT_EQ(move.elapsed(), 1.0f);
    move.update(0.5f);
    EXPECT_EQ(finished, 1);
}

TEST(MoveControlModifier, RoundsToWholePixelsByDefault) {
    BaseControl control("coin", nullptr);
    base_game::MoveControlModifier move(&control, nullptr, {10, 3}, 1.0f);
    move.update(0.25f); // k = 0.5 - 0.5 cos(pi / 4) = 0.146...
    // The exact place is (1.46, 0.44), which becomes (1, 0).
    EXPECT_EQ(position_of(control), Vector2f(1, 0));
}

TEST(MoveControlModifier, ZeroOrNegativeDurationLandsAtOnceAndCallsBackOnce) {
    for (float duration : {0.0f, -1.0f}) {
        BaseControl control("coin", nullptr);
        control.set_position({5, 5});
        int finished = 0;
        base_game::MoveControlModifier move(&control, [&] { ++finished; }, {40, -8}, duration);
        // Without a positive duration a single update, even one of zero seconds, both places the
        // control and calls back.
        move.update(0.0f);
        EXPECT_EQ(position_of(control), Vector2f(40, -8)) << duration;
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(std::isnan(move.elapsed()));
        move.update(0.1f);
        EXPECT_EQ(finished, 1);
    }
}

TEST(MoveControlModifier, TheCallbackMayDropTheModifier) {
    BaseControl control("coin", nullptr);
    std::shared_ptr<base_game::MoveControlModifier> move;
    bool called = false;
    // The lambda captures move by reference and resets it, so the modifier loses its owner while
    // its own update is still running. Whatever update does after the callback must not rely on
    // its members.
    move = std::make_shared<base_game::MoveControlModifier>(&control, [&] {
        called = true;
        move.reset();
    }, Vector2f(1, 1), 0.1f);
    // This step goes well past the duration of 0.1, so the callback comes in the same update,
    // unlike a step that ends exactly on the duration.
    move->update(1.0f);
    EXPECT_TRUE(called);
    EXPECT_FALSE(move);
}

struct ScrollLog {
    std::vector<std::string> lines;
    // The callbacks keep a pointer to this log, so it must stay in place for as long as messages
    // are sent to the control.
    void attach(base_game::ScrollingControl& c) {
        c.scroll_start_callback = [this](const Vector2f& p) { add("start", p); };
        c.scroll_end_callback = [this](const Vector2f& p) { add("end", p); };
        c.scroll_callback = [this](const Vector2f& p, const Vector2f& d) {
            add("scroll", p);
            add(" by", d);
        };
    }
    void add(const char* what, const Vector2f& v) {
        lines.push_back(std::string(what) + " " + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)));
    }
};

TEST(ScrollingControl, ReportsDragsThatStartOnItAsSteps) {
    auto root = std::make_shared<BaseControl>("root", nullptr);
    root->set_size({400, 300});
    auto map = std::make_shared<base_game::ScrollingControl>(nullptr, "map");
    map->set_size({200, 200});
    map->set_position({100, 0});
    root->add_child(map);
    ScrollLog log;
    log.attach(*map);

    // Moves before a press, and a press beside the control, scroll nothing.
    root->dispatch_cursor_message(Message::at(user_interface::kCursorMove, 150, 10), user_interface::kHit);
    // The control covers x from 100 to 300, so a press at 20 misses it, and moving onto it with
    // the button held does not start a scroll.
    root->dispatch_cursor_message(Message::at(user_interface::kLeftButtonDown, 20, 10), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kCursorMove, 150, 10), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kLeftButtonUp, 150, 10), user_interface::kHit);
    EXPECT_TRUE(log.lines.empty());

    // The control sits at x = 100, so this press is reported as 50,10 and the move to 140,30 as
    // 40,30, a step of -10,20. The next move, to 20, is -80 in the control; -80 + 0.5 cut towards
    // zero is -79, and the step is -79 - 40 = -119.
    root->dispatch_cursor_message(Message::at(user_interface::kLeftButtonDown, 150, 10), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kCursorMove, 140, 30), user_interface::kHit);
    // Still scrolling when the cursor leaves the control.
    root->dispatch_cursor_message(Message::at(user_interface::kCursorMove, 20, 35), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kLeftButtonUp, 20, 35), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kCursorMove, 60, 60), user_interface::kHit);
    // Children get positions truncated after adding a half: -80 arrives as -79.
    const std::vector<std::string> expected = {"start 50,10", "scroll 40,30", " by -10,20", "scroll -79,35",
                                               " by -119,5",  "end -79,35"};
    EXPECT_EQ(log.lines, expected);
    EXPECT_FALSE(map->is_scrolling());
}

class LoggingGoals : public base_game::BaseGoalsListControl {
public:
    LoggingGoals() : BaseGoalsListControl(nullptr) {}
    void on_goal_added(const Goal& goal) override { log.push_back("+" + goal.name + std::to_string(goal.value)); }
    void on_goal_removed(const std::string& name, int32_t value) override {
        log.push_back("-" + name + std::to_string(value));
    }
    std::vector<std::string> log;
};

TEST(GoalsList, OnlyTheFirstFiveGoalsAreActive) {
    LoggingGoals goals;
    EXPECT_EQ(goals.name(), "goals list");
    for (int i = 1; i <= 6; ++i) goals.add_goal({"goal" + std::to_string(i), i * 10});
    // A value of 0 in has_goal matches whatever value the goal has, so only the name and the place
    // in the list count here.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(goals.has_goal("goal" + std::to_string(i), 0)) << i;
    EXPECT_FALSE(goals.has_goal("goal6", 0));
    EXPECT_TRUE(goals.has_goal("goal2", 20));
    EXPECT_FALSE(goals.has_goal("goal2", 30));
    goals.remove_goal("goal3", 0);
    EXPECT_TRUE(goals.has_goal("goal6", 60));
    // This is the name goal3 followed by 0, not goal with 30: the hook receives the value that was
    // asked for, not the one stored.
    EXPECT_EQ(goals.log.back(), "-goal30");
}

TEST(GoalsList, RemovalMatchesAnyValueOnlyForZero) {
    LoggingGoals goals;
    goals.add_goal({"coins", 5});
    goals.add_goal({"coins", 7});
    goals.add_goal({"stars", 1});
    // A value other than 0 must match exactly, so coins with 5 stays. The later call with 0
    // removes it whatever its value, and is logged as 0.
    goals.remove_goal("coins", 7);
    goals.remove_goal("stars", 2); // no such value: nothing happens
    ASSERT_EQ(goals.goals().size(), 2u);
    EXPECT_EQ(goals.goals()[0].value, 5);
    goals.remove_goal("coins", 0);
    ASSERT_EQ(goals.goals().size(), 1u);
    EXPECT_EQ(goals.goals()[0].name, "stars");
    const std::vector<std::string> expected = {"+coins5", "+coins7", "+stars1", "-coins7", "-coins0"};
    EXPECT_EQ(goals.log, expected);

    goals.add_goal({"bombs", 3});
    goals.log.clear();
    goals.clear_goals();
    EXPECT_TRUE(goals.goals().empty());
    // Clearing calls the hook for each goal in list order, passing 0 instead of the stored 1 and
    // 3.
    EXPECT_EQ(goals.log, (std::vector<std::string>{"-stars0", "-bombs0"}));
}

class LoggingDrag : public base_game::DraggingControl {
public:
    // Holds a reference to the caller's log, which must outlive this control; the fixture below
    // therefore declares the log first.
    explicit LoggingDrag(std::vector<std::string>& log) : DraggingControl(nullptr, "pieces"), log_(log) {
        drag_start_callback = [this] { log_.push_back("start"); };
        drag_end_callback = [this] { log_.push_back("end"); };
        dragged_callback = [this] { log_.push_back("dragged"); };
    }
    void on_drag_started() override { log_.push_back("on_started"); }
    void on_drag_ended() override { log_.push_back("on_ended"); }
    void on_dragged() override { log_.push_back("on_dragged"); }

private:
    std::vector<std::string>& log_;
};

struct Dragging : ::testing::Test {
    std::vector<std::string> log;
    std::shared_ptr<BaseControl> root = std::make_shared<BaseControl>("root", nullptr);
    std::shared_ptr<BaseControl> board = std::make_shared<BaseControl>("board", nullptr);
    std::shared_ptr<LoggingDrag> drag = std::make_shared<LoggingDrag>(log);
    std::shared_ptr<BaseControl> piece = std::make_shared<BaseControl>("piece", nullptr);

    void SetUp() override {
        root->set_size({800, 600});
        board->set_size({800, 600});
        board->set_position({100, 50});
        board->set_linear_part(2, 0, 0, 2); // board pixels are two screen pixels
        root->add_child(board);
        drag->set_size({100, 100});
        drag->set_position({10, 10});
        // Pressed on a child only: the control's own background does not start a drag.
        drag->hit_mode = user_interface::kChildHit;
        board->add_child(drag);
        piece->set_size({20, 20});
        piece->set_position({30, 30});
        drag->add_child(piece);
    }
    void send(int32_t kind, int x, int y) { root->dispatch_cursor_message(Message::at(kind, x, y), user_interface::kHit); }
};

TEST_F(Dragging, APressOnAChildDragsTheControlInItsParentsPixels) {
    // The piece starts at 10 + 30 = 40 in board pixels and is 20 wide, so 45 lies inside it. The
    // board's scale and position turn that into screen pixels.
    send(user_interface::kLeftButtonDown, 100 + 2 * 45, 50 + 2 * 45); // inside the piece
    // 8 and -4 screen pixels are 4 and -2 board pixels, which takes the control from (10, 10) to
    // (14, 8).
    send(user_interface::kCursorMove, 100 + 2 * 45 + 8, 50 + 2 * 45 - 4);
    EXPECT_EQ(position_of(*drag), Vector2f(14, 8));
    // A release far outside the control still ends the drag, and its own position does not move
    // the control.
    send(user_interface::kLeftButtonUp, 0, 0);
    send(user_interface::kCursorMove, 400, 400);
    EXPECT_EQ(position_of(*drag), Vector2f(14, 8));
    // At each stage the callback runs before the overridden hook.
    const std::vector<std::string> expected = {"start", "on_started", "dragged", "on_dragged", "end", "on_ended"};
    EXPECT_EQ(log, expected);
}

TEST_F(Dragging, APressOnTheControlsOwnBackgroundDoesNotStart) {
    // Board pixel 15 is inside the control, which starts at 10, but short of the piece at 40.
    send(user_interface::kLeftButtonDown, 100 + 2 * 15, 50 + 2 * 15);
    send(user_interface::kCursorMove, 300, 300);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(position_of(*drag), Vector2f(10, 10));
}

TEST_F(Dragging, DisablingMidDragEndsItWithoutTheHook) {
    int clicks = 0;
    drag->click_callback = [&] { ++clicks; };
    drag->button_up_callback = [&] { log.push_back("button up"); };
    send(user_interface::kLeftButtonDown, 100 + 2 * 45, 50 + 2 * 45);
    // Once dragging is switched off, the following messages end the drag without moving the
    // control. The end callback runs but on_drag_ended does not, and the release is not reported
    // through button_up_callback either.
    drag->drag_enabled = false;
    send(user_interface::kCursorMove, 300, 300);
    send(user_interface::kLeftButtonUp, 100 + 2 * 45, 50 + 2 * 45);
    EXPECT_FALSE(drag->is_dragging());
    EXPECT_EQ(position_of(*drag), Vector2f(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "on_started", "end"}));
}

TEST(RandomUpTo, StaysWithinZeroAndXInTenThousandthSteps) {
    kx::system_tools::seed_random(7);
    // Both start outside the allowed range, so the first draw replaces them.
    float low = 2.0f, high = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = base_game::random_up_to(1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        EXPECT_NEAR(v * 10000.0f, std::round(v * 10000.0f), 1e-3f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // About ten of the ten thousand steps lie below 0.001 and as many above 0.999, so 20000 draws
    // should hit each end some twenty times. The fixed seed makes the outcome repeatable.
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_FLOAT_EQ(base_game::random_up_to(0.0f), 0.0f);
    // The same seed gives the same values.
    kx::system_tools::seed_random(7);
    const float first = base_game::random_up_to(250.0f);
    kx::system_tools::seed_random(7);
    EXPECT_EQ(base_game::random_up_to(250.0f), first);
}

} // namespace
