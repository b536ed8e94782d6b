/*
 * Builds one of each thing the city screen may show later and discards it at once, so that the
 * loading happens here and not at first use. It goes from the city's own kinds of buildings and
 * people to dialogs, text controls and scenes, then asks for animations, documents, sounds and
 * frame lists by name. Nothing built here is added to the screen.
 */
#include "cells_game/city_screen/city_screen_warm_up.h"

#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/screen_kit/FrameListControl.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/SimpleTooltipControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"

namespace kx {
namespace cells_game {

void warm_up_city_resources(CityScreen& screen, GameRun* game, const base_game::LayeredControls* building_previews) {
    auto* context = screen.context();
    const City& city = screen.city();
    for (const auto& kind : city.building_kinds()) {
        if (!kind.description) continue;
        // The building is a temporary that dies at the end of the statement, and its state is
        // freshly made, so the city's real buildings are not touched.
        Building(context, kind.description, std::make_shared<BuildingState>(kind.description->name));
    }
    for (const auto& kind : city.human_kinds()) {
        if (!kind.node) continue;
        // Human kinds are described by an XML node, so a temporary human reads the node; kinds
        // without one are skipped.
        CityHuman(context).load_description(*kind.node);
    }
    for (const auto& kind : city.trader_kinds()) {
        if (!kind.node) continue;
        CityTrader(context).load_description(*kind.node);
    }
    {
        // The hint needs a name because loading is a separate call on the finished object.
        BuildingTooltipHint hint(game);
        BuildingTooltipHint::load(hint);
    }
    std::make_shared<RoadDeleteDialog>(game);
    // The dialog is never pushed to a screen, so it has no answer to report and gets a null
    // callback. The name and face are just samples to build it with.
    std::make_shared<StartMinigameDialog>(game, "hog", "face2", 0, nullptr);
    std::make_shared<BuildingUpgradeDialog>(game, nullptr);
    std::make_shared<BuildingDestroyDialog>(game);
    std::make_shared<ArchitectDialog>(game, std::vector<ArchitectDialog::BonusIcon>(), std::string(), nullptr);
    // This dialog takes the previews by reference, so without them it alone is left out.
    if (building_previews)
        std::make_shared<AvailableBuildingDialog>(game, *building_previews, std::string(), nullptr);
    std::make_shared<GiftBonusDialog>(game, std::vector<std::string>());
    std::make_shared<MinigamesDialog>([](const std::string&, uint32_t) {}, game);
    // These controls are built for their pairs of font and size; the text they would show does not
    // matter.
    NumericTextControl(context, "text", "Lithos Pro", 41, true);
    NumericTextControl(context, "text", "Arial", 12, true);
    user_interface::TrueTypeTextControl(context, "text", "Lithos Pro", 16, false);
    for (const char* scene :
         {"particles_new1", "particles_new2", "building_context_menu", "building_context_menu_special",
          "city_cell_tree", "city_cell", "city_cell_simple", "city_start_road_cell", "city_end_road_cell_a",
          "city_end_road_cell_b", "destroy_building_particle", "building_money"}) {
        base_game::LayeredControls(context, nullptr, base_game::get_ui_scene_description(scene));
    }
    SimpleTooltipControl(context, "building_upgrade_tooltip_max");
    for (const char* animation : {"common_effect", "common_effect2", "common_effect3", "level_sign_effect", "city_bonus"})
        base_game::get_animation(animation);
    // Asked for by the same call check_minigame uses for "minigames.xml", and the returned
    // documents are not kept here.
    for (const char* document : {"chapters.xml", "scenario.xml", "available_buildings.xml", "minigames.xml"})
        xml_parser::common_xml_file(document);
    for (const char* sound : {"sfx/sfx_construct.wav", "sfx/sfx_silver_coin_select.wav", "sfx/sfx_build_menu.wav"})
        base_game::get_sound(sound);
    for (const char* frames : {"fw60/fw60", "fw30/fw30"}) {
        // The control lives for one pass of the loop, just long enough for load_frame_list to fill
        // it.
        FrameListControl control(context, frames);
        load_frame_list(control, frames);
    }
}

} // namespace cells_game
} // namespace kx
