#include "support/CityDialogFixture.h"

#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Dictionary.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using user_interface::BaseControl;

class InfoDialogs : public test_support::CityDialogFixture {};

TEST(GiftBonus, CountAndNameAsTheGameReadsThem) {
    const struct {
        const char* entry;
        int32_t count;
        const char* name;
    } cases[] = {{"", 1, ""},
                 {" x", 1, " x"},
                 {"3 hat", 3, "hat"},
                 {"x hat", 0, "hat"},
                 {"-2 hat", -2, "hat"},
                 {"99999999999 hat", 2147483647, "hat"},
                 {"-99999999999 hat", -2147483647 - 1, "hat"},
                 {"hat", 1, "hat"},
                 {"2 big hat", 2, "big hat"}};
    for (const auto& c : cases) {
        const GiftBonus gift = parse_gift_bonus(c.entry);
        EXPECT_EQ(gift.count, c.count) << c.entry;
        EXPECT_EQ(gift.name, c.name) << c.entry;
    }
}

TEST_F(InfoDialogs, GiftShowsTheFirstBonusCentredAndClosesOnAClickAfterItsFade) {
    game->set_size(Vector2f(1280, 1024));
    auto dialog = std::make_shared<GiftBonusDialog>(game.get(), std::vector<std::string>{"3 hat", "gold"});
    EXPECT_EQ(dialog->children().front()->size(), Vector2f(1280, 1024));
    EXPECT_EQ(texts_under(*dialog), (std::vector<std::wstring>{L"+3", L"per level"}));
    const auto icon = descendant(*dialog, "hat");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->parent(), dialog.get());
    // Centred on "bonus_1" (370, 300, 40 x 40) moved by (128, 128).
    EXPECT_EQ(control_position(*icon), Vector2f(508, 433));
    screens->push_overlay(dialog);
    screens->update(0.1f);
    dialog->on_cursor_message(user_interface::Message::at(1, 5, 5), 0);
    EXPECT_EQ(top_overlay(), dialog);
    run(0.6f);
    dialog->on_cursor_message(user_interface::Message::at(1, 5, 5), 0);
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

// "+2", an icon and "per level" leave a player guessing: the gift says under
// them what the bonus does, when the dictionary tells it.
TEST_F(InfoDialogs, GiftSaysWhatItsBonusDoes) {
    base_game::DictionaryEntry meaning;
    meaning.form1 = meaning.form2 = meaning.form3 = L"Paint: gives a cell a new colour";
    base_game::global_dictionary().store("gift_hat", meaning);
    GiftBonusDialog dialog(game.get(), {"2 hat"});
    base_game::global_dictionary().clear();
    EXPECT_EQ(texts_under(dialog), (std::vector<std::wstring>{L"+2", L"per level", L"Paint: gives a cell a new colour"}));
}

TEST_F(InfoDialogs, GiftWithoutBonusesOrIconShowsTheBareScene) {
    GiftBonusDialog bare(game.get(), {});
    EXPECT_TRUE(texts_under(bare).empty());
    GiftBonusDialog unknown(game.get(), {"crown"});
    EXPECT_EQ(texts_under(unknown), (std::vector<std::wstring>{L"+1", L"per level"}));
    EXPECT_NE(events.back().find("crown"), std::string::npos);
}

TEST_F(InfoDialogs, ChooserButtonsCallBackOnceAndClose) {
    const struct {
        const char* button;
        const char* kind;
        uint32_t level;
    } cases[] = {{"hog_1", "hog", 1},       {"puzzle_0", "puzzle", 0}, {"mem_2", "memory", 2},
                 {"diff_1", "differences", 1}, {"mahjong_2", "mahjong", 2}, {"close", "", 0}};
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, uint32_t>> choices;
        auto dialog = std::make_shared<MinigamesDialog>(
            [&choices](const std::string& kind, uint32_t level) { choices.emplace_back(kind, level); }, game.get());
        open(dialog);
        const auto button = descendant(*dialog, std::string(c.button) + " -n");
        ASSERT_NE(button, nullptr) << c.button;
        std::static_pointer_cast<base_game::MaskedControl>(button)->click();
        EXPECT_EQ(choices, (std::vector<std::pair<std::string, uint32_t>>{{c.kind, c.level}})) << c.button;
        // A second click during the closing fade reaches nothing.
        screens->dispatch_cursor_message(user_interface::Message::at(6, 15, 15), 0);
        screens->dispatch_cursor_message(user_interface::Message::at(1, 15, 15), 0);
        EXPECT_EQ(choices.size(), 1u);
        run(0.6f);
        EXPECT_EQ(top_overlay(), nullptr);
    }
}

