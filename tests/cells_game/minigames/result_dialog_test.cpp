/*
 * Opens MinigameResultDialog over scenes with hand-chosen boxes and checks which amounts and plate
 * it shows, where they stand, and how it closes. A test puts a scene first, then open() builds the
 * dialog and pushes it as an overlay, and the checks read the dialog's own scene. Positions come
 * from the translation row of a layer's local transform, (3, 0) for x and (3, 1) for y. Most
 * expected numbers follow from one rule: a shorter plate keeps the centre of the long one, and the
 * rows move with it.
 */
#include "../menus/support/MenuFixture.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "kx/base_game/AnimatedControl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

class ResultDialog : public test_support::MenuFixture {
protected:
    // The caption txt_4 is put in either case and only data_0 depends on the flag, so that a
    // caption without its number panel can be tested. There is one plate here, from 150 to 600,
    // with gold 150 pixels below its top.
    void put_result_scene(bool with_third) {
        std::vector<test_support::Layer> layers = {{"panel", 200, 150, 600, 450},
                                                   {"gold", 420, 300, 150, 50, true},
                                                   {"silver", 420, 380, 150, 50, true}};
        if (with_third) {
            layers.push_back({"data_0", 420, 460, 150, 40, true});
        }
        layers.push_back({"txt_4", 250, 460, 150, 40});
        put_scene("result_level_minigame", layers);
        put_scene("chapters_signs", {{"sign"}});
    }
    // The shipped plate's three heights, with its coins beside their amounts.
    void put_plates_scene() {
        // The long plate runs from 221 to 547 with its centre at 384. The rows end at 357, 421 and
        // 477, which leaves 70 pixels under the last. The shorter heights keep that gap: 326 - 56
        // = 270 fits rows ending at 421, and 270 - 64 = 206 fits gold alone.
        put_scene("result_level_minigame", {{"panel", 262, 221, 500, 326},
                                            {"panel_short", 262, 221, 500, 270, true},
                                            {"panel_shortest", 262, 221, 500, 206, true},
                                            {"gold_icon", 656, 301, 56, 56},
                                            {"gold", 500, 301, 150, 56, true},
                                            {"silver_icon", 656, 365, 56, 56},
                                            {"silver", 500, 365, 150, 56, true},
                                            {"txt_4", 302, 437, 188, 40},
                                            {"data_0", 588, 437, 120, 40, true}});
        put_scene("chapters_signs", {{"sign"}});
    }

    // The dialog is built before it is pushed, and the caller keeps a shared pointer, so its scene
    // can still be read after the overlay is popped.
    std::shared_ptr<MinigameResultDialog> open(int32_t gold, int32_t silver, int32_t third,
                                               std::function<void()> on_close) {
        auto dialog = std::make_shared<MinigameResultDialog>(std::move(on_close), game.get(), gold, silver, third,
                                                             "memories_1");
        screens->push_overlay(dialog);
        return dialog;
    }

    // Finds the number the dialog put into a panel as its first child. It returns null when the
    // layer is missing, has no children or holds another type, so callers assert on it first. The
    // pointer is not owning: it is good only while the scene keeps that child.
    static const NumericTextControl* number(const base_game::LayeredControls& scene, const std::string& panel) {
        const auto layer = scene.find(panel);
        if (!layer || layer->children().empty()) return nullptr;
        return dynamic_cast<const NumericTextControl*>(layer->children().front().get());
    }
};

TEST_F(ResultDialog, ShowsGoldAndSilverAndHidesTheThirdWhenItIsZero) {
    put_result_scene(true);
    auto dialog = open(120, 30, 0, nullptr);
    const auto& scene = *dialog->scene();
    EXPECT_EQ(dialog->name(), "MinigameResultDialog");
    EXPECT_EQ(dialog->dialog_name(), "memories_1");
    EXPECT_EQ(dialog->size(), mathematics::Vector2f(1024, 768));
    EXPECT_EQ(dialog->children().front()->name(), "background");
    for (const auto& [panel, value] : {std::pair<const char*, int>{"gold", 120}, {"silver", 30}}) {
        const NumericTextControl* text = number(scene, panel);
        ASSERT_NE(text, nullptr) << panel;
        EXPECT_TRUE(scene.find(panel)->is_visible()) << panel;
        // The panel gives its place and size but draws no picture of its own; only the number
        // inside it shows.
        EXPECT_EQ(scene.find(panel)->renderable(), nullptr) << panel;
        EXPECT_EQ(text->name(), "text");
        EXPECT_EQ(text->text(), std::to_wstring(value));
        EXPECT_EQ(text->alignment_flags, 20);
        EXPECT_EQ(text->size(), mathematics::Vector2f(150, 50));
    }
    // A third of 0 takes its caption away together with its panel.
    EXPECT_FALSE(scene.find("data_0")->is_visible());
    EXPECT_FALSE(scene.find("txt_4")->is_visible());
    // With the layers disabled, a click is left to the background child, the control that a later
    // test clicks to close the dialog.
    for (const auto& layer : scene.controls()) EXPECT_FALSE(layer->is_enabled()) << layer->name();
}

