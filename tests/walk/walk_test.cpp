// The headless walk: the real program from its start, driven by input from a
// table of steps. Every resource look-up that finds nothing fails the walk
// unless the allow-list below names it, with its reason.
#include "support/Walk.h"

#include "WindowApplication.h"

#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/Hero.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "cells_game/menus/OptionsScreen.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/OptionsFloatParameter.h"
#include "kx/base_game/sound_effects.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/user_interface/AnimatedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

const std::set<std::string>& allowed_misses() {
    static const std::set<std::string> allowed = {
        // No player has been made yet: the profile list is written with the first profile.
        "3508 default.pm",
    };
    return allowed;
}

// Messages the walk expects, in order.
const std::vector<std::string>& expected_messages() {
    static const std::vector<std::string> messages = {};
    return messages;
}

std::string logo_on_view(const walk::Turn& turn) {
    auto splash = std::dynamic_pointer_cast<kx::cells_game::NewSplashScreen>(turn.screen_on_view());
    if (!splash || !splash->current_logo()) return std::string();
    return splash->current_logo()->name();
}

// The walk from the start: both logos skipped by a click once they are
// half faded in, then the loading screen until the start-up ends the run.
// Each screen's issue adds its steps after these.
std::vector<walk::Step> start_up_steps() {
    return {
        {"first logo fading in", [](const walk::Turn& t) { return logo_on_view(t) == "logo_0.png" && t.turns_in_step() > 10; },
         [](const walk::Turn& t) {
             t.screenshot("splash_logo_0");
             t.click(512, 384);
         }},
        {"second logo fading in", [](const walk::Turn& t) { return logo_on_view(t) == "logo_1.png" && t.turns_in_step() > 10; },
         [](const walk::Turn& t) {
             t.screenshot("splash_logo_1");
             t.click(300, 200);
         }},
        {"loading screen shown", [](const walk::Turn& t) { return t.screen_name() == "loading screen" && t.screen_shown(); },
         [](const walk::Turn& t) { t.screenshot("loading"); }},
    };
}

std::shared_ptr<kx::cells_game::CreateProfileDialog> create_dialog_on_view(const walk::Turn& t) {
    auto dialog = std::dynamic_pointer_cast<kx::cells_game::CreateProfileDialog>(t.screen_on_view());
    return dialog && dialog->is_shown() ? dialog : nullptr;
}

std::shared_ptr<kx::cells_game::MainMenuScreen> menu_on_view(const walk::Turn& t) {
    auto menu = std::dynamic_pointer_cast<kx::cells_game::MainMenuScreen>(t.screen_on_view());
    return menu && menu->is_shown() ? menu : nullptr;
}

size_t profile_count() {
    auto provider = kx::base_game::ProfilesManagerProvider::instance();
    return provider && provider->manager() ? provider->manager()->names().size() : 0;
}

// Points of the menus' scenes (design area).
constexpr int kQuitX = 180, kQuitY = 609;
constexpr int kEscape = 41; // SDL scancode

