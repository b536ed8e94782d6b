#include "../menus/support/MenuFixture.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "kx/base_game/AnimatedControl.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

class ResultDialog : public test_support::MenuFixture {
protected:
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

    std::shared_ptr<MinigameResultDialog> open(int32_t gold, int32_t silver, int32_t third,
                                               std::function<void()> on_close) {
        auto dialog = std::make_shared<MinigameResultDialog>(std::move(on_close), game.get(), gold, silver, third,
                                                             "memories_1");
        screens->push_overlay(dialog);
        return dialog;
    }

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
        EXPECT_EQ(scene.find(panel)->renderable(), nullptr) << panel;
        EXPECT_EQ(text->name(), "text");
        EXPECT_EQ(text->text(), std::to_wstring(value));
        EXPECT_EQ(text->alignment_flags, 20);
        EXPECT_EQ(text->size(), mathematics::Vector2f(150, 50));
    }
    EXPECT_FALSE(scene.find("data_0")->is_visible());
    EXPECT_FALSE(scene.find("txt_4")->is_visible());
    for (const auto& layer : scene.controls()) EXPECT_FALSE(layer->is_enabled()) << layer->name();
}

TEST_F(ResultDialog, ThirdNumberEndsWhereTheAmountsEndAndLeavesItsCaption) {
    put_result_scene(true);
    auto dialog = open(5, 0, 7, nullptr);
    const NumericTextControl* text = number(*dialog->scene(), "data_0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), L"7");
    EXPECT_EQ(text->alignment_flags, 20);
    EXPECT_TRUE(dialog->scene()->find("data_0")->is_visible());
    EXPECT_TRUE(dialog->scene()->find("txt_4")->is_visible());
}

TEST_F(ResultDialog, WithoutThirdPanelTheCaptionIsLeftAlone) {
    put_result_scene(false);
    auto dialog = open(5, 0, 0, nullptr);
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
        EXPECT_FLOAT_EQ(top(scene, plate) + scene.find(plate)->size().y / 2.0f, 150.0f + 450.0f / 2.0f);
        EXPECT_FLOAT_EQ(top(scene, "gold") - top(scene, plate), 150.0f);
        EXPECT_FLOAT_EQ(top(scene, "silver") - top(scene, plate), 230.0f);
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
    background->click();
    run(0.6f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(screens->stack().back().screen->name(), "base");
}

TEST_F(ResultDialog, EmptyCloseActionStillCloses) {
    put_result_scene(true);
    auto dialog = open(1, 2, 0, nullptr);
    run(0.6f);
    dialog->on_close_click();
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