TEST_F(ResultDialog, ThirdNumberEndsWhereTheAmountsEndAndLeavesItsCaption) {
    put_result_scene(true);
    auto dialog = open(5, 0, 7, nullptr);
    const NumericTextControl* text = number(*dialog->scene(), "data_0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), L"7");
    // The same flags as gold and silver have, so the three numbers line up on the same side of
    // their boxes.
    EXPECT_EQ(text->alignment_flags, 20);
    EXPECT_TRUE(dialog->scene()->find("data_0")->is_visible());
    EXPECT_TRUE(dialog->scene()->find("txt_4")->is_visible());
}

TEST_F(ResultDialog, WithoutThirdPanelTheCaptionIsLeftAlone) {
    put_result_scene(false);
    auto dialog = open(5, 0, 0, nullptr);
    // The third is 0 here too, yet the caption stays: it is hidden along with a data_0 panel, and
    // this scene has none.
    EXPECT_TRUE(dialog->scene()->find("txt_4")->is_visible());
}

// Without a third number the long plate would keep an empty band where the
// third row stood: the short plate stands in, centred where the long one
// was, and the rows keep their place on it.
TEST_F(ResultDialog, WithoutTheThirdNumberTheShortPlateStandsCentredWhereTheLongStood) {
    put_scene("result_level_minigame", {{"panel", 200, 150, 600, 450},
                                        {"panel_short", 200, 150, 600, 370, true},
                                        {"gold", 420, 300, 150, 50, true},
                                        {"silver", 420, 380, 150, 50, true},
                                        {"data_0", 420, 460, 150, 40, true},
                                        {"txt_4", 250, 460, 150, 40}});
    put_scene("chapters_signs", {{"sign"}});
    // Reads y from the transform, so it sees where the dialog moved a layer, not where the scene
    // first put it.
    const auto top = [](const base_game::LayeredControls& scene, const char* name) {
        return scene.find(name)->local_transform()(3, 1);
    };
    for (const int32_t third : {0, 7}) {
        SCOPED_TRACE(third);
        auto dialog = open(5, 3, third, nullptr);
        const auto& scene = *dialog->scene();
        const bool short_plate = third == 0;
        EXPECT_EQ(scene.find("panel")->is_visible(), !short_plate);
        EXPECT_EQ(scene.find("panel_short")->is_visible(), short_plate);
        const char* plate = short_plate ? "panel_short" : "panel";
        // The centre is 150 + 225 = 375 for both plates. The short one is 370 high, so its top
        // moves from 150 to 190.
        EXPECT_FLOAT_EQ(top(scene, plate) + scene.find(plate)->size().y / 2.0f, 150.0f + 450.0f / 2.0f);
        // Gold keeps its distance to the plate's top: at 300 on the long plate and at 340 on the
        // short one.
        EXPECT_FLOAT_EQ(top(scene, "gold") - top(scene, plate), 150.0f);
        EXPECT_FLOAT_EQ(top(scene, "silver") - top(scene, plate), 230.0f);
    }
}

// A reward of nothing has no row: a silver of 0 takes the silver row away
// (a third of 0 its row), the plate closes up over the rows left, centred
// where the long one stood, with the rows in order, none over another, and
// the last as far above the plate's foot as on the long plate.
TEST_F(ResultDialog, ARowOfNothingIsLeftOutAndThePlateClosesUpOverTheRest) {
    put_plates_scene();
    // Gold is always there, so the plate depends on how many of the other two amounts are not 0:
    // both, one or neither. The two cases with one left use the same plate but different rows.
    const struct {
        int32_t silver, third;
        const char* plate;
        std::vector<const char*> rows;
    } cases[] = {{10, 7, "panel", {"gold", "silver", "data_0"}},
                 {10, 0, "panel_short", {"gold", "silver"}},
                 {0, 7, "panel_short", {"gold", "data_0"}},
                 {0, 0, "panel_shortest", {"gold"}}};
    const auto top = [](const base_game::LayeredControls& scene, const std::string& name) {
        return scene.find(name)->local_transform()(3, 1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.silver) + " silver, third " + std::to_string(c.third));
        auto dialog = open(25, c.silver, c.third, nullptr);
        const auto& scene = *dialog->scene();
        for (const char* plate : {"panel", "panel_short", "panel_shortest"})
            EXPECT_EQ(scene.find(plate)->is_visible(), std::string(plate) == c.plate) << plate;
        const bool silver = c.silver != 0, third = c.third != 0;
        EXPECT_EQ(scene.find("silver")->is_visible(), silver);
        EXPECT_EQ(scene.find("silver_icon")->is_visible(), silver);
        EXPECT_EQ(scene.find("data_0")->is_visible(), third);
        EXPECT_EQ(scene.find("txt_4")->is_visible(), third);
        const float plate_top = top(scene, c.plate), plate_bottom = plate_top + scene.find(c.plate)->size().y;
        // The centre is 384 in each case: tops of 221, 249 and 281 for heights of 326, 270 and
        // 206.
        EXPECT_FLOAT_EQ((plate_top + plate_bottom) / 2.0f, 221.0f + 326.0f / 2.0f);
        // Carries the bottom of the row before, starting from the plate's top, so each row must
        // begin at or below it. After the loop it holds the last row's bottom, which the check of
        // the foot uses.
        float above = plate_top;
        for (const char* row : c.rows) {
            EXPECT_GE(top(scene, row), above) << row;
            above = top(scene, row) + scene.find(row)->size().y;
        }
        // 547 is the long plate's bottom and 477 the end of its last row, so 70 pixels stay free.
        // With gold alone the plate ends at 487 and gold at 417.
        EXPECT_FLOAT_EQ(plate_bottom - above, 547.0f - 477.0f);
        // The coins and the caption are layers of their own, so they have to be moved by the same
        // amount as the number they belong to.
        EXPECT_FLOAT_EQ(top(scene, "gold_icon"), top(scene, "gold"));
        EXPECT_FLOAT_EQ(top(scene, "silver_icon"), top(scene, "silver"));
        EXPECT_FLOAT_EQ(top(scene, "txt_4"), top(scene, "data_0"));
        // Popped so that the next case opens without this dialog under it.
        screens->pop_overlay();
    }
}

