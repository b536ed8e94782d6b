/*
 * The rules of the control tree are checked here: child order, hit areas, inherited transforms and
 * colours, notifications, cloning, and ownership while the tree changes. Recording controls and
 * renderables write what they are told into one log shared by the fixture, so the order of
 * notifications can be compared exactly. A test that compares the log clears it after its setup,
 * because building a tree writes entries too.
 */
#include "kx/Exception.h"
#include "kx/user_interface/BaseControlRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using kx::image::Color4f;
using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector2f;
using kx::mathematics::Vector4f;
using kx::user_interface::BaseControl;
using kx::user_interface::UserInterfaceContext;
using namespace ui_test;

class ControlTreeTest : public ::testing::Test {
protected:
    // The z order is set before the control is handed out, since add_child sorts by it.
    std::shared_ptr<RecordingControl> control(const std::string& name, int32_t z = 0) {
        auto c = std::make_shared<RecordingControl>(name, &context, &log);
        c->z_order = z;
        return c;
    }
    // Joins the names in list order, so one-letter names make an order readable as a word such as
    // "bdac".
    static std::string names(const BaseControl& parent) {
        std::string s;
        for (const auto& c : parent.children()) s += c->name();
        return s;
    }

    // Controls get pointers to both members. The controls a test holds in local variables are gone
    // before the fixture is, so their last notifications still find the log.
    UserInterfaceContext context{nullptr};
    Log log;
};

TEST_F(ControlTreeTest, ChildrenStayInAscendingZOrderAndEqualOrdersKeepTheirAddingOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> adds;
        int32_t before_index;  // index into adds used as "before" for the last add, -1 none
        std::string expected;
    };
    // In the first case b (0) goes before a (5), c (5) lands after a because equal orders keep
    // their adding order, and d (3) falls between b and a, which gives "bdac".
    const Case cases[] = {
        {"appended", {{"a", 5}, {"b", 0}, {"c", 5}, {"d", 3}}, -1, "bdac"},
        {"before a child", {{"a", 0}, {"b", 0}, {"c", 0}}, 1, "acb"},
        // The insertion step moves the list's last element, not the new child.
        {"before, lower z", {{"a", 0}, {"b", 9}, {"c", 1}}, 0, "cab"},
        {"before a stranger", {{"a", 0}, {"b", 0}}, 99, "ab"},
    };
    for (const Case& c : cases) {
        auto parent = control("p");
        std::vector<std::shared_ptr<RecordingControl>> made;
        auto stranger = control("x");
        for (size_t i = 0; i < c.adds.size(); ++i) {
            made.push_back(control(c.adds[i].first, c.adds[i].second));
            std::shared_ptr<BaseControl> before;
            // Only the last add gets a "before" control. An index past the controls made so far
            // stands for one that is not a child of this parent, and the new child is then added
            // as if none had been given.
            if (i + 1 == c.adds.size() && c.before_index >= 0) {
                before = c.before_index < static_cast<int32_t>(made.size()) ? made[c.before_index] : stranger;
            }
            parent->add_child(made.back(), before);
        }
        EXPECT_EQ(names(*parent), c.expected) << c.what;
        for (const auto& m : made) EXPECT_EQ(m->parent(), parent.get()) << c.what;
    }
}

TEST_F(ControlTreeTest, ReorderingIgnoresZOrderAndNeverLosesAChild) {
    auto parent = control("p");
    auto a = control("a"), b = control("b", 5), c = control("c", 9);
    parent->add_child(a);
    parent->add_child(b);
    parent->add_child(c);

    // The front is the end of the list. The z orders 0, 5 and 9 would put a first, but an explicit
    // move does not sort again.
    EXPECT_EQ(a->bring_to_front(), parent.get());
    EXPECT_EQ(names(*parent), "bca");
    // A null anchor moves the child to the start of the list.
    parent->move_child_after(c.get(), nullptr);
    EXPECT_EQ(names(*parent), "cba");
    parent->move_child_after(c.get(), a.get());
    EXPECT_EQ(names(*parent), "bac");
    // Strangers as child or anchor leave the list as it was.
    auto stranger = control("x");
    parent->move_child_after(stranger.get(), a.get());
    parent->move_child_after(b.get(), stranger.get());
    parent->move_child_after(b.get(), b.get());
    EXPECT_EQ(names(*parent), "bac");

    EXPECT_EQ(parent->previous_sibling_of(c.get()), a);
    // Null means either the first child or a control that is not in the list; the result does not
    // tell them apart.
    EXPECT_EQ(parent->previous_sibling_of(b.get()), nullptr);
    EXPECT_EQ(parent->previous_sibling_of(stranger.get()), nullptr);
    EXPECT_EQ(stranger->bring_to_front(), nullptr);
}

