/*
 * Checks how a user interface context passes messages to its control tree: which controls are hit,
 * in what order their hooks run and what hover and press state is left. The controls write their
 * hook calls into one shared log, and most tests clear it, send a message and compare the log in
 * order. In a cursor entry the first number is the message kind; the second is 0 for a hit, 1 for
 * a miss and 2 for a group hit through its child. Later tests cover commands, characters, items
 * posted from other threads, and controllers.
 */
#include "kx/user_interface/BaseController.h"
#include "kx/user_interface/PostedItem.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector2f;
using kx::user_interface::BaseControl;
using kx::user_interface::UserInterfaceContext;
using namespace ui_test;

class DispatchTest : public ::testing::Test {
protected:
    // Gives the root an area that holds the points the tests send, so a miss comes from the
    // controls under it.
    void SetUp() override { root()->set_size(Vector2f(400, 400)); }

    const std::shared_ptr<BaseControl>& root() { return context.root_control(); }
    void send(int32_t kind, int32_t x = 0, int32_t y = 0) { context.dispatch_message(Message::at(kind, x, y)); }
    template <typename T = RecordingControl>
    std::shared_ptr<T> add(const std::string& name, float x, float y, float w, float h,
                           const std::shared_ptr<BaseControl>& parent = nullptr) {
        // The order of arguments changes here: add takes the position first, make takes the size
        // first.
        auto c = make<T>(name, &context, &log, w, h, x, y);
        (parent ? parent : root())->add_child(c);
        return c;
    }

    UserInterfaceContext context{nullptr};
    Log log;
};

TEST_F(DispatchTest, PressAndReleaseOverAButtonClick) {
    auto b = add<RecordingButton>("b", 10, 10, 50, 50);
    log.clear();
    send(0, 20, 20);
    // What a control gains, enter and pressed, is reported before its cursor hook; what it loses,
    // released and leave, comes after it.
    EXPECT_EQ(log, (Log{"b:enter", "b:pressed", "b:cursor(0,0)"}));
    log.clear();
    send(1, 20, 20);
    EXPECT_EQ(log, (Log{"b:cursor(1,0)", "b:released", "b:clicked"}));
    EXPECT_TRUE(b->is_hovered());
    EXPECT_FALSE(b->is_pressed());
}

TEST_F(DispatchTest, MovingOffCancelsTheClickAndMovingBackRestoresIt) {
    add<RecordingButton>("b", 10, 10, 50, 50);
    send(0, 20, 20);
    log.clear();
    send(6, 100, 100);
    EXPECT_EQ(log, (Log{"b:cursor(6,1)", "b:leave"}));
    log.clear();
    send(1, 100, 100);
    EXPECT_EQ(log, (Log{"b:cursor(1,1)", "b:released"}));

    // The press survives leaving the button: coming back logs enter but no second pressed, and the
    // release then clicks.
    send(0, 20, 20);
    send(6, 100, 100);
    log.clear();
    send(6, 30, 30);
    send(1, 30, 30);
    EXPECT_EQ(log, (Log{"b:enter", "b:cursor(6,0)", "b:cursor(1,0)", "b:released", "b:clicked"}));
}

TEST_F(DispatchTest, OnlyTheTopmostOfOverlappingSiblingsIsHitUnlessItIsTransparent) {
    struct Case {
        bool transparent;
        Log expected;
    };
    const Case cases[] = {
        {false, {"top:enter", "top:cursor(6,0)", "low:cursor(6,1)"}},
        {true, {"top:enter", "top:cursor(6,0)", "low:enter", "low:cursor(6,0)"}},
    };
    for (const Case& c : cases) {
        // Controls left from the previous case would write to the same log and spoil the
        // comparison.
        root()->remove_all_children();
        auto low = add("low", 0, 0, 100, 100);
        auto top = add("top", 50, 50, 100, 100);
        top->hit_transparent = c.transparent;
        log.clear();
        // The point is inside both squares, 0 to 100 and 50 to 150. The later sibling is asked
        // first; when it is opaque, the lower one still gets its cursor hook, marked as a miss.
        send(6, 75, 75);
        EXPECT_EQ(log, c.expected) << "transparent " << c.transparent;
        EXPECT_EQ(low->is_hovered(), c.transparent);
    }
}

