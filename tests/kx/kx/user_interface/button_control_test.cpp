/*
 * Cursor messages, direct calls and cloning are tried on a button, and the callbacks that fire are
 * compared by name and order. wire() makes the callbacks append to a log, which the tests read
 * after each action. One test sends messages through the context, where hover and press state
 * build up from step to step; the others call the button directly.
 */
#include "kx/user_interface/UserInterfaceContext.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

namespace {

using kx::mathematics::Vector2f;
using kx::user_interface::BaseButtonControl;
using kx::user_interface::UserInterfaceContext;
using namespace ui_test;

// The callbacks keep a reference to the log, so it must live as long as the button can still fire
// them.
void wire(BaseButtonControl& b, Log& fired) {
    b.click_callback = [&] { fired.push_back("click"); };
    b.cursor_enter_callback = [&] { fired.push_back("enter"); };
    b.cursor_leave_callback = [&] { fired.push_back("leave"); };
    b.press_callback = [&] { fired.push_back("press"); };
    b.release_callback = [&] { fired.push_back("release"); };
    b.button_up_callback = [&] { fired.push_back("up"); };
    b.button_down_callback = [&] { fired.push_back("down"); };
    // The position arrives in the button's own space: with the button at 10, 10, window point 20,
    // 30 is logged as 10, 20.
    b.cursor_move_callback = [&](const Vector2f& p) {
        fired.push_back("move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    };
}

TEST(ButtonControlTest, CursorWalkEventsFireTheirCallbacks) {
    UserInterfaceContext context(nullptr);
    // The point 90, 90 used below is inside this root but outside the button, which covers 10 to
    // 60 on both axes.
    context.root_control()->set_size(Vector2f(100, 100));
    auto b = std::make_shared<BaseButtonControl>("b", &context);
    b->set_size(Vector2f(50, 50));
    b->set_position(Vector2f(10, 10));
    context.root_control()->add_child(b);
    Log fired;
    wire(*b, fired);
    struct Step {
        int32_t kind, x, y;
        Log expected;
    };
    // The rows are one continuous walk, so their order matters. The press in the second row
    // outlasts leaving the button, and the release after coming back therefore still clicks.
    const Step steps[] = {
        {6, 20, 30, {"enter", "move 10,20"}},
        {0, 20, 30, {"press", "down"}},
        {6, 90, 90, {"leave"}},
        {6, 21, 31, {"enter", "move 11,21"}},
        {1, 21, 31, {"up", "release", "click"}},
        {2, 21, 31, {}},
        {6, 90, 90, {"leave"}},
    };
    for (const Step& s : steps) {
        fired.clear();
        context.dispatch_message(Message::at(s.kind, s.x, s.y));
        EXPECT_EQ(fired, s.expected) << "kind " << s.kind << " at " << s.x << "," << s.y;
    }
}

// The messages go straight to on_cursor_message, past the dispatch that keeps hover and press
// state. That is why the last call gives "down" without the "press" seen in the walk above. The
// same message is ignored until hit_mode is set to the state it carries.
TEST(ButtonControlTest, MessageCallbacksNeedTheStateOfTheHitMode) {
    UserInterfaceContext context(nullptr);
    BaseButtonControl b("b", &context);
    Log fired;
    wire(b, fired);
    b.on_cursor_message(Message::at(6, 1, 2), kx::user_interface::kNotHit);
    b.on_cursor_message(Message::at(0, 1, 2), kx::user_interface::kChildHit);
    EXPECT_TRUE(fired.empty());
    b.hit_mode = kx::user_interface::kChildHit;
    b.on_cursor_message(Message::at(0, 1, 2), kx::user_interface::kChildHit);
    EXPECT_EQ(fired, (Log{"down"}));
}

TEST(ButtonControlTest, AClickWithoutCallbackStillReachesTheHookAndTheRenderable) {
    UserInterfaceContext context(nullptr);
    Log log;
    RecordingButton b("b", &context, &log);
    b.set_renderable(std::make_shared<RecordingRenderable>("r", &log));
    // Attaching the renderable has already written to the log.
    log.clear();
    b.click();
    EXPECT_EQ(log, (Log{"r:clicked", "b:clicked"}));
}

// Whoever clones a button has to set the up, down and move callbacks again on the copy.
TEST(ButtonControlTest, ACopyKeepsTheClickHoverPressAndReleaseCallbacksOnly) {
    UserInterfaceContext context(nullptr);
    auto b = std::make_shared<BaseButtonControl>("b", &context);
    Log fired;
    wire(*b, fired);
    auto copy = std::dynamic_pointer_cast<BaseButtonControl>(b->clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->click_callback && copy->cursor_enter_callback && copy->cursor_leave_callback &&
                copy->press_callback && copy->release_callback);
    EXPECT_FALSE(copy->button_up_callback || copy->button_down_callback || copy->cursor_move_callback);
}

} // namespace