TEST_F(ControlTreeTest, HitTestFollowsAnchorsAndMargins) {
    struct Case {
        uint8_t anchors;
        int32_t margin;
        Vector2f point;
        bool hit;
    };
    // Size 100 x 40 throughout.
    const Case cases[] = {
        {0x12, 0, {-50, -20}, true},  {0x12, 0, {50, 0}, false},   {0x12, 0, {0, 20}, false},
        {0x09, 0, {0, 0}, true},      {0x09, 0, {99.9f, 39.9f}, true}, {0x09, 0, {100, 0}, false},
        {0x09, 10, {-10, -10}, true}, {0x09, 10, {-10.5f, 0}, false}, {0x09, -5, {2, 2}, false},
        {0x24, 0, {-1, -1}, true},    {0x24, 0, {0, -20}, false},  {0x06, 0, {-150, 0}, true},
        {0x06, 0, {-151, 0}, false},
    };
    for (const Case& c : cases) {
        auto k = control("k");
        k->anchor_flags = c.anchors;
        k->hit_margin = c.margin;
        k->set_size(Vector2f(100, 40));
        EXPECT_EQ(k->hit_test(c.point), c.hit)
            << "anchors " << int(c.anchors) << " margin " << c.margin << " at " << c.point.x << "," << c.point.y;
    }
}

// The points are in the group's own space, where the child covers 50 to 60 on both axes. The
// group's rectangle alone gives no hit, and neither does a child that is hidden.
TEST_F(ControlTreeTest, GroupHitModeIsHitOnlyWhereAVisibleEnabledChildIs) {
    auto group = control("g");
    group->hit_mode = kx::user_interface::kChildHit;
    group->set_size(Vector2f(100, 100));
    auto child = control("c");
    child->set_size(Vector2f(10, 10));
    child->set_position(Vector2f(50, 50));
    group->add_child(child);

    EXPECT_FALSE(group->hit_test(Vector2f(5, 5)));
    EXPECT_TRUE(group->hit_test(Vector2f(55, 55)));
    EXPECT_FALSE(group->hit_test(Vector2f(150, 150)));  // own rectangle first
    child->hide();
    EXPECT_FALSE(group->hit_test(Vector2f(55, 55)));
}

// Compares with a tolerance, because products of float matrices gather rounding errors.
void expect_near(const Matrix4x4f& a, const Matrix4x4f& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << "entry " << i;
}

TEST_F(ControlTreeTest, WorldTransformIsCachedUntilAnAncestorMoves) {
    auto root = control("r"), mid = control("m"), leaf = control("l");
    root->add_child(mid);
    mid->add_child(leaf);
    root->set_transform(Matrix4x4f::scaling(2, 2));
    mid->set_position(Vector2f(10, 20));
    leaf->set_linear_part(0, -1, 1, 0);  // a quarter turn
    leaf->set_position(Vector2f(3, 4));

    // Vectors are multiplied from the left, so the leaf's own transform comes first and the root's
    // last.
    expect_near(leaf->world_transform(), leaf->local_transform() * mid->local_transform() * root->local_transform());
    // The quarter turn takes (1, 0) to (0, 1). The leaf's position makes it (3, 5), the middle
    // control's (13, 25), and the root's scaling (26, 50).
    const Vector4f p = leaf->world_transform().transform(Vector4f(1, 0, 0, 1));
    EXPECT_NEAR(p.x, 2 * (10 + 3 + 0), 1e-4);
    EXPECT_NEAR(p.y, 2 * (20 + 4 + 1), 1e-4);
    EXPECT_FALSE(leaf->is_transform_dirty());

    mid->set_position(Vector2f(0, 0));
    // This has to be asked before the next world_transform(), which computes the matrix anew and
    // clears the mark.
    EXPECT_TRUE(leaf->is_transform_dirty());
    EXPECT_NEAR(leaf->world_transform().transform(Vector4f(0, 0, 0, 1)).x, 6, 1e-4);

    // The inverse always follows the local transform, and the linear part
    // change kept the translation.
    expect_near(leaf->local_transform() * leaf->inverse_local_transform(), Matrix4x4f());
    EXPECT_EQ(leaf->local_transform()(3, 0), 3);
    // Halves round upwards, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Rounding
    // away from zero would give -3.
    leaf->set_position_rounded(Vector2f(2.5f, -2.5f));
    EXPECT_EQ(leaf->local_transform()(3, 0), 3);
    EXPECT_EQ(leaf->local_transform()(3, 1), -2);
}

