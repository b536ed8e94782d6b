/*
 * Checks how the cursor manager turns cursor names into calls on the window system. A recording
 * window system writes loads, sets, shows and hides into one list, and the tests compare that list
 * in order, so the sequence of calls is fixed too. The fixture gives the manager a function that
 * puts /cursors/ before a name, and tests clear the list between steps to see just what the next
 * step asks for. The last test installs the recorder in the manager that a user interface context
 * owns and drives it with messages.
 */
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "platform/window/CursorSystem.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

namespace {

using kx::mathematics::Vector2f;
using kx::user_interface::CursorManager;
using kx::user_interface::UserInterfaceContext;
using platform::window::Cursor;
using namespace ui_test;

// Records what the manager asks of the window system, by cursor name.
class RecordingCursorSystem : public platform::window::CursorSystem {
public:
    std::shared_ptr<Cursor> load_cursor_from_file(const std::wstring& path) override {
        calls.push_back("load " + std::string(path.begin(), path.end()));
        // The request is logged before this test, so a failed load still shows in the list.
        if (path.find(L"broken") != std::wstring::npos) return nullptr;
        auto made = std::make_shared<Cursor>(platform::window::CursorAnimation{});
        names[made.get()] = std::string(path.begin(), path.end());
        return made;
    }
    std::shared_ptr<Cursor> standard_cursor(Cursor::Standard which) override {
        // Shapes other than kWait share the arrow's slot. Lookups are not logged, so expected
        // lists show the set that follows and not the lookup.
        auto& slot = which == Cursor::Standard::kWait ? wait : arrow;
        if (!slot) {
            slot = std::make_shared<Cursor>(which);
            names[slot.get()] = which == Cursor::Standard::kWait ? "WAIT" : "ARROW";
        }
        return slot;
    }
    void set_cursor(const std::shared_ptr<Cursor>& cursor) override {
        calls.push_back("set " + (cursor ? names[cursor.get()] : std::string("none")));
    }
    void show_cursor(bool show) override { calls.push_back(show ? "show" : "hide"); }
    void animate() override { ++animations; }

    std::vector<std::string> calls;
    std::map<const Cursor*, std::string> names;
    std::shared_ptr<Cursor> arrow, wait;
    int animations = 0;
};

class CursorManagerTest : public ::testing::Test {
protected:
    CursorManagerTest()
        : system(std::make_shared<RecordingCursorSystem>()),
          manager(&context, system, [](const std::string& name) { return L"/cursors/" + std::wstring(name.begin(), name.end()); }) {}

    // The order matters: manager is built from the address of context and from system, so both
    // must be declared before it.
    UserInterfaceContext context{nullptr};
    std::shared_ptr<RecordingCursorSystem> system;
    CursorManager manager;
};

TEST_F(CursorManagerTest, SystemCursorModeShowsTheStandardCursors) {
    // The order of the cases matters: the check after the loop sees the state left by the last
    // one, "plain name". The busy_wait.cur case shows that "wait" need not begin the name.
    const std::pair<const char*, const char*> cases[] = {
        {"wait.ani", "set WAIT"}, {"busy_wait.cur", "set WAIT"}, {"default.cur", "set ARROW"},
        {"hand.ani", "set ARROW"}, {"plain name", "set ARROW"},
    };
    for (const auto& c : cases) {
        system->calls.clear();
        manager.set_cursor(c.first);
        EXPECT_EQ(system->calls, (std::vector<std::string>{c.second, "show"})) << c.first;
    }
    // A name without a file extension leaves no current cursor.
    EXPECT_FALSE(manager.current_cursor());
}

TEST_F(CursorManagerTest, FileCursorsAreLoadedOnceAndAnUnreadableOneFallsBackToTheArrow) {
    manager.set_custom_cursors(true);
    system->calls.clear();
    manager.set_cursor("default.cur");
    manager.set_cursor("hand.ani");
    // The third set has no load in the expected list, because the cursor read for the first one is
    // used again.
    manager.set_cursor("default.cur");
    EXPECT_EQ(system->calls,
              (std::vector<std::string>{"load /cursors/default.cur", "set /cursors/default.cur", "show",
                                        "load /cursors/hand.ani", "set /cursors/hand.ani", "show",
                                        "set /cursors/default.cur", "show"}));

    system->calls.clear();
    manager.set_cursor("broken.cur");
    // The failed load is remembered as well: the second set goes straight to the arrow without
    // trying the file again.
    manager.set_cursor("broken.cur");
    EXPECT_EQ(system->calls, (std::vector<std::string>{"load /cursors/broken.cur", "set ARROW", "show", "set ARROW",
                                                       "show"}));
    ASSERT_TRUE(manager.current_cursor());
}

TEST_F(CursorManagerTest, TheModeAppliesFromTheNextCursorSet) {
    manager.set_cursor("default.cur");
    system->calls.clear();
    manager.set_custom_cursors(true);
    // Switching the mode sets the current cursor again, but it is still the arrow chosen under the
    // old mode.
    EXPECT_EQ(system->calls, (std::vector<std::string>{"set ARROW", "show"}));
    manager.set_cursor("default.cur");
    EXPECT_EQ(system->calls.back(), "show");
    EXPECT_EQ(system->calls[system->calls.size() - 2], "set /cursors/default.cur");
}

TEST_F(CursorManagerTest, AControlCursorReplacesThePointerAndFollowsIt) {
    Log log;
    auto hand = make("hand", &context, &log, 20, 10);
    manager.add_control_cursor("hand", hand);
    manager.set_cursor("hand");
    EXPECT_EQ(system->calls, (std::vector<std::string>{"hide"}));
    EXPECT_EQ(hand->parent(), context.root_control().get());

    // The control is centred on the pointer: its size is 20 by 10, so it moves to 100 - 10 = 90
    // and 50 - 5 = 45.
    context.cursor_position = Vector2f(100, 50);
    manager.follow_pointer(&context);
    EXPECT_EQ(hand->local_transform()(3, 0), 90);
    EXPECT_EQ(hand->local_transform()(3, 1), 45);
    EXPECT_EQ(system->animations, 1);

    // The mode switch applies the current cursor again, which must bring a hidden control cursor
    // back.
    hand->hide();
    system->calls.clear();
    manager.set_custom_cursors(true);
    EXPECT_TRUE(hand->is_visible());
    EXPECT_EQ(system->calls, (std::vector<std::string>{"hide"}));

    manager.set_cursor("default.cur");
    EXPECT_EQ(hand->parent(), nullptr);
    EXPECT_FALSE(manager.shown_control_cursor());
    system->calls.clear();
    manager.set_cursor("unknown");
    EXPECT_EQ(system->calls, (std::vector<std::string>{"set ARROW", "show"}));
}

TEST(CursorHandlerTest, EveryCursorMessageOverTheRootSetsTheCurrentCursorAgain) {
    UserInterfaceContext context(nullptr);
    auto system = std::make_shared<RecordingCursorSystem>();
    const auto& manager = context.cursor_manager();
    manager->set_cursor_system(system);
    context.root_control()->set_size(Vector2f(100, 100));
    manager->set_cursor("wait.cur");
    system->calls.clear();
    context.dispatch_message(kx::user_interface::Message::at(6, 10, 10));
    // This point lies outside the 100 by 100 root and sets nothing, so three messages give two
    // sets.
    context.dispatch_message(kx::user_interface::Message::at(6, 200, 10));
    context.dispatch_message(kx::user_interface::Message::at(0, 50, 50));
    EXPECT_EQ(system->calls, (std::vector<std::string>{"set WAIT", "set WAIT"}));
}

} // namespace