// Gold and silver set side by side: the plate one row shorter centred where
// the taller one stood, both amounts on the gold row, each left of its coin,
// the silver to the right, a third row under them; without silver nothing moves.
TEST_F(ResultDialog, GoldAndSilverStandInOneRowOnAShorterPlate) {
    put_plates_scene();
    const auto at = [](const base_game::LayeredControls& scene, const std::string& name) {
        return mathematics::Vector2f(scene.find(name)->local_transform()(3, 0), scene.find(name)->local_transform()(3, 1));
    };
    {
        auto dialog = open(25, 10, 0, nullptr);
        const auto& scene = *dialog->scene();
        EXPECT_FLOAT_EQ(dialog->plate_height(), 270.0f);
        // Both amounts have a row when the dialog opens, on the 270 plate; merging them frees one
        // row, hence 206.
        ASSERT_TRUE(dialog->lay_amounts_in_one_row());
        EXPECT_FLOAT_EQ(dialog->plate_height(), 206.0f);
        EXPECT_TRUE(scene.find("panel_shortest")->is_visible());
        EXPECT_FALSE(scene.find("panel_short")->is_visible());
        // 103 is half of 206, so the plate's centre is again at 384.
        EXPECT_FLOAT_EQ(at(scene, "panel_shortest").y + 103.0f, 221.0f + 326.0f / 2.0f);
        EXPECT_FLOAT_EQ(at(scene, "silver").y, at(scene, "gold").y);
        EXPECT_FLOAT_EQ(at(scene, "silver_icon").y, at(scene, "gold_icon").y);
        // The scene's own gap, 656 - (500 + 150) = 6, has to survive the move for both coins.
        EXPECT_FLOAT_EQ(at(scene, "gold_icon").x - (at(scene, "gold").x + 150.0f), 6.0f);
        EXPECT_FLOAT_EQ(at(scene, "silver_icon").x - (at(scene, "silver").x + 150.0f), 6.0f);
        // The silver's box is 150 wide and may reach back over the gold coin; only its last 60
        // pixels, counted from the right end, must be clear of it.
        EXPECT_GT(at(scene, "silver").x + 150.0f - 60.0f, at(scene, "gold_icon").x + 56.0f) << "the silver runs into the gold coin";
        EXPECT_LE(at(scene, "silver_icon").x + 56.0f, 262.0f + 500.0f - 40.0f) << "the silver coin at the plate's edge";
        // A second call finds nothing left to merge and reports false, so the return value tells
        // whether anything was moved.
        EXPECT_FALSE(dialog->lay_amounts_in_one_row()) << "already in one row";
        screens->pop_overlay();
    }
    {
        // The memory game's streak stays, under the one row, on the plate one row shorter.
        auto dialog = open(25, 10, 7, nullptr);
        const auto& scene = *dialog->scene();
        ASSERT_TRUE(dialog->lay_amounts_in_one_row()) << "gold and silver left in two rows";
        EXPECT_FLOAT_EQ(dialog->plate_height(), 270.0f);
        EXPECT_TRUE(scene.find("panel_short")->is_visible());
        EXPECT_FALSE(scene.find("panel")->is_visible());
        // 135 is half of the 270 plate, which puts its top at 249.
        EXPECT_FLOAT_EQ(at(scene, "panel_short").y + 135.0f, 221.0f + 326.0f / 2.0f);
        EXPECT_FLOAT_EQ(at(scene, "silver").y, at(scene, "gold").y);
        EXPECT_GE(at(scene, "data_0").y, at(scene, "gold").y + 56.0f) << "the streak runs into the amounts";
        EXPECT_FLOAT_EQ(at(scene, "txt_4").y, at(scene, "data_0").y);
        // The third row moves up with the shorter plate: its foot is at 519, less 70 and the row's
        // height of 40, so data_0 stands at 409.
        EXPECT_FLOAT_EQ(at(scene, "panel_short").y + 270.0f - (at(scene, "data_0").y + 40.0f), 547.0f - 477.0f);
        screens->pop_overlay();
    }
    // Without silver there is no second amount to bring up, so the call must return false and keep
    // the height it found, 270 with a third number and 206 without.
    for (const auto& [silver, third] : {std::pair<int32_t, int32_t>{0, 7}, {0, 0}}) {
        auto dialog = open(25, silver, third, nullptr);
        const float height = dialog->plate_height();
        EXPECT_FALSE(dialog->lay_amounts_in_one_row()) << silver << " silver, third " << third;
        EXPECT_FLOAT_EQ(dialog->plate_height(), height);
        screens->pop_overlay();
    }
}