TEST_F(ControlTreeTest, HidingClearsHoverBeforePressThroughTheSubtree) {
    auto parent = make<RecordingButton>("p", &context, &log, 10, 10);
    auto child = make<RecordingButton>("c", &context, &log, 10, 10);
    auto renderable = std::make_shared<RecordingRenderable>("r", &log);
    parent->add_child(child);
    child->set_renderable(renderable);
    // A click would show up in the log. None is expected, because losing the press through hiding
    // is not a click.
    child->click_callback = [&] { log.push_back("click!"); };
    child->dispatch_cursor_message(Message::at(0, 5, 5), 0);
    ASSERT_TRUE(child->is_hovered() && child->is_pressed());
    log.clear();

    parent->hide();
    // The child is cleaned up before the parent reports that it is hidden. At each step the
    // renderable is told before its control.
    EXPECT_EQ(log, (Log{"r:leave", "c:leave", "r:released", "c:released", "p:hidden"}));
    EXPECT_FALSE(child->is_hovered() || child->is_pressed());
    log.clear();
    // Setting a state the control already has tells nobody.
    parent->hide();
    parent->set_enabled(true);
    EXPECT_TRUE(log.empty());
    parent->set_visible(true);
    EXPECT_EQ(log, (Log{"p:shown"}));
}

// The parent itself stays enabled, and b, which was disabled before, gets no second notification.
TEST_F(ControlTreeTest, DisablingChildrenGoesFromLastToFirstAndSkipsDisabledOnes) {
    auto parent = control("p");
    auto a = control("a"), b = control("b"), c = control("c");
    for (auto& k : {a, b, c}) parent->add_child(k);
    b->disable();
    log.clear();
    parent->disable_children();
    EXPECT_EQ(log, (Log{"c:disabled", "a:disabled"}));
    EXPECT_TRUE(parent->is_enabled());
}

