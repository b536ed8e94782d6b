// The city's dialogs and tooltips as the player sees them, drawn through the
// real plug-in from the program's data, against reference pictures.
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::cells_game;
using Control = std::shared_ptr<kx::base_game::BaseScreenControl>;

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_golden_picture(
        picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_dialogs/golden/data/city_" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_" + name + ".png");
}

// Shown at full colour with its fades played out, as the player sees it once
// it has settled.
void settle(kx::base_game::BaseScreenControl& control) {
    control.on_will_appear();
    control.set_colour(kx::image::Color4f(1, 1, 1, 1));
    control.update_world_colours();
    for (int step = 0; step < 4; ++step) control.update(1.0f);
    control.on_did_appear();
    control.update(0.0f);
}

class CityDialogsGolden : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("city_dialogs_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }
    void expect(const Control& control, const std::string& name) {
        settle(*control);
        expect_golden(golden.application().window()->render_to_image(control), name);
    }
    std::shared_ptr<kx::base_game::LayeredControls> previews() {
        return std::make_shared<kx::base_game::LayeredControls>(
            game().context(), nullptr, kx::base_game::get_ui_scene_description("buildings_preview"));
    }
    // A plain screen of the window's size holding a tooltip at a point.
    Control stage(const std::shared_ptr<kx::user_interface::BaseControl>& tooltip, float x, float y) {
        auto owner = std::make_shared<kx::base_game::BaseScreenControl>(game().context(), "stage");
        owner->set_size(game().size());
        tooltip->set_position(kx::mathematics::Vector2f(x, y));
        tooltip->set_visible(true);
        owner->add_child(tooltip);
        return owner;
    }
};

TEST_F(CityDialogsGolden, CharacterDialogs) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    expect(std::make_shared<StartMinigameDialog>(g, "puzzle", "face5", 0, nullptr), "start_minigame");
    expect(std::make_shared<ArchitectDialog>(
               g, std::vector<ArchitectDialog::BonusIcon>{{2, "gold"}, {1, "paint"}}, "architect_reward", nullptr),
           "architect");
    auto pictures = previews();
    expect(std::make_shared<AvailableBuildingDialog>(g, *pictures, "mill", nullptr), "available_building");
    auto need = std::make_shared<NeedBuildResourcesDialog>(g, "architect_trees", nullptr);
    // What the city would quote for two palms.
    BuildingLevelCost two_palms;
    two_palms.silver = 10;
    need->show_price(two_palms);
    need->show_gain("architect_trees", 4);
    expect(need, "need_resources");
}

TEST_F(CityDialogsGolden, InfoDialogsAndQuestions) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    expect(std::make_shared<GiftBonusDialog>(g, std::vector<std::string>{"3 paint"}), "gift_bonus");
    expect(std::make_shared<MinigamesDialog>([](const std::string&, uint32_t) {}, g), "minigame_chooser");
    expect(std::make_shared<CreditsDialog>(g->context(), g->size()), "credits");
    expect(std::make_shared<ArtefactDescriptionDialog>(g, 9, false), "artefact_10");
    auto state = std::make_shared<BuildingState>("mill");
    Building view(g->context(), g->hero()->city->building_description_by_name("mill").description, state);
    expect(std::make_shared<BuildingUpgradeDialog>(g, &view), "upgrade_question");
    expect(std::make_shared<RoadDeleteDialog>(g), "road_question");
    expect(std::make_shared<BuildingDestroyDialog>(g), "destroy_question");
}

TEST_F(CityDialogsGolden, Tooltips) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    auto state = std::make_shared<BuildingState>("mill");
    state->level = 1;
    Building view(g->context(), g->hero()->city->building_description_by_name("mill").description, state);
    expect(stage(std::make_shared<BuildingTooltipControl>(view, g->context()), 400, 300), "building_tooltip");
    // The buy tooltip is drawn over the open build menu, with the city screen's pictures.
}

// The offer centred on a larger window.
TEST(CityDialogsGoldenLarge, OfferCentredOnALargerWindow) {
    kx::test_support::GoldenApplication golden("city_dialogs_golden_large", 1280, 1024);
    ASSERT_TRUE(golden.started());
    GameScreen& game = *golden.application().game_screen();
    game.set_size(kx::mathematics::Vector2f(1280, 1024));
    auto dialog = std::make_shared<StartMinigameDialog>(&game, "hog", "face2", 1, nullptr);
    settle(*dialog);
    expect_golden(golden.application().window()->render_to_image(dialog), "start_minigame_1280");
}

// The road question on a wide window, where the screens manager puts an overlay.
TEST(CityDialogsGoldenWide, RoadQuestionInTheDesignArea) {
    kx::test_support::GoldenApplication golden("city_dialogs_golden_wide", 1280, 768);
    ASSERT_TRUE(golden.started());
    GameScreen& game = *golden.application().game_screen();
    game.set_size(kx::mathematics::Vector2f(1280, 768));
    auto dialog = std::make_shared<RoadDeleteDialog>(&game);
    dialog->set_position(kx::mathematics::Vector2f());
    settle(*dialog);
    expect_golden(golden.application().window()->render_to_image(dialog), "road_question_1280");
}

} // namespace
