/*
 * Tests the result dialogs of two minigames, the points tooltip and the holder that shows it,
 * using small made-up scenes. For the dialogs, a score and a row go in, the shown layers are
 * compared, and a button click comes back through a callback into answers. Time must run past the
 * fade in before clicking and again after it, so that the dialog leaves the stack. The holder
 * tests build their own screen and update the holders directly.
 */
#include "../menus/support/MenuFixture.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/LinesResultDialog.h"
#include "cells_game/minigames/RemoveEmResultDialog.h"
#include "cells_game/minigames/RemoveEmTooltips.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

class RemoveEmDialogs : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        put_scene("result_ilines_removem", {{"scores", 400, 300, 200, 60}, {"msg", 300, 400, 400, 40, true},
                                            {"msg_0", 300, 400, 400, 40, true}, {"msg_1", 300, 400, 400, 40, true},
                                            {"msg_2", 300, 400, 400, 40, true}, {"play -n", 350, 500, 100, 40}, {"facebook -n", 450, 560, 100, 40},
                                            {"facebook -p", 450, 560, 100, 40},
                                            {"quit -n", 550, 500, 100, 40}});
        put_scene("removeem_tooltip", {{"back", 0, 0, 80, 40}, {"points", 5, 5, 70, 30}}, 80, 40);
        // The tooltip fades from 0 to 1 in 0.2 seconds, so the tests that step 0.4 seconds are
        // well past its end.
        put_animation("tooltip_control", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.2f, 1.0f}}));
    }

    // Opens the dialog and runs 0.6 seconds, so the caller gets it with the fade in over and ready
    // to take clicks.
    std::shared_ptr<RemoveEmResultDialog> result(int32_t score, int32_t row) {
        auto dialog = std::make_shared<RemoveEmResultDialog>([this](bool play) { answers.push_back(play); },
                                                             game.get(), score, row);
        screens->push_overlay(dialog);
        run(0.6f);
        return dialog;
    }

    // Gets one entry per callback, in order: true for play, false for quit. An answer given twice
    // would show as an extra entry.
    std::vector<bool> answers;
};

TEST_F(RemoveEmDialogs, TheMessageFollowsTheScoreAndTheRow) {
    struct Case {
        int32_t score, row;
        std::vector<std::string> shown;
    };
    // With a score of 300 the row decides: row 0 gives msg_0 and row 4 gives msg_1, while 1200 at
    // row 15 gives msg_2. A score of 500 at row 12 shows no message, and neither does a score of
    // 0, even at row 0.
    for (const Case& c : {Case{1200, 15, {"msg", "msg_2"}}, Case{300, 0, {"msg", "msg_0"}},
                          Case{300, 4, {"msg", "msg_1"}}, Case{500, 12, {}}, Case{0, 0, {}}}) {
        auto dialog = result(c.score, c.row);
        std::vector<std::string> shown;
        for (const std::string& name : test_support::shown_layers(*dialog->layers())) {
            // Position 0 as the only place to search makes this a test for names that begin with
            // "msg".
            if (name.rfind("msg", 0) == 0) shown.push_back(name);
        }
        EXPECT_EQ(shown, c.shown) << c.score << " at " << c.row;
        auto text = std::static_pointer_cast<NumericTextControl>(dialog->layers()->find("scores")->children().front());
        EXPECT_EQ(text->shown_value(), c.score);
        // Each case closes its dialog and lets it fade, so the next one opens without the last
        // still above the screens.
        dialog->answer(false);
        run(1.0f);
    }
}

TEST_F(RemoveEmDialogs, TheButtonsAnswerOnceAndClose) {
    auto dialog = result(10, 3);
    test_support::click(*dialog->layers(), "play");
    // The dialog is already answered, so this click must add nothing; answers holds the single
    // true from play.
    test_support::click(*dialog->layers(), "quit");
    run(1.0f);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(screens->stack().size(), 2u);
}

