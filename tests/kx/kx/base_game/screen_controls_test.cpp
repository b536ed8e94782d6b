/*
 * Exercises tooltips shown by a hovered holder and a dialog that closes on a click. Both are
 * driven by cursor messages sent to the root and by updates that carry the elapsed seconds. A
 * holder counts hover time in update, places its tooltip on cursor moves and puts it into the
 * owning screen's tooltips layer. The dialog is built from a scene kept in memory, fades in as an
 * overlay of a screens manager and closes on a button release once shown. Hooks, callbacks and
 * sound requests go to a log, so their order can be compared.
 */
#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/BaseTooltipHolderControl.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/BaseControl.h"

#include "../user_interface/support/DrawingFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kx;
using base_game::BaseScreenControl;
using base_game::BaseTooltipControl;
using base_game::BaseTooltipHolderControl;
using mathematics::Vector2f;
using user_interface::Message;

namespace {

Vector2f screen_position_of(const user_interface::BaseControl& control) {
    // Row 3 of the matrix holds the translation. It is relative to the parent, so it equals the
    // position on the screen only while the parents sit at the origin.
    return Vector2f(control.local_transform()(3, 0), control.local_transform()(3, 1));
}

void move_to(user_interface::BaseControl& root, int x, int y) {
    root.dispatch_cursor_message(Message::at(user_interface::kCursorMove, x, y), user_interface::kHit);
}

// Records the hooks of both sides.
struct ControlLog {
    std::vector<std::string> lines;
};

class LoggingTooltip : public BaseTooltipControl {
public:
    explicit LoggingTooltip(ControlLog& log) : BaseTooltipControl(nullptr, "tip"), log_(log) { set_size({100, 50}); }
    // The overrides only log and do not call the base, so the shown flag the tests read cannot
    // come from show() or hide().
    void show() override { log_.lines.push_back("show"); }
    void hide() override { log_.lines.push_back("hide"); }
    Vector2f flip_offset(bool l, bool r, bool t, bool b) override {
        log_.lines.push_back(std::string("flip ") + (l ? "l" : "") + (r ? "r" : "") + (t ? "t" : "") + (b ? "b" : ""));
        return flip_delta;
    }
    Vector2f flip_delta;

private:
    ControlLog& log_;
};

class LoggingHolder : public BaseTooltipHolderControl {
public:
    LoggingHolder(ControlLog& log, BaseScreenControl* screen) : BaseTooltipHolderControl(nullptr, "holder", screen), log_(log) {}
    void on_tooltip_shown() override { log_.lines.push_back("shown"); }
    void on_tooltip_hidden() override { log_.lines.push_back("hidden"); }
    void on_tooltip_set(const std::shared_ptr<BaseTooltipControl>&) override { log_.lines.push_back("set"); }

private:
    ControlLog& log_;
};

struct Tooltips : ::testing::Test {
    // Declared first, so it is destroyed last: the holder and the tooltip keep references to it.
    ControlLog log;
    std::shared_ptr<BaseScreenControl> screen = std::make_shared<BaseScreenControl>(nullptr, "screen");
    std::shared_ptr<LoggingHolder> holder = std::make_shared<LoggingHolder>(log, screen.get());
    std::shared_ptr<LoggingTooltip> tip = std::make_shared<LoggingTooltip>(log);