TEST_F(DispatchTest, AGroupInChildHitModeIsHoveredWhileOverOneOfItsChildren) {
    auto group = add("g", 0, 0, 200, 200);
    group->hit_mode = kx::user_interface::kChildHit;
    auto child = add("c", 50, 50, 10, 10, group);
    log.clear();
    send(6, 55, 55);
    EXPECT_EQ(log, (Log{"c:enter", "c:cursor(6,0)", "g:enter", "g:cursor(6,2)"}));
    log.clear();
    send(6, 5, 5);
    // Where none of its children is, the group is not hit at all.
    EXPECT_EQ(log, (Log{"c:cursor(6,1)", "c:leave", "g:cursor(6,1)", "g:leave"}));
}

TEST_F(DispatchTest, HiddenDisabledAndForcedChildren) {
    auto parent = add("p", 0, 0, 100, 100);
    auto hidden = add("h", 0, 0, 100, 100, parent);
    hidden->hide();
    auto disabled = add("d", 0, 0, 100, 100, parent);
    disabled->disable();
    // With no size it could not contain the point, so its entry in the log comes from forced_hit
    // alone. The hidden and disabled siblings do cover the point and stay silent.
    auto forced = add("f", 0, 0, 0, 0, parent);
    forced->forced_hit = true;
    log.clear();
    send(2, 10, 10);
    // Right-button kinds reach the hook and change no flag.
    EXPECT_EQ(log, (Log{"f:cursor(2,0)", "p:cursor(2,0)"}));
    EXPECT_FALSE(forced->is_hovered() || forced->is_pressed() || parent->is_hovered());
}

TEST_F(DispatchTest, MessagesArriveInEachControlsOwnCoordinates) {
    auto parent = add("p", 100, 50, 100, 100);
    auto child = add("c", 0, 0, 10, 10, parent);
    // The scale applies first and the move second, so the way back from the parent's y of 91 - 50
    // = 41 is (41 - 20) / 2 = 10.5, rounded to 11. That is outside the 10 by 10 child, which gets
    // the message all the same.
    child->set_transform(Matrix4x4f::scaling(2, 2) * Matrix4x4f::translation(10, 20));
    Message m = Message::at(kx::user_interface::kCursorWithExtras, 131, 91);
    m.extra1 = 5;
    m.extra2 = 6;
    context.dispatch_message(m);
    EXPECT_EQ(parent->last_cursor.x, 31);
    EXPECT_EQ(parent->last_cursor.y, 41);
    EXPECT_EQ(parent->last_cursor.extra1, 5);
    EXPECT_EQ(child->last_cursor.x, 11);  // (31 - 10) / 2 = 10.5, rounded half up
    EXPECT_EQ(child->last_cursor.y, 11);
    EXPECT_EQ(child->last_cursor.extra2, 6);

    // Kind 6 delivers zero extras even when the sender filled them in.
    context.dispatch_message(Message{6, 131, 91, 5, 6});
    EXPECT_EQ(child->last_cursor.extra1, 0);
    EXPECT_EQ(child->last_cursor.extra2, 0);
}

