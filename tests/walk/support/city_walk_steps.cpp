#include "city_walk_steps.h"
#include "walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/menus/IntroScreen.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

namespace walk {

std::shared_ptr<kx::cells_game::CityScreen> city_on_view(const Turn& t) {
    auto city = std::dynamic_pointer_cast<kx::cells_game::CityScreen>(t.screen_on_view());
    return city && city->is_shown() ? city : nullptr;
}

void click_centre(const Turn& t, kx::user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
    t.click(static_cast<int>(m(3, 0) - origin.x + control.size().x / 2),
            static_cast<int>(m(3, 1) - origin.y + control.size().y / 2));
}

void click_city_button(const Turn& t, const std::string& button) {
    auto city = city_on_view(t);
    const auto hit = city && city->buttons_scene ? city->buttons_scene->find(button + " -n") : nullptr;
    if (!hit) {
        t.application().fail(L"the city has no button to press");
        return;
    }
    click_centre(t, *hit);
}

Step close_city_dialog(const std::string& what, const std::string& dialog) {
    return {what,
            [](const Turn& t) { return city_on_view(t) && t.turns_in_step() > 60; },
            [dialog](const Turn& t) {
                auto city = city_on_view(t);
                const auto found = city->dialogs().find(dialog);
                if (found == city->dialogs().end() || !found->second->is_visible()) return;
                if (const auto close = found->second->panel_layers()->find("close -n")) click_centre(t, *close);
            }};
}

Step close_level_dialog(const std::string& name) {
    const auto level_on_view = [](const Turn& t) {
        auto level = std::dynamic_pointer_cast<kx::cells_game::BaseCellsLevelScreen>(t.screen_on_view());
        return level && level->is_shown() ? level : nullptr;
    };
    return {"close the level's " + name + " dialog",
            [name, level_on_view](const Turn& t) {
                auto level = level_on_view(t);
                if (!level || t.turns_in_step() < 40) return false;
                const auto found = level->dialogs().find(name);
                return found != level->dialogs().end() && found->second->is_visible();
            },
            [name, level_on_view](const Turn& t) {
                const auto dialog = level_on_view(t)->dialogs().at(name);
                if (const auto close = dialog->panel_layers()->find("close -n")) click_centre(t, *close);
            }};
}

std::vector<Step> play_from_the_city_steps() {
    return {close_city_dialog("the city's greeting", "story"),
            {"play from the city", [](const Turn& t) { return city_on_view(t) && t.turns_in_step() > 30; },
             [](const Turn& t) { click_city_button(t, "play"); }},
            close_level_dialog("story"), close_level_dialog("tutorial")};
}

std::vector<Step> city_to_menu_steps(const std::string& what) {
    return {close_city_dialog(what, "story"),
            {what + ": main menu", [](const Turn& t) { return city_on_view(t) && t.turns_in_step() > 30; },
             [](const Turn& t) { click_city_button(t, "main_menu"); }}};
}

std::vector<Step> new_game_from_the_menu_steps() {
    return {
        {"campaign from the menu", [](const Turn& t) { return menu_on_view(t) != nullptr; },
         [](const Turn& t) { t.click(180, 175); }},
        {"intro skipped",
         [](const Turn& t) {
             auto intro = std::dynamic_pointer_cast<kx::cells_game::IntroScreen>(t.screen_on_view());
             return intro && intro->is_shown() && t.turns_in_step() > 10;
         },
         [](const Turn& t) { t.click(940, 722); }},
    };
}

} // namespace walk