// A result kept off rows the player should see (a finished picture): under
// them when it fits, else over them, else against the edge with more room,
// the rows on the plate moving with it.
TEST_F(ResultDialog, KeptOffRowsItStandsUnderThemOverThemOrAtTheRoomierEdge) {
    put_result_scene(true);
    const struct {
        float top, bottom, plate_top;
    } cases[] = {{100, 300, 308}, {480, 700, 22}, {205, 563, 310}, {300, 700, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " to " + std::to_string(c.bottom));
        auto dialog = open(5, 3, 7, nullptr);
        const auto& scene = *dialog->scene();
        dialog->keep_clear_of_rows(c.top, c.bottom);
        const float plate_top = scene.find("panel")->local_transform()(3, 1);
        EXPECT_FLOAT_EQ(plate_top, c.plate_top);
        // Gold keeps its 150 pixels below the plate's top, so the rows were shifted by the same
        // distance as the plate.
        EXPECT_FLOAT_EQ(scene.find("gold")->local_transform()(3, 1) - plate_top, 150.0f);
        screens->pop_overlay();
    }
}

TEST_F(ResultDialog, ClickRunsTheCloseActionOnceAndPopsOnlyTheDialog) {
    put_result_scene(true);
    int closes = 0;
    auto dialog = open(1, 2, 0, [&closes] { ++closes; });
    run(0.6f);
    auto background = std::dynamic_pointer_cast<base_game::AnimatedControl>(dialog->children().front());
    ASSERT_NE(background, nullptr);
    background->click();
    // The second click arrives before any time has passed, while the dialog is still closing; it
    // must not run the action or pop a second time.
    background->click();
    run(0.6f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(top_overlay(), nullptr);
    // The screen under the overlay is still on the stack, so just one entry was removed.
    EXPECT_EQ(screens->stack().back().screen->name(), "base");
}

TEST_F(ResultDialog, EmptyCloseActionStillCloses) {
    put_result_scene(true);
    auto dialog = open(1, 2, 0, nullptr);
    run(0.6f);
    // Calling an empty std::function throws, so the dialog has to check for one and still close.
    dialog->on_close_click();
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