TEST_F(DispatchTest, NothingReachesTheTreeThroughAHiddenRootOrWithUnknownKinds) {
    add<RecordingButton>("b", 0, 0, 100, 100);
    log.clear();
    // These go out while the root is still visible, so their silence cannot be due to hiding it.
    for (int32_t kind : {-1, 24, 1000}) send(kind, 10, 10);
    root()->hide();
    send(0, 10, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatchTest, CommandsReachEveryControlWhoseAncestorsAreVisibleAndEnabled) {
    auto p = add("p", 0, 0, 0, 0);
    auto h = add("h", 0, 0, 0, 0, p);
    add("hc", 0, 0, 0, 0, h);
    auto d = add("d", 0, 0, 0, 0, p);
    add("dc", 0, 0, 0, 0, d);
    auto v = add("v", 0, 0, 0, 0, p);
    add("vc", 0, 0, 0, 0, v);
    h->hide();
    d->disable();
    log.clear();
    send(kx::user_interface::kEscape);
    // The hidden and the disabled control get the command themselves; it is their children hc and
    // dc that are cut off. Children come before their parent and later siblings before earlier
    // ones. Zero sizes do not matter, as commands are not hit tested.
    EXPECT_EQ(log, (Log{"vc:command(21)", "v:command(21)", "d:command(21)", "h:command(21)", "p:command(21)"}));
}

TEST_F(DispatchTest, CharactersGoToAVisibleEnabledFocusControlOnly) {
    auto a = add("a", 0, 0, 0, 0);
    auto b = add("b", 0, 0, 0, 0);
    log.clear();
    context.dispatch_message(Message::of_character(L'x'));
    context.take_focus(a.get());
    // Taking the focus again while holding it logs nothing. The x sent before any control had the
    // focus is lost, not kept for a.
    context.take_focus(a.get());
    context.take_focus(b.get());
    context.dispatch_message(Message::of_character(L'y'));
    b->disable();
    context.dispatch_message(Message::of_character(L'z'));
    EXPECT_EQ(log, (Log{"a:focus+", "a:focus-", "b:focus+", "b:symbol(121)", "b:disabled"}));
}

TEST_F(DispatchTest, CallbacksMayRemoveAndAddControlsDuringDispatch) {
    auto b = add<RecordingButton>("b", 0, 0, 50, 50);
    add("o", 100, 100, 50, 50);
    // The button takes itself out of the tree while it is being clicked; the
    // tree held the only other reference.
    BaseControl* raw = b.get();
    // The raw pointer is deliberate: a shared one stored in the button's own callback would keep
    // the button alive.
    b->click_callback = [this, raw] {
        BaseControl::detach_from_parent(raw);
        root()->add_child(make("n", &context, &log, 50, 50));
    };
    b.reset();
    send(0, 10, 10);
    send(1, 10, 10);
    ASSERT_EQ(root()->children().size(), 2u);
    EXPECT_EQ(root()->children()[0]->name(), "o");
    EXPECT_EQ(root()->children()[1]->name(), "n");
    send(6, 10, 10);
    EXPECT_TRUE(root()->children()[1]->is_hovered());
}

class Counter : public RecordingControl {
public:
    using RecordingControl::RecordingControl;
    void on_posted_message(const std::shared_ptr<kx::user_interface::PostedItem>& item) override {
        received.push_back(item);
        if (on_item) on_item();
    }
    std::vector<std::shared_ptr<kx::user_interface::PostedItem>> received;
    std::function<void()> on_item;
};

TEST_F(DispatchTest, PostedItemsFromOtherThreadsArriveOnceInTheNextFrame) {
    auto counter = add<Counter>("c", 0, 0, 0, 0);
    std::vector<std::shared_ptr<kx::user_interface::PostedItem>> posted;
    for (int i = 0; i < 200; ++i) posted.push_back(std::make_shared<kx::user_interface::PostedItem>());
    // The threads read separate halves of a vector that no longer changes, so post is where they
    // meet.
    std::thread a([&] {
        for (int i = 0; i < 100; ++i) context.post(posted[i]);
    });
    std::thread b([&] {
        for (int i = 100; i < 200; ++i) context.post(posted[i]);
    });
    a.join();
    b.join();
    // Items posted while the items are walked wait for the next frame.
    counter->on_item = [&] {
        counter->on_item = nullptr;
        context.post(std::make_shared<kx::user_interface::PostedItem>());
    };
    context.deliver_posted_messages();
    ASSERT_EQ(counter->received.size(), 200u);
    // The threads may interleave in any order, so both lists are sorted by address; a lost or
    // doubled item still shows as a difference.
    std::sort(counter->received.begin(), counter->received.end());
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(counter->received, posted);
    context.deliver_posted_messages();
    EXPECT_EQ(counter->received.size(), 201u);
    // The item posted during the first delivery came with the second, making 201; a third finds
    // nothing left.
    context.deliver_posted_messages();
    EXPECT_EQ(counter->received.size(), 201u);
}

class CountingController : public kx::user_interface::BaseController {
public:
    void update(float dt) override { total += dt; }
    float total = 0;
};

TEST_F(DispatchTest, FinishedControllersAreDroppedOthersRun) {
    auto a = std::make_shared<CountingController>();
    auto b = std::make_shared<CountingController>();
    context.add_controller(a);
    context.add_controller(b);
    context.update_controllers(0.5f);
    // The flag counts from the next update, which drops b without running it, so b stays at 0.5
    // while a reaches 0.5 + 0.25 + 0.25 = 1. These steps are exact in binary, so the floats can be
    // compared for equality.
    b->finished = true;
    context.update_controllers(0.25f);
    context.update_controllers(0.25f);
    EXPECT_EQ(a->total, 1.0f);
    EXPECT_EQ(b->total, 0.5f);
    EXPECT_EQ(context.controllers().size(), 1u);
}

} // namespace
