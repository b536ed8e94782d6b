/*
 * Gives picture game tests their scenes in memory and lets them act as a player through cursor
 * messages. Set-up builds on the menus' fixture and ends by noting the hero's money, against which
 * a test can measure what a game paid. The shipped tutorial is a separate step that a test asks
 * for. Clicks and drags go through the screens manager and not to a control directly, so
 * visibility, position and overlays count as they do in play.
 */
#pragma once

#include "../../menus/support/MenuFixture.h"
#include "minigame_test_support.h"

#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/minigames/minigame_support.h"
#include "cells_game/minigames/MinigameResultDialog.h"

namespace kx {
namespace test_support {

// The picture games' shared scenes in memory: table, score, symbols, tile
// faces, result dialog and money label.
template <class BaseScreen>
class MinigameFixtureOn : public MenuFixtureOn<BaseScreen> {
protected:
    using Menu = MenuFixtureOn<BaseScreen>;
    using Menu::game;
    using Menu::put_animation;
    using Menu::put_document;
    using Menu::put_scene;
    using Menu::run;
    using Menu::screens;
    using Menu::top_overlay;

    void SetUp() override {
        Menu::SetUp();
        put_scene("common_minigames_back", {{"back", 0, 0, 1024, 768}, {"skip -n", 900, 700, 100, 40}});
        // Both backs get the same single layer, so one loop serves them.
        for (const char* top : {"mahjong_minigame_back", "memory_minigame_back"}) put_scene(top, {{"scores", 20, 20, 200, 50}});
        // Each symbol is inset on its tile: 3 from the left and 5 from the top of a 46 by 66 face,
        // the size the bricks below share.
        put_scene("symbols", {{"s03-a", 3, 5, 36, 52}, {"s04-b", 3, 5, 36, 52}}, 46, 66);
        put_scene("bricks", {{"-0", 0, 0, 46, 66}, {"-1", 0, 0, 46, 66}, {"-2", 0, 0, 46, 66}}, 46, 66);
        put_scene("result_level_minigame", {{"gold", 400, 300, 200, 50, true}, {"silver", 400, 380, 200, 50, true},
                                            {"data_0", 400, 460, 200, 40, true}, {"txt_4", 200, 460, 150, 40}});
        put_scene("chapters_signs", {{"sign"}});
        put_scene("building_money", {{"price", 0, 0, 80, 40, true}, {"gold", 80, 0, 40, 40, true}}, 120, 40);
        // The mark default_end stands at 1.0, the same time as the last key, so the end of the
        // animation and the end of the fade coincide.
        put_animation("building_money", fade_animation_bytes("control", {{0.0f, 1.0f}, {1.0f, 0.0f}},
                                                             {{"default_end", 1.0f}}));
        // Read last, after the menus' set-up. A derived fixture that changes the hero's money in
        // its own SetUp has to take these two again, or differences are measured from the wrong
        // sum.
        gold_before = game->hero()->gold;
        silver_before = game->hero()->silver;
    }

    // Null while something else, or nothing, is the top overlay, so it also serves to check that
    // no result is shown yet.
    std::shared_ptr<cells_game::MinigameResultDialog> result() const {
        return std::dynamic_pointer_cast<cells_game::MinigameResultDialog>(top_overlay());
    }

