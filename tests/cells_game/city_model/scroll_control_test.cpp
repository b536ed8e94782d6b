/*
 * Checks how cursor moves near the edges of a city view become scroll velocities. Moves are
 * dispatched through the user interface context and reach a control hung under the root, whose
 * callback appends each reported velocity to one vector. The tests read the size and the last
 * entry of that vector, and clear it where earlier reports would blur the count.
 */
#include "cells_game/city_model/CityScrollControl.h"

#include "kx/user_interface/Message.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using user_interface::Message;

struct ScrollTest : ::testing::Test {
    void SetUp() override {
        context.root_control()->set_size({1024, 768});
        scroll = std::make_shared<CityScrollControl>(
            &context, [this](const Vector2f& v) { reported.push_back(v); }, 300.0f);
        scroll->set_size({1024, 768});
        context.root_control()->add_child(scroll);
    }
    void move(int x, int y) { context.dispatch_message(Message::at(user_interface::kCursorMove, x, y)); }

    user_interface::UserInterfaceContext context{nullptr};
    std::shared_ptr<CityScrollControl> scroll;
    std::vector<Vector2f> reported;
};

TEST_F(ScrollTest, TheVelocityPointsAwayFromTheEdgeTheCursorIsAt) {
    // The band at each edge is 64 pixels wide: x = 64 and x = 960 (1024 - 64) are already outside
    // it, while y = 705 is one past 768 - 64 and scrolls. In a corner both axes move.
    const struct {
        int x, y;
        Vector2f velocity;
    } cases[] = {{10, 300, {300, 0}},    {1000, 10, {-300, 300}}, {64, 710, {0, -300}}, {960, 704, {0, 0}},
                 {959, 705, {0, -300}}, {500, 300, {0, 0}},       {0, 0, {300, 300}},  {1023, 767, {-300, -300}}};
    for (const auto& k : cases) {
        reported.clear();
        move(k.x, k.y);
        // A zero velocity is reported too, so the count is one even in the middle of the view.
        ASSERT_EQ(reported.size(), 1u) << k.x << "," << k.y;
        EXPECT_EQ(reported[0], k.velocity) << k.x << "," << k.y;
    }
}

TEST_F(ScrollTest, OnlyHoveredMovesAreReportedAndLeavingStops) {
    // Over a child the view does not scroll.
    auto child = std::make_shared<user_interface::BaseControl>("panel", &context);
    child->set_size({100, 100});
    scroll->add_child(child);
    move(500, 300);
    move(10, 10);
    ASSERT_FALSE(reported.empty());
    for (const Vector2f& v : reported) EXPECT_EQ(v, Vector2f(0, 0));
    move(500, 300);

    // A control of a different size, the cursor leaving it: the scroll stops.
    scroll->remove_child(child.get());
    scroll->set_size({500, 500});
    move(10, 300);
    EXPECT_EQ(reported.back(), Vector2f(300, 0));
    reported.clear();
    move(800, 300); // outside the control: the last report stops the scroll
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), Vector2f(0, 0));
    const size_t reports = reported.size();
    move(900, 300);
    EXPECT_EQ(reported.size(), reports) << "a move while not hovered is not reported";

    // A control without a callback reports nothing and does not fail.
    CityScrollControl silent(&context, nullptr, 300.0f);
    // The handlers are called directly, since this control is not added to the root.
    silent.on_cursor_message(Message::at(user_interface::kCursorMove, 1, 1), 0);
    silent.on_cursor_leave();
}

} // namespace
} // namespace cells_game
} // namespace kx