TEST_F(RemoveEmDialogs, LinesShowsTheSameMessagesAndDropsTheSharePanelFarDown) {
    struct Case {
        int32_t score, row, position;
        const char* message;
        bool share;
    };
    // The share panel depends on the position alone: it shows at 0 and 4 and is gone at 12 and 15.
    // The last case has it without any message, so the two are decided separately.
    for (const Case& c : {Case{250, 0, 0, "msg_0", true}, Case{250, 4, 4, "msg_1", true},
                          Case{1200, 15, 15, "msg_2", false}, Case{300, 12, 12, nullptr, false},
                          Case{0, 0, 0, nullptr, true}}) {
        auto dialog = std::make_shared<LinesResultDialog>([this](bool play) { answers.push_back(play); }, game.get(),
                                                          c.score, c.row, c.position);
        screens->push_overlay(dialog);
        run(0.6f);
        const auto shown = test_support::shown_layers(*dialog->layers());
        auto has = [&](const std::string& name) { return std::find(shown.begin(), shown.end(), name) != shown.end(); };
        EXPECT_EQ(has("msg"), c.message != nullptr) << c.score;
        if (c.message) {
            EXPECT_TRUE(has(c.message)) << c.score;
        }
        EXPECT_EQ(has("facebook -p"), c.share) << c.score;
        test_support::click(*dialog->layers(), "quit");
        // Quit came first, so play must be ignored; that is why the check after the loop expects
        // five entries, all false.
        test_support::click(*dialog->layers(), "play");
        run(1.0f);
    }
    EXPECT_EQ(answers, std::vector<bool>(5, false)) << "each answers once";
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(RemoveEmDialogs, ThePointsTooltipShowsItsNumberOnlyWithItsLayer) {
    RemoveEmPointsTooltipControl tooltip(&ui);
    EXPECT_EQ(tooltip.size(), Vector2f(80.0f, 40.0f));
    ASSERT_NE(tooltip.text(), nullptr);
    EXPECT_EQ(tooltip.text()->text(), L"0");
    tooltip.set_points(90);
    EXPECT_EQ(tooltip.text()->text(), L"90");
    put_scene("removeem_tooltip", {{"back", 0, 0, 80, 40}}, 80, 40);
    // The scene was already loaded for the first tooltip. Unless it is unloaded, the second could
    // be built from the old layers and still find "points".
    manager->unload(resource_manager::ResourceId("removeem_tooltip", resource_manager::UiScene, 0));
    RemoveEmPointsTooltipControl bare(&ui);
    EXPECT_EQ(bare.text(), nullptr);
    // With no text to write to, setting the points must do nothing and not crash.
    bare.set_points(5);
}

TEST_F(RemoveEmDialogs, TransformAddsTheTranslationRow) {
    mathematics::Matrix4x4f m;
    // Row 3 holds the translation and the rest is the identity, so with w 1 the point becomes 3 +
    // 7 = 10 and 4 - 2 = 2, while z and w stay as they were.
    m(3, 0) = 7.0f;
    m(3, 1) = -2.0f;
    const mathematics::Vector4f out = m.transform(mathematics::Vector4f(3.0f, 4.0f, 0.0f, 1.0f));
    EXPECT_EQ(out.x, 10.0f);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(out.w, 1.0f);
}

class RemoveEmHolders : public RemoveEmDialogs {
protected:
    void SetUp() override {
        RemoveEmDialogs::SetUp();
        screen = std::make_shared<base_game::BaseScreenControl>(&ui, "removeem");
        screen->set_size(Vector2f(1024.0f, 768.0f));
        screen->tooltips_layer()->set_size(Vector2f(1024.0f, 768.0f));
        // Both holders cover the whole screen and differ only in the place they watch, so the
        // hovered place alone decides whose tooltip shows.
        for (int g = 0; g < 2; ++g) {
            auto holder = std::make_shared<RemoveEmTooltipHolderControl>(&ui, "tooltip_holder", screen.get());
            holder->set_size(Vector2f(1024.0f, 768.0f));
            holder->set_tooltip(std::make_shared<RemoveEmPointsTooltipControl>(&ui));
            auto place = std::make_shared<user_interface::BaseControl>("place", &ui);
            holder->watched_places.push_back(place);
            holders.push_back(holder);
            places.push_back(place);
        }
    }
    // What the cursor's walk does to a control it enters or leaves.
    static void hover(user_interface::BaseControl& control, bool on) {
        user_interface::Message move = user_interface::Message::of_kind(user_interface::kCursorMove);
        if (on) {
            control.dispatch_cursor_message(move, 0);
        } else {
            control.clear_hover();
        }
    }
    // Updates the holders by hand in steps of 0.05 seconds, without the screen manager; step(0.1f)
    // gives each holder two updates.
    void step(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            for (auto& holder : holders) holder->update(0.05f);
        }
    }

    // Holders are given a plain pointer to this screen. Being declared before them, it is
    // destroyed after them.
    std::shared_ptr<base_game::BaseScreenControl> screen;
    std::vector<std::shared_ptr<RemoveEmTooltipHolderControl>> holders;
    std::vector<std::shared_ptr<user_interface::BaseControl>> places;
};