// A fresh per-user folder: the menu opens the create-profile dialog, which
// comes back after Escape; a hero named "  Ada  " is made with a face of his
// own, and the menu shows him. Then the game is left with "quit".
std::vector<walk::Step> first_player_steps() {
    static std::weak_ptr<kx::cells_game::CreateProfileDialog> first_dialog;
    return {
        {"create dialog over the menu", [](const walk::Turn& t) { return create_dialog_on_view(t) && t.turns_in_step() > 5; },
         [](const walk::Turn& t) {
             first_dialog = create_dialog_on_view(t);
             t.screenshot("menu_create_dialog");
             t.key(kEscape, true);
         }},
        {"Escape released", [](const walk::Turn& t) { return t.turns_in_step() > 2; },
         [](const walk::Turn& t) { t.key(kEscape, false); }},
        {"create dialog again after Escape",
         [](const walk::Turn& t) {
             auto dialog = create_dialog_on_view(t);
             return dialog && first_dialog.expired();
         },
         [](const walk::Turn& t) {
             t.type("  Ada  ");
             t.click(526, 304); // the hero's box
             t.click(402, 600); // "personalize"
         }},
        {"face panel open",
         [](const walk::Turn& t) {
             auto dialog = create_dialog_on_view(t);
             return dialog && dialog->face_editor_panel() && dialog->face_editor_panel()->is_enabled() && t.turns_in_step() > 40;
         },
         [](const walk::Turn& t) {
             t.screenshot("create_face_panel");
             t.click(745, 375); // nose right
             t.click(555, 495); // eyes left
             t.click(735, 536); // done
         }},
        {"face chosen",
         [](const walk::Turn& t) {
             auto dialog = create_dialog_on_view(t);
             return dialog && !dialog->face_editor_panel()->is_enabled() && t.turns_in_step() > 40;
         },
         [](const walk::Turn& t) {
             auto dialog = create_dialog_on_view(t);
             if (!dialog->male_check()->is_checked() || dialog->face().nose != 1 || dialog->face().eyes != 2) {
                 t.application().fail(L"the hero's box or face was not taken");
             }
             t.click(622, 600); // "close" creates the profile
         }},
        {"menu shows the new hero",
         [](const walk::Turn& t) {
             auto menu = menu_on_view(t);
             return menu && profile_count() == 1 && t.turns_in_step() > 5;
         },
         [](const walk::Turn& t) {
             auto menu = menu_on_view(t);
             const auto& hero = *t.application().game_screen()->hero;
             if (menu->player_name_text()->text() != L"Ada" || hero.name != L"Ada" || !hero.is_male ||
                 hero.nose_index != 1 || hero.eyes_index != 2) {
                 t.application().fail(L"the menu does not show the new hero");
             }
             t.screenshot("menu_profile");
             t.click(180, 423); // "options_button"
         }},
        {"options shown",
         [](const walk::Turn& t) {
             auto options = std::dynamic_pointer_cast<kx::cells_game::OptionsScreen>(t.screen_on_view());
             return options && options->is_shown();
         },
         [](const walk::Turn& t) {
             t.screenshot("options");
             t.click(440 + 16 + 57, 454); // music: 57 of the slider's 228 units of travel
             t.click(440 + 16 + 114, 404); // effects: half
             t.click(512, 582);            // "close"
         }},
        {"menu after the options", [](const walk::Turn& t) { return menu_on_view(t) && t.turns_in_step() > 5; },
         [](const walk::Turn& t) {
             if (std::abs(kx::base_game::MusicThemeManager::instance().volume() - 0.25f) > 0.01f ||
                 std::abs(kx::base_game::sfx_volume() - 0.5f) > 0.01f) {
                 t.application().fail(L"the volumes were not taken from the sliders");
             }
             t.click(kQuitX, kQuitY);
         }},
    };
}

// A picture asked for between two turns is taken in the next turn and handed
// over once, whole.
std::vector<walk::Step> capture_steps() {
    static long last_turn = 0;
    static long delivered_at = 0;
    static int deliveries = 0;
    static int width = 0, height = 0;
    return {
        {"capture asked on the splash", [](const walk::Turn& t) { return !logo_on_view(t).empty(); },
         [](const walk::Turn& t) {
             auto game = t.application().game_screen();
             game->capture_control = t.application().window()->client_control();
             last_turn = t.number();
             game->capture_callback = [](const std::shared_ptr<kx::image::Image>& picture) {
                 ++deliveries;
                 delivered_at = last_turn + 1;
                 if (picture) {
                     width = picture->width();
                     height = picture->height();
                 }
             };
         }},
        {"capture delivered",
         [](const walk::Turn& t) {
             const bool next_turn = t.number() > last_turn;
             last_turn = t.number();
             return next_turn;
         },
         [](const walk::Turn& t) {
             if (deliveries != 1 || delivered_at != t.number() || width != 1024 || height != 768 ||
                 t.application().game_screen()->has_capture_request()) {
                 t.application().fail(L"the capture was not delivered once, whole, in the next turn");
             }
         }},
    };
}

class Walk : public ::testing::Test {
protected:
    std::string folder() const {
        return std::string(KX_TEST_OUTPUT_DIR) + "/walk/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    void expect_clean(const walk::Result& result) {
        EXPECT_TRUE(result.exited) << "ended by signal " << result.signal << "\n" << result.crash_report;
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_TRUE(result.failures.empty()) << result.failures.front();
        EXPECT_EQ(result.messages, expected_messages());
        for (const std::string& miss : result.misses) {
            EXPECT_TRUE(allowed_misses().count(miss)) << "missing resource: " << miss;
        }
    }
};