TEST_F(InfoDialogs, ChooserKeepsDesignPositionsAndAnEmptyCallbackOnlyCloses) {
    game->set_size(Vector2f(1280, 1024));
    auto dialog = std::make_shared<MinigamesDialog>(nullptr, game.get());
    EXPECT_EQ(dialog->size(), Vector2f(1280, 1024));
    EXPECT_EQ(control_position(*descendant(*dialog, "close -n")), Vector2f(10, 300));
    open(dialog);
    dialog->on_close();
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(InfoDialogs, ArtefactPagesByIndexAndPlacement) {
    game->set_size(Vector2f(1280, 1024));
    const struct {
        int32_t index;
        bool design;
        const char* page;
        Vector2f size, close;
    } cases[] = {{9, false, "page_10", {1280, 1024}, {928, 678}},
                 {0, true, "page_1", {1024, 768}, {800, 550}},
                 {10, false, nullptr, {1280, 1024}, {928, 678}},
                 {-5, true, nullptr, {1024, 768}, {800, 550}}};
    for (const auto& c : cases) {
        auto dialog = std::make_shared<ArtefactDescriptionDialog>(game.get(), c.index, c.design);
        EXPECT_EQ(dialog->name(), "ArtefactDescriptionDialog");
        EXPECT_EQ(dialog->size(), c.size);
        EXPECT_EQ(dialog->children().front()->size(), c.size);
        if (c.page) {
            EXPECT_NE(descendant(*dialog, c.page), nullptr) << c.index;
        }
        // An index without a page still shows the frame, which closes.
        EXPECT_EQ(control_position(*descendant(*dialog, "close -n")), c.close) << c.index;
        open(dialog);
        dialog->on_close();
        run(0.6f);
        EXPECT_EQ(top_overlay(), nullptr) << c.index;
    }
}

TEST_F(InfoDialogs, CreditsStayAtTheTopLeft) {
    auto dialog = std::make_shared<CreditsDialog>(&ui, Vector2f(1280, 1024));
    EXPECT_EQ(dialog->name(), "CreditsDialog");
    EXPECT_EQ(dialog->children().front()->size(), Vector2f(1280, 1024));
    EXPECT_EQ(control_position(*descendant(*dialog, "close -n")), Vector2f(900, 700));
    open(dialog);
    std::static_pointer_cast<base_game::MaskedControl>(descendant(*dialog, "close -n"))->click();
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

class CityQuestionsTest : public test_support::CityDialogFixture {
protected:
    std::unique_ptr<Building> building(const std::string& kind, int32_t level) {
        auto state = std::make_shared<BuildingState>(kind);
        state->level = level;
        return std::make_unique<Building>(&ui, city().building_description_by_name(kind).description, state);
    }
    static std::vector<std::string> shown(const YesNoCancelDialog& dialog) {
        std::vector<std::string> names;
        for (const char* name :
             {"gold_sign", "silver_sign", "people", "count_plate", "silver", "gold", "per_level", "per_levels", "now_plate"})
            if (dialog.layers()->find(name)->is_visible()) names.push_back(name);
        return names;
    }
};

TEST_F(CityQuestionsTest, UpgradePriceSignsAndBonusRhythm) {
    const std::wstring levels = L"build_level 1 \u2192 build_level 2";
    const struct {
        const char* kind;
        int level;
        std::vector<std::wstring> texts;
        std::vector<std::string> shown;
    } cases[] = {
        // The level it stands at and the one the upgrade brings, whose price and bonus these are.
        // well level 1: 0 gold, 7 silver.
        {"well", 0, {levels, L"well", L"7"}, {"silver_sign"}},
        // house level 1: 2 gold; no bonus, so no empty plate for a count nor a row for one, but the
        // three people the level brings, beside their icon.
        {"house", 0, {levels, L"+3", L"house", L"2"}, {"gold_sign", "people"}},
        // mill: 10 silver every 3 boards now, 2 at every board after, each on its plate, so the
        // player sees what the upgrade changes.
        {"mill", 0,
         {levels, L"upgrade_yield_now", L"+10", L"3", L"upgrade_yield_after", L"mill", L"0", L"+2"},
         {"silver_sign", "count_plate", "silver", "per_level", "now_plate"}},
        // farm: a gold now, nothing after; the row says so rather than stand empty.
        {"farm", 0, {levels, L"upgrade_yield_now", L"+1", L"upgrade_yield_after", L"upgrade_yield_none", L"farm", L"0"},
         {"silver_sign", "now_plate"}},
    };
    for (const auto& c : cases) {
        const auto view = building(c.kind, c.level);
        BuildingUpgradeDialog dialog(game.get(), view.get());
        EXPECT_EQ(texts_under(dialog), c.texts) << c.kind;
        EXPECT_EQ(shown(dialog), c.shown) << c.kind;
    }
    BuildingUpgradeDialog bare(game.get(), nullptr);
    EXPECT_TRUE(texts_under(bare).empty());
}

// The building the upgrade is about fills its frame but for a margin, from
// its large picture: the build menu's small one centred there read as lost in it.
TEST_F(CityQuestionsTest, TheBuildingFillsItsFrame) {
    const auto view = building("mill", 0);
    BuildingUpgradeDialog dialog(game.get(), view.get());
    const auto frame = dialog.layers()->find("building");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->children().size(), 1u);
    const auto& picture = *frame->children().front();
    // 150 x 100 into the 156 x 140 frame less 8 a side: as wide as that, never grown.
    EXPECT_EQ(picture.size(), Vector2f(140, 93));
    EXPECT_EQ(control_position(picture).x, 8.0f);
    EXPECT_NEAR(control_position(picture).y, 23.5f, 0.5f);
}

// The present yield's row carries its own bonus picture and its rhythm, copied
// from the large row's, however the two levels differ.
TEST_F(CityQuestionsTest, ThePresentYieldShowsItsIconAndRhythm) {
    const auto view = building("mill", 0);
    BuildingUpgradeDialog dialog(game.get(), view.get());
    const auto& scene = *dialog.layers();
    const auto icon = scene.find("now_bonus");
    const auto rhythm = scene.find("now_rhythm");
    ASSERT_TRUE(icon && rhythm);
    ASSERT_EQ(icon->children().size(), 1u);
    EXPECT_EQ(icon->children().front()->name(), "silver");
    EXPECT_LE(icon->children().front()->size().x, icon->size().x) << "the icon spills out of its place";
    ASSERT_EQ(rhythm->children().size(), 1u);
    EXPECT_EQ(rhythm->children().front()->name(), "per_levels") << "10 silver every 3 boards";
    EXPECT_TRUE(rhythm->is_visible() && rhythm->children().front()->is_visible());
}

TEST_F(CityQuestionsTest, EveryFewLevelsShowsTheStep) {
    auto& description = *city().building_description_by_name("mill").description;
    description.bonus_steps[1] = 3;
    const auto view = building("mill", 0);
    BuildingUpgradeDialog dialog(game.get(), view.get());
    EXPECT_EQ(texts_under(dialog),
              (std::vector<std::wstring>{L"build_level 1 \u2192 build_level 2", L"upgrade_yield_now", L"+10", L"3",
                                         L"upgrade_yield_after", L"mill", L"0", L"+2", L"3"}));
    EXPECT_EQ(shown(dialog),
              (std::vector<std::string>{"silver_sign", "count_plate", "silver", "per_levels", "now_plate"}));
}

// A next level that yields another bonus in place of the present one says
// so: under "After:" its own rhythm read as the same bonus coming less often.
TEST_F(CityQuestionsTest, ABonusOfAnotherKindReadsAsInsteadOfThePresentOne) {
    const struct {
        const char* next_bonus;
        const wchar_t* label;
    } cases[] = {{"silver", L"upgrade_yield_after"}, {"gold", L"upgrade_yield_instead"}};
    for (const auto& c : cases) {
        city().building_description_by_name("mill").description->bonus_values[1] = c.next_bonus;
        const auto view = building("mill", 0);
        BuildingUpgradeDialog dialog(game.get(), view.get());
        const auto label = dialog.layers()->find("after_label");
        ASSERT_TRUE(label) << c.next_bonus;
        EXPECT_EQ(texts_under(*label), std::vector<std::wstring>{c.label}) << c.next_bonus;
    }
}

// The overlay stands where the covered screen is; its scene moves into the design area.
TEST_F(CityQuestionsTest, QuestionsMoveTheirSceneIntoTheDesignArea) {
    game->set_size(Vector2f(1280, 1024));
    const std::shared_ptr<YesNoCancelDialog> questions[] = {std::make_shared<RoadDeleteDialog>(game.get()),
                                                            std::make_shared<BuildingDestroyDialog>(game.get())};
    for (const auto& question : questions) {
        question->set_position(Vector2f());
        EXPECT_EQ(control_position(*question->layers()->find("yes -n")), Vector2f(428, 528));
        EXPECT_EQ(question->children().front()->size(), Vector2f(1280, 1024));
    }
}

TEST_F(CityQuestionsTest, ButtonsAndEscapeAnswer) {
    const struct {
        const char* button;
        int result;
    } cases[] = {{"yes", 1}, {"no", 0}, {"cancel", -1}, {nullptr, -1}};
    for (const auto& c : cases) {
        std::vector<int> answers;
        auto dialog = std::make_shared<BuildingDestroyDialog>(game.get());
        dialog->on_result = [&answers](int result) { answers.push_back(result); };
        open(dialog);
        if (c.button) test_support::click(*dialog->layers(), c.button);
        else dialog->on_command_message(message(user_interface::kEscape));
        EXPECT_EQ(answers, std::vector<int>{c.result});
        run(0.6f);
        EXPECT_EQ(top_overlay(), nullptr);
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