    // The shipped scenarios and the tutorial panels with their close buttons.
    void use_shipped_tutorials() {
        // This puts the real scenario document in place, so tests that call it depend on the
        // shipped text of the tutorials.
        put_document("scenario.xml", shipped_scenarios_text());
        // The close button is three nested layers in each of the four panels. Here the 112 by 44
        // plate holds the 100 by 34 button, 6 in and 5 down, and that holds the 80 by 24 text.
        // Moving a button means moving all three.
        put_scene("tutorial_panel", {{"frame", 212, 500, 600, 230}, {"face", 226, 514, 124, 124}, {"name", 226, 644, 150, 30},
                                     {"base", 386, 514, 410, 150}, {"close -p", 684, 676, 112, 44},
                                     {"close -n", 690, 681, 100, 34}, {"close -t", 700, 686, 80, 24},
                                     {"skip -n", 372, 690, 70, 26}});
        put_scene("tutorial_panel_side", {{"frame", 784, 100, 232, 456}, {"face", 798, 114, 124, 124},
                                          {"name", 798, 244, 150, 30}, {"base", 798, 282, 204, 220},
                                          {"close -p", 896, 506, 112, 44}, {"close -n", 902, 511, 100, 34},
                                          {"close -t", 912, 516, 80, 24}, {"skip -n", 798, 516, 70, 26}});
        put_scene("tutorial_panel_narrow", {{"frame", 781, 100, 208, 520}, {"face", 795, 114, 124, 124},
                                            {"name", 801, 244, 156, 30}, {"base", 795, 306, 180, 260},
                                            {"close -p", 867, 570, 112, 44}, {"close -n", 873, 575, 100, 34},
                                            {"close -t", 883, 580, 80, 24}, {"skip -n", 793, 575, 70, 26}});
        put_scene("tutorial_panel_small", {{"frame", 560, 396, 390, 208}, {"face", 574, 410, 124, 124},
                                           {"name", 576, 540, 156, 30}, {"base", 710, 410, 226, 146},
                                           {"close -p", 832, 556, 112, 44}, {"close -n", 838, 561, 100, 34},
                                           {"close -t", 848, 566, 80, 24}, {"skip -n", 714, 572, 70, 26}});
        put_scene("faces_full", {{"mayor", 0, 0, 124, 124}}, 124, 124);
        put_animation("panel", fade_animation_bytes("control", {{0.0f, 0.0f}, {0.3f, 1.0f}}));
        put_animation("button_panel", fade_animation_bytes("control", {{0.0f, 0.0f}, {0.2f, 1.0f}}, {{"default_end", 0.2f}}));
    }

    // The tutorial's page on the screen, or null.
    static std::shared_ptr<cells_game::ScenarioDialogControl> tutorial_page(const cells_game::BaseScreenWithScenario& screen) {
        // Being listed in dialogs() is not enough: a page without a parent is not in the control
        // tree, and so counts as gone.
        const auto found = screen.dialogs().find("tutorial");
        if (found == screen.dialogs().end() || !found->second->parent()) return nullptr;
        return found->second;
    }

    // A player's click on the page's close button, its fade-out; the
    // tutorial is over then.
    void close_tutorial(const cells_game::BaseScreenWithScenario& screen) {
        const auto page = tutorial_page(screen);
        // The ASSERT lines leave only this helper, not the test that called it. They stand before
        // the dereferences that need the page and the button.
        ASSERT_NE(page, nullptr);
        const auto button = page->panel_layers()->find("close -n");
        // A hidden or disabled button would let the click below pass without effect, and the
        // failure would then show only as a page that never closed.
        ASSERT_TRUE(button && button->is_visible() && button->is_enabled());
        // The centre is taken relative to the screen, because the cursor message carries screen
        // coordinates and not the panel's own.
        click_at(cells_game::centre_in(*button, &screen));
        // Twice the 0.3 of the panel animation, which leaves the page time to go before it is
        // looked for.
        run(0.6f);
        EXPECT_EQ(tutorial_page(screen), nullptr);
        EXPECT_EQ(screen.scenario(), nullptr);
    }

    // The cursor as a player moves it, on the screens manager.
    void cursor(int32_t kind, const mathematics::Vector2f& at) {
        // Fractions are cut off, not rounded: a position of 100.75 is sent as 100.
        screens->dispatch_cursor_message(
            user_interface::Message::at(kind, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)), user_interface::kHit);
    }
    void click_at(const mathematics::Vector2f& at) {
        // The move comes before the press, so the cursor is already over its target when the
        // button goes down.
        for (int32_t kind : {user_interface::kCursorMove, user_interface::kLeftButtonDown, user_interface::kLeftButtonUp})
            cursor(kind, at);
    }
    void drag_between(const mathematics::Vector2f& from, const mathematics::Vector2f& to) {
        cursor(user_interface::kCursorMove, from);
        cursor(user_interface::kLeftButtonDown, from);
        // The way is cut into four equal moves: from 0,0 to 100,40 they go to 25,10, 50,20, 75,30
        // and 100,40. The last lands on the target itself, so the release happens where the cursor
        // already is.
        for (int i = 1; i <= 4; ++i) cursor(user_interface::kCursorMove, from + (to - from) * (static_cast<float>(i) / 4.0f));
        cursor(user_interface::kLeftButtonUp, to);
    }

    int32_t gold_before = 0;
    int32_t silver_before = 0;
};

// Picture games over the stand-in run.
class MinigameFixture : public MinigameFixtureOn<FakeGameScreen> {};

} // namespace test_support
} // namespace kx