TEST_F(Walk, StartUpTwiceOnTheSameUserFiles) {
    walk::Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);

    std::vector<walk::Step> steps = start_up_steps();
    for (const walk::Step& step : first_player_steps()) steps.push_back(step);
    const walk::Result first = walk::run(settings, steps);
    expect_clean(first);
    ASSERT_GE(first.segment_loaded, 0) << "the start-up group was never closed";
    // The loading bar's expected size matches what the start-up loads.
    EXPECT_LE(std::abs(first.segment_expected - first.segment_loaded), first.segment_loaded / 10)
        << "expected " << first.segment_expected << " bytes, loaded " << first.segment_loaded;
    for (const char* shot : {"splash_logo_0", "splash_logo_1", "loading", "menu_create_dialog", "create_face_panel",
                             "menu_profile", "options"}) {
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
    }

    settings.output = folder() + "/screenshots_again";
    steps = capture_steps();
    for (const walk::Step& step : start_up_steps()) steps.push_back(step);
    steps.push_back({"menu with the saved player", [](const walk::Turn& t) {
                         auto menu = menu_on_view(t);
                         return menu && menu->player_name_text()->text() == L"Ada";
                     },
                     [](const walk::Turn& t) {
                         // The restart read the stored volumes back.
                         if (std::abs(kx::base_game::MusicThemeManager::instance().volume() - 0.25f) > 0.01f ||
                             std::abs(kx::base_game::sfx_volume() - 0.5f) > 0.01f) {
                             t.application().fail(L"the volumes were not read back");
                         }
                         t.click(kQuitX, kQuitY);
                     }});
    const walk::Result second = walk::run(settings, steps);
    expect_clean(second);
}

// Every picture of the city scenery, built through the program's own resources:
// each kind at each level and orientation, every walker, trader and special
// walker, the characters, birds, clouds, a firework and the road tiles.
TEST_F(Walk, CitySceneryLoadsWithoutMisses) {
    walk::Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<walk::Step> steps = start_up_steps();
    // The steps run in the program's process: a fault ends it with code 3.
    steps.back().act = [](const walk::Turn&) {
        auto require = [](bool good, const std::string& what) {
            if (good) return;
            std::fprintf(stderr, "city scenery: %s\n", what.c_str());
            std::_Exit(3);
        };
        using namespace kx::cells_game;
        City city;
        for (const auto& kind : city.building_kinds()) {
            const auto& description = *kind.description;
            for (int32_t o = 0; o < description.orientations; ++o) {
                for (int32_t level = 0; level < description.levels; ++level) {
                    auto state = std::make_shared<BuildingState>(kind.name);
                    state->level = level;
                    state->orientation = o;
                    Building view(nullptr, kind.description, state);
                    require(view.diffuse_layer && !view.diffuse_layer->frames().empty() && view.shadow_layer &&
                                !view.shadow_layer->frames().empty(),
                            kind.name + " " + std::to_string(o) + "_" + std::to_string(level) + " has no picture or shadow");
                }
            }
        }
        auto walker = [&](const std::string& name, const kx::xml_parser::XMLNode& element) {
            CityHuman human(nullptr);
            human.load_description(element);
            require(!human.orientations.empty(), name + " has no orientations");
            for (const auto& o : human.orientations)
                require(o.diffuse && !o.diffuse->frames().empty() && o.shadow, name + " lacks a layer");
        };
        for (const auto* kinds : {&city.human_kinds(), &city.trader_kinds()})
            for (const auto& kind : *kinds) walker(kind.name, *kind.node);
        for (const auto& kind : city.special_human_kinds()) walker(kind.first, *kind.second);
        const auto characters = kx::xml_parser::common_xml_file("scenario_characters.xml");
        if (characters && characters->root() && characters->root()->child("characters")) {
            for (const auto& element : characters->root()->child("characters")->children()) {
                ScenarioCharacter character(nullptr);
                character.load(*element);
                require(character.diffuse_layer && !character.diffuse_layer->frames().empty(), element->name());
            }
        }
        BirdsControl birds({1024, 768}, nullptr);
        birds.update(0.0f);
        CloudsControl clouds({1024, 768}, nullptr, "city_clouds", {1, -0.2f}, 5, 10, 40, 70, 4);
        require(clouds.clouds.size() == 3u, "clouds: " + std::to_string(clouds.clouds.size()));
        CityParticle firework(nullptr, "fw60/fw60", {500, 400});
        kx::base_game::LayeredControls roads(nullptr, nullptr, kx::base_game::get_ui_scene_description("road_0"));
        require(roads.controls().size() == 16u, "road tiles: " + std::to_string(roads.controls().size()));
    };
    // The program stays on the menu (its create-profile dialog on a fresh folder): leave it there.
    steps.push_back({"create dialog over the menu", [](const walk::Turn& t) { return create_dialog_on_view(t) != nullptr; },
                     [](const walk::Turn& t) { t.application().quit(); }});
    const walk::Result result = walk::run(settings, steps);
    expect_clean(result);
}

} // namespace