TEST_F(RemoveEmHolders, APlaceOfTheGroupShowsItsTooltipAndLeavingFadesIt) {
    auto& holder = *holders[0];
    const auto& tip = holder.tooltip_control();
    EXPECT_FALSE(tip->is_visible());
    // Hovering the holder is not enough: a watched place must be hovered as well, and the tooltip
    // appears at the next update.
    hover(holder, true);
    step(0.05f);
    EXPECT_FALSE(tip->shown) << "no place hovered";
    hover(*places[0], true);
    step(0.05f);
    EXPECT_TRUE(tip->shown);
    EXPECT_TRUE(tip->is_visible());
    places[0]->clear_hover();
    holder.clear_hover();
    // shown drops at once when the cursor leaves, while visibility lasts until the fade has run
    // out.
    EXPECT_FALSE(tip->shown);
    EXPECT_TRUE(tip->is_visible()) << "still fading";
    step(0.4f);
    EXPECT_FALSE(tip->is_visible());
}

TEST_F(RemoveEmHolders, MovingToAnotherGroupSwapsTheTooltips) {
    for (auto& holder : holders) hover(*holder, true);
    hover(*places[0], true);
    step(0.1f);
    EXPECT_TRUE(holders[0]->tooltip_control()->shown);
    // Both holders stay hovered throughout; only the hovered place changes, and one update is
    // enough to swap the two.
    hover(*places[0], false);
    hover(*places[1], true);
    step(0.05f);
    EXPECT_FALSE(holders[0]->tooltip_control()->shown);
    EXPECT_TRUE(holders[1]->tooltip_control()->shown);
}

TEST_F(RemoveEmHolders, TheTooltipFollowsTheCursorInsideItsParent) {
    auto& holder = *holders[0];
    holder.show_tooltip();
    auto at = [&](int32_t x, int32_t y) {
        user_interface::Message move = user_interface::Message::of_kind(user_interface::kCursorMove);
        move.x = x;
        move.y = y;
        holder.on_cursor_message(move, 0);
        return control_position(*holder.tooltip_control());
    };
    // The tooltip sits 32 right of and below the cursor. At x 1000 its right side would reach 1000
    // + 32 + 80 = 1112, past 1024, so it is held at 943. At y 750 its bottom would reach 822, past
    // 768, so it moves above the cursor to 709.
    EXPECT_EQ(at(100, 100), Vector2f(132.0f, 132.0f));
    EXPECT_EQ(at(1000, 100), Vector2f(1024.0f - 80.0f - 1.0f, 132.0f)) << "sticks to the right edge";
    EXPECT_EQ(at(100, 750), Vector2f(132.0f, 750.0f - 40.0f - 1.0f)) << "flips above the cursor";
}

} // namespace
} // namespace cells_game
} // namespace kx
