#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/user_interface/BaseControl.h"

#include <gtest/gtest.h>

#include <cmath>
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

    move.update(0.5f);
    EXPECT_FLOAT_EQ(position_of(control).x, 60);
    EXPECT_FLOAT_EQ(position_of(control).y, 120);
    EXPECT_EQ(finished, 0);
    move.update(0.5f);
    EXPECT_EQ(position_of(control), Vector2f(110, 220));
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
    EXPECT_EQ(position_of(control), Vector2f(1, 0));
}

TEST(MoveControlModifier, ZeroOrNegativeDurationLandsAtOnceAndCallsBackOnce) {
    for (float duration : {0.0f, -1.0f}) {
        BaseControl control("coin", nullptr);
        control.set_position({5, 5});
        int finished = 0;
        base_game::MoveControlModifier move(&control, [&] { ++finished; }, {40, -8}, duration);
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
    move = std::make_shared<base_game::MoveControlModifier>(&control, [&] {
        called = true;
        move.reset();
    }, Vector2f(1, 1), 0.1f);
    move->update(1.0f);
    EXPECT_TRUE(called);
    EXPECT_FALSE(move);
}

struct ScrollLog {
    std::vector<std::string> lines;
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
    root->dispatch_cursor_message(Message::at(user_interface::kLeftButtonDown, 20, 10), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kCursorMove, 150, 10), user_interface::kHit);
    root->dispatch_cursor_message(Message::at(user_interface::kLeftButtonUp, 150, 10), user_interface::kHit);
    EXPECT_TRUE(log.lines.empty());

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

} // namespace