    void SetUp() override {
        screen->set_size({1024, 768});
        holder->set_size({1024, 768});
        screen->add_child(holder);
        holder->set_tooltip(tip);
    }
};

TEST_F(Tooltips, TheTooltipJoinsTheTooltipsLayerOfTheOwningScreen) {
    EXPECT_EQ(tip->parent(), screen->tooltips_layer().get());
    EXPECT_EQ(holder->tooltip(), tip);
    EXPECT_EQ(log.lines, std::vector<std::string>{"set"});
}

TEST_F(Tooltips, ShownAfterTheDelayOfHoveringAndHiddenOnLeaving) {
    holder->tooltip_delay = 0.5f;
    holder->update(0.2f); // not hovered yet
    move_to(*screen, 10, 10);
    holder->update(0.2f);
    holder->update(0.2f);
    // Only hovered time counts: 0.2 + 0.2 = 0.4 is short of 0.5, and the third step passes it with
    // 0.6. The count then returns to 0, and the long update after it must not show the tooltip
    // again.
    EXPECT_FALSE(tip->shown);
    holder->update(0.2f);
    EXPECT_TRUE(tip->shown);
    EXPECT_EQ(holder->hover_time(), 0.0f);
    holder->update(5.0f);

    holder->set_size({10, 10});
    move_to(*screen, 500, 500);
    EXPECT_FALSE(tip->shown);
    const std::vector<std::string> expected = {"set", "show", "shown", "hide", "hidden"};
    EXPECT_EQ(log.lines, expected);
}

TEST_F(Tooltips, LeavingBeforeTheDelayRestartsTheCount) {
    holder->tooltip_delay = 0.5f;
    holder->set_size({10, 10});
    move_to(*screen, 5, 5);
    holder->update(0.4f);
    move_to(*screen, 500, 500);
    EXPECT_EQ(holder->hover_time(), 0.0f);
    move_to(*screen, 5, 5);
    holder->update(0.4f);
    EXPECT_FALSE(tip->shown);
    // Without the restart 0.4 + 0.4 would already have shown it; now 0.4 + 0.1 reaches the delay,
    // and reaching it is enough.
    holder->update(0.1f);
    EXPECT_TRUE(tip->shown);
}

TEST_F(Tooltips, ZeroDelayShowsInTheFirstHoveredUpdate) {
    move_to(*screen, 5, 5);
    holder->update(0.0f);
    EXPECT_TRUE(tip->shown);
}

TEST_F(Tooltips, PlacedBesideTheCursorAndKeptInsideOrAboveIt) {
    struct Case {
        int x, y;
        Vector2f offset;
        Vector2f expected;
    };
    // The tooltip is 100 by 50 on a 1024 by 768 screen, and one unit is kept free. At x = 950 it
    // would end at 1050, so x becomes 1024 - 100 - 1 = 923. At y = 740 it would end at 790, so y
    // becomes 740 - 50 - 1 = 689. In the fourth case 700 + 50 would fit; the offset of 40 is what
    // makes it overflow.
    const Case cases[] = {
        {300, 200, {10, 20}, {310, 220}},
        {950, 100, {0, 0}, {923, 100}},   // right edge: pushed back inside
        {300, 740, {0, 0}, {300, 689}},   // bottom edge: above the cursor point, c.y - 51
        {300, 700, {0, 40}, {300, 649}},  // the offset is ignored there
        // Left and top: clamped to 0; the move that leaves still places it (hovered until after the message).
        {-20, -30, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        tip->offset = c.offset;
        // No update runs here: the tooltip is placed by each move, even before it is shown.
        move_to(*screen, c.x, c.y);
        EXPECT_EQ(screen_position_of(*tip), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(Tooltips, CursorPointIsCarriedIntoTheLayer) {
    holder->set_size({200, 100});
    holder->set_position({100, 50});
    screen->tooltips_layer()->set_position({0, 10});
    move_to(*screen, 110, 60); // (10, 10) in the holder
    // The root point (110, 60) minus the layer's position (0, 10) gives (110, 50).
    EXPECT_EQ(screen_position_of(*tip), Vector2f(110, 50));
}

TEST_F(Tooltips, WithFlipTheDerivedOffsetDecides) {
    tip->flip = true;
    move_to(*screen, 950, 740);
    // The base offset is (0, 0): the tooltip stays at p even outside.
    EXPECT_EQ(screen_position_of(*tip), Vector2f(950, 740));
    // 950 + 100 and 740 + 50 both overflow, hence the flags r and b. The returned offset is added
    // to the cursor point, 951 - 110 = 841 and 740 - 60 = 680, with no pushing back inside.
    tip->flip_delta = Vector2f(-110, -60);
    move_to(*screen, 951, 740);
    EXPECT_EQ(screen_position_of(*tip), Vector2f(841, 680));
    EXPECT_EQ(log.lines.back(), "flip rb");
    BaseTooltipControl plain(nullptr, "plain");
    EXPECT_EQ(plain.flip_offset(true, true, true, true), Vector2f(0, 0));
}

TEST(TooltipHolder, WithoutATooltipItIsAPlainButton) {
    auto screen = std::make_shared<BaseScreenControl>(nullptr, "screen");
    screen->set_size({100, 100});
    auto holder = std::make_shared<BaseTooltipHolderControl>(nullptr, "holder", screen.get());
    holder->set_size({50, 50});
    screen->add_child(holder);
    int clicks = 0, leaves = 0;
    holder->click_callback = [&] { ++clicks; };
    holder->cursor_leave_callback = [&] { ++leaves; };
    screen->dispatch_cursor_message(Message::at(user_interface::kLeftButtonDown, 5, 5), user_interface::kHit);
    screen->dispatch_cursor_message(Message::at(user_interface::kLeftButtonUp, 5, 5), user_interface::kHit);
    holder->update(1.0f);
    // No move came before the press, so the button messages alone must have made the holder
    // hovered for this to count as leaving.
    move_to(*screen, 80, 80);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(leaves, 1);
}

} // namespace

namespace {

// Records the effects asked for and has none to play.
class EffectRequests : public resource_manager::BaseResourceContext {
public:
    EffectRequests(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams, std::vector<std::string>& log)
        : BaseResourceContext(std::move(streams)), log_(log) {}
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override {
        log_.push_back("sound " + id.name);
        return nullptr;
    }

private:
    std::vector<std::string>& log_;
};

class ClickDialog : public kx_test::DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        scenes = std::make_shared<base_game::UISceneDescriptionResourceContext>(streams);
        resources->set_context(resource_manager::UiScene, scenes);
        resources->set_context(resource_manager::Sound2D, std::make_shared<EffectRequests>(streams, log));
        base_game::UISceneDescription scene;
        base_game::UISceneItem ribbon;
        ribbon.name = "ribbon";
        // Left, top, right and bottom: the tests expect a size of 50 by 20 from it.
        ribbon.placement = {10, 20, 60, 40};
        scene.add_item(ribbon);
        std::ostringstream bytes;
        scene.save(bytes);
        // The scene goes through save and into the in-memory files, so the dialog can find it by
        // name and load it.
        streams->files["gift.scene"] = bytes.str();

        first = std::make_shared<BaseScreenControl>(ui.get(), "first");
        second = std::make_shared<BaseScreenControl>(ui.get(), "second");
        manager = std::make_shared<base_game::BaseScreensManager>(ui.get(), nullptr);
        manager->set_size({800, 600});
        manager->push_screen(first);
        // Two entries are needed, because the manager pops no overlay while its stack holds a
        // single one.
        manager->push_screen(second);
        manager->update(1.0f);
    }
    void TearDown() override {
        // The screens go before the UI context they point at.
        manager.reset();
        first.reset();
        second.reset();
        DrawingFixture::TearDown();
    }
    std::shared_ptr<base_game::ClickDialogScreen> open_dialog(bool with_callback = true) {
        auto dialog = std::make_shared<base_game::ClickDialogScreen>(ui.get(), "gift.scene", Vector2f(300, 200),
                                                                     Vector2f(7, 9));
        if (with_callback) {
            // A plain pointer, because the dialog owns the callback and a shared one would keep
            // the dialog alive for good.
            base_game::ClickDialogScreen* raw = dialog.get();
            dialog->close_callback = [this, raw] {
                log.push_back(std::string("close, shown ") + (raw->is_shown() ? "yes" : "no") + ", overlays " +
                              std::to_string(manager->stack().back().overlays.size()));
            };
        }
        manager->push_overlay(dialog);
        return dialog;
    }
    void release_at(int x, int y) {
        manager->dispatch_cursor_message(Message::at(user_interface::kLeftButtonUp, x, y), user_interface::kHit);
    }

    std::vector<std::string> log;
    std::shared_ptr<base_game::UISceneDescriptionResourceContext> scenes;
    std::shared_ptr<BaseScreenControl> first, second;
    std::shared_ptr<base_game::BaseScreensManager> manager;
};

TEST_F(ClickDialog, BuildsTheBackdropAndTheShiftedScene) {
    auto dialog = open_dialog();
    EXPECT_EQ(dialog->name(), "gift.scene");
    EXPECT_EQ(dialog->size(), Vector2f(300, 200));
    ASSERT_FALSE(dialog->children().empty());
    const auto& background = dialog->children().front();
    EXPECT_EQ(background->name(), "background");
    EXPECT_EQ(background->size(), Vector2f(300, 200));
    EXPECT_TRUE(std::dynamic_pointer_cast<base_game::BackShadeRenderable>(background->renderable()));
    auto ribbon = dialog->layered_controls()->find("ribbon");
    ASSERT_TRUE(ribbon);
    EXPECT_EQ(ribbon->parent(), dialog.get());
    // The placement's corner (10, 20) is moved by the scene offset (7, 9) given to the
    // constructor.
    EXPECT_EQ(screen_position_of(*ribbon), Vector2f(17, 29));
    EXPECT_EQ(ribbon->size(), Vector2f(50, 20));
}

TEST_F(ClickDialog, AReleaseDuringTheFadeInIsIgnored) {
    auto dialog = open_dialog();
    manager->update(0.25f);
    release_at(50, 50);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->stack().back().overlays.size(), 1u);
}

TEST_F(ClickDialog, TheFirstReleaseAnywherePlaysTheSoundAndClosesOnce) {
    auto dialog = open_dialog();
    manager->update(0.6f);
    ASSERT_TRUE(dialog->is_shown());
    release_at(790, 590); // outside the dialog
    release_at(50, 50);
    // The sound comes first, then the callback, which still finds the dialog shown and on the
    // stack; only after it is the overlay popped. The second release adds nothing.
    const std::vector<std::string> expected = {"sound sfx/sfx_button.wav", "close, shown yes, overlays 1"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(dialog->is_shown());
    EXPECT_TRUE(manager->stack().back().overlays.empty());
}

TEST_F(ClickDialog, WithoutACallbackItClosesAllTheSame) {
    auto dialog = open_dialog(false);
    manager->update(0.6f);
    release_at(50, 50);
    EXPECT_TRUE(manager->stack().back().overlays.empty());
    manager->update(0.6f);
    EXPECT_FALSE(dialog->parent());
}

TEST_F(ClickDialog, ItsResourceGroupIsUnloadedWhenItGoes) {
    const resource_manager::ResourceId scene_id("gift.scene", resource_manager::UiScene, 0);
    {
        auto dialog = open_dialog();
        EXPECT_TRUE(scenes->contains(scene_id));
        bool recorded = false;
        for (const auto& group : resources->closed_groups())
            for (const auto& id : group.ids) recorded |= group.name == "gift.scene" && id == scene_id;
        EXPECT_TRUE(recorded);
        manager->update(0.6f);
        release_at(50, 50);
        manager->update(0.6f);
        // Closing alone does not unload the scene, since the local pointer still keeps the dialog
        // alive. Its destruction at the end of the block does.
        EXPECT_TRUE(scenes->contains(scene_id));
    }
    EXPECT_FALSE(scenes->contains(scene_id));
}

} // namespace