TEST_F(ControlTreeTest, ColoursMultiplyAndAddDownTheTreeParentFirst) {
    auto parent = control("p"), child = control("c"), grandchild = control("g");
    parent->add_child(child);
    child->add_child(grandchild);
    child->set_colour(Color4f(0.5f, 1, 1, 0.5f));
    child->additive_colour = Color4f(0.1f, 0, 0, 0);
    // additive_colour is a plain field, so assigning it changes no world colour. This call passes
    // it on; the parent's value, assigned next, takes effect with set_colour() below.
    child->update_world_colours();
    parent->additive_colour = Color4f(0.2f, 0, 0, 0);
    log.clear();

    parent->set_colour(Color4f(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(log, (Log{"p:colour", "c:colour", "g:colour"}));
    // Red is 0.5 * 0.5 = 0.25, while green is halved only by the parent and alpha only by the
    // child. The additive reds sum to 0.1 + 0.2 = 0.3.
    EXPECT_EQ(grandchild->world_colour(), Color4f(0.25f, 0.5f, 1, 0.5f));
    EXPECT_NEAR(grandchild->world_additive_colour().r, 0.3f, 1e-6);

    // Detached, a control's world colours are its own again.
    parent->remove_child(child.get());
    EXPECT_EQ(child->world_colour(), child->colour());
    EXPECT_EQ(grandchild->world_colour(), Color4f(0.5f, 1, 1, 0.5f));
}

TEST_F(ControlTreeTest, SizeChangesAreToldInOrder) {
    auto parent = control("p"), mid = control("m"), child = control("c");
    parent->add_child(mid);
    mid->add_child(child);
    mid->set_renderable(std::make_shared<RecordingRenderable>("r", &log));
    log.clear();
    mid->set_size(Vector2f(3, 4));
    // The news goes to the renderable, then the control itself, then down to the child and last up
    // to the parent.
    EXPECT_EQ(log, (Log{"r:resized", "m:size", "c:parent_size", "p:child_size"}));
}

TEST_F(ControlTreeTest, RenderablesAreAttachedAndDetachedWithTheirOwner) {
    auto k = control("k");
    auto first = std::make_shared<RecordingRenderable>("1", &log);
    auto second = std::make_shared<RecordingRenderable>("2", &log);
    log.clear();
    k->set_renderable(first);
    EXPECT_EQ(first->owner(), k.get());
    k->set_renderable(second);
    EXPECT_EQ(first->owner(), nullptr);
    EXPECT_EQ(second->owner(), k.get());
    // This destroys the control while the test still holds the renderable, whose owner pointer
    // must be cleared or it would dangle. The log shows "2:detached" for it, but no further
    // "k:renderable".
    k.reset();
    EXPECT_EQ(second->owner(), nullptr);
    EXPECT_EQ(log, (Log{"1:attached", "k:renderable", "1:detached", "2:attached", "k:renderable", "2:detached"}));
}

TEST_F(ControlTreeTest, ACloneIsDetachedIdleAndOwnsCopiesOfChildrenAndRenderable) {
    auto parent = control("p");
    auto original = make<RecordingButton>("b", &context, &log, 10, 10, 7, 8);
    auto child = control("c", 4);
    original->add_child(child);
    auto renderable = std::make_shared<RecordingRenderable>("r", &log);
    original->set_renderable(renderable);
    original->hit_margin = 3;
    original->set_colour(Color4f(1, 0, 0, 1));
    parent->set_position(Vector2f(100, 0));
    parent->add_child(original);
    // Leaves the original hovered and pressed, so the checks below show that the copy does not
    // take over that state.
    original->dispatch_cursor_message(Message::at(0, 5, 5), 0);
    // Fills the original's cached world transform, which includes the parent's shift of 100. A
    // copy that kept this cache would fail the comparison with its own local transform.
    original->world_transform();
    log.clear();

    auto copy = original->clone();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_FALSE(copy->is_hovered() || copy->is_pressed());
    EXPECT_EQ(copy->type_id(), original->type_id());
    EXPECT_EQ(copy->hit_margin, 3);
    EXPECT_EQ(copy->local_transform(), original->local_transform());
    // Without a parent the copy's world transform is its own.
    EXPECT_EQ(copy->world_transform(), copy->local_transform());
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_NE(copy->children()[0], child);
    EXPECT_EQ(copy->children()[0]->parent(), copy.get());
    EXPECT_EQ(copy->children()[0]->z_order, 4);
    ASSERT_TRUE(copy->renderable());
    EXPECT_NE(copy->renderable(), original->renderable());
    EXPECT_EQ(copy->renderable()->owner(), copy.get());
    EXPECT_EQ(renderable->owner(), original.get());
    // The copied renderable writes under the same name into the same log. Being told its size is
    // the last thing that happens in the cloning.
    EXPECT_EQ(log.back(), "r:resized");
}

// The base on_clone raises instead of copying, so a control that carries this plain renderable
// cannot be cloned.
TEST_F(ControlTreeTest, CopyingAPlainControlRenderableRaisesTheUnreachablePointError) {
    auto k = control("k");
    k->set_renderable(std::make_shared<kx::user_interface::BaseControlRenderable>());
    try {
        k->clone();
        FAIL() << "no exception";
    } catch (const kx::Exception& e) {
        EXPECT_EQ(e.message().format(), kx::kUnreachableTemplate);
        EXPECT_EQ(e.message().argument(0).text(), "BaseControlRenderable");
        EXPECT_EQ(e.message().argument(1).number(), 75);
        EXPECT_EQ(e.message().argument(2).text(), "BaseControlRenderable::on_clone");
    }
}

TEST_F(ControlTreeTest, UpdateWalksChildrenFirstAndSurvivesChangesToTheTree) {
    auto root = control("r");
    auto a = control("a"), b = control("b");
    root->add_child(a);
    root->add_child(b);
    // a removes its sibling and adds a new control; the walk goes on over
    // the list as it was.
    BaseControl* b_raw = b.get();
    // The address of b is captured by value, because the variable b is already empty when the
    // action runs.
    a->update_action = [&, b_raw](RecordingControl&) {
        root->remove_child(b_raw);
        root->add_child(control("n"));
    };
    // The parent's list is now what keeps b alive. After its removal only the walk does, which is
    // why "b:update" can still follow "b:detached". The new control n is not updated until a later
    // walk.
    b.reset();
    log.clear();
    root->update(0.1f);
    EXPECT_EQ(log, (Log{"a:update", "b:colour", "b:detached", "n:colour", "n:attached", "b:update", "r:update"}));
    EXPECT_EQ(names(*root), "an");
}

TEST_F(ControlTreeTest, ALoneChildThatLeavesItsParentDuringTheUpdateStaysAliveUntilItsUpdateEnds) {
    auto root = control("r");
    auto a = control("a");
    root->add_child(a);
    // Both owners, the parent's list and the test's own pointer, let go of the control while its
    // update is still running.
    a->update_action = [&](RecordingControl& self) {
        root->remove_child(&self);
        a.reset();
        self.set_visible(false); // still alive: held by the walk
    };
    log.clear();
    root->update(0.1f);
    EXPECT_EQ(log, (Log{"a:update", "a:colour", "a:detached", "a:hidden", "r:update"}));
    EXPECT_TRUE(root->children().empty());
}

TEST_F(ControlTreeTest, RemovingTheFocusHolderTellsItBeforeDetaching) {
    auto parent = control("p"), child = control("c");
    parent->add_child(child);
    context.take_focus(child.get());
    log.clear();
    parent->remove_child(child.get());
    // The focus goes first, while the control still has its parent. The colour entry comes from
    // its world colours falling back to its own.
    EXPECT_EQ(log, (Log{"c:focus-", "c:colour", "c:detached"}));
    EXPECT_EQ(context.focus_control(), nullptr);
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(ControlTreeTest, DestroyedFocusHolderClearsTheFocus) {
    auto k = control("k");
    // The context is given a plain pointer, so the control's destruction has to clear it.
    context.take_focus(k.get());
    k.reset();
    EXPECT_EQ(context.focus_control(), nullptr);
}

TEST_F(ControlTreeTest, ADestroyedParentLeavesNoLinkInChildrenKeptElsewhere) {
    auto child = control("c");
    {
        auto parent = control("p");
        parent->add_child(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
    // Without a parent there is no owning pointer to hand back, so the result is null and not the
    // control.
    EXPECT_EQ(BaseControl::detach_from_parent(child.get()), nullptr);
}

TEST_F(ControlTreeTest, AddingAControlThatHasAParentMovesIt) {
    auto first = control("1"), second = control("2"), child = control("c");
    first->add_child(child);
    log.clear();
    // The child leaves its first parent before it joins the second, so it is never in two lists.
    // Its log therefore has "c:detached" before the closing "c:attached".
    second->add_child(child);
    EXPECT_TRUE(first->children().empty());
    EXPECT_EQ(child->parent(), second.get());
    EXPECT_EQ(names(*second), "c");
    EXPECT_EQ(log.front(), "c:colour");
    EXPECT_NE(std::find(log.begin(), log.end(), "c:detached"), log.end());
    EXPECT_EQ(log.back(), "c:attached");

    // A control never becomes a child of its own subtree or of itself.
    child->add_child(second);
    child->add_child(child);
    EXPECT_TRUE(child->children().empty());
}

TEST_F(ControlTreeTest, DetachFromParentHandsBackTheOwningPointer) {
    auto parent = control("p");
    auto child = control("c");
    BaseControl* raw = child.get();
    parent->add_child(child);
    // From here the parent's list is the only owner. The pointer returned below takes that over,
    // and a caller who dropped it would destroy the control.
    child.reset();
    auto held = BaseControl::detach_from_parent(raw);
    EXPECT_EQ(held.get(), raw);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(held->parent(), nullptr);
}

TEST_F(ControlTreeTest, AClearedListLeavesEveryChildDetached) {
    auto parent = control("p");
    auto a = control("a"), b = control("b");
    parent->add_child(a);
    parent->add_child(b);
    log.clear();
    parent->remove_all_children();
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    // Children are released from first to last, and each gets its own colours back before it is
    // told that it is detached.
    EXPECT_EQ(log, (Log{"a:colour", "a:detached", "b:colour", "b:detached"}));
}

} // namespace
