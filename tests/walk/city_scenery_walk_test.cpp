/*
 * Builds city scenery objects inside the running program and checks that their pictures have
 * frames. The start-up steps bring the program up, and the last one's action is replaced by the
 * checks, so that everything is built once start-up has got that far. A default City serves as the
 * catalogue of buildings and walkers, and each view is made with a null first argument, apart from
 * any city screen. A further step then quits the program, and the run's result goes to
 * expect_clean.
 */
#include "support/walk_steps.h"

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
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/xml_parser/XMLFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace walk;

// Every picture of the city scenery, built through the program's own resources:
// each kind at each level and orientation, every walker, trader and special
// walker, the characters, birds, clouds, a firework and the road tiles.
TEST_F(WalkTest, CitySceneryLoadsWithoutMisses) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Must come before the run: a profile left by an earlier one could keep the create-profile
    // dialog, which the last step waits for, from showing. Old screenshots go too, as the output
    // lies inside this folder.
    std::filesystem::remove_all(settings.folder);
    // The list must not be empty, since back() is used on it below.
    std::vector<Step> steps = start_up_steps();
    // The steps run in the program's process: a fault ends it with code 3.
    steps.back().act = [](const Turn&) {
        auto require = [](bool good, const std::string& what) {
            if (good) return;
            std::fprintf(stderr, "city scenery: %s\n", what.c_str());
            // Ends the process at once, without destructors or exit handlers, so the first failed
            // check is the only one reported.
            std::_Exit(3);
        };
        using namespace kx::cells_game;
        City city;
        for (const auto& kind : city.building_kinds()) {
            const auto& description = *kind.description;
            for (int32_t o = 0; o < description.orientations; ++o) {
                for (int32_t level = 0; level < description.levels; ++level) {
                    auto state = std::make_shared<BuildingState>(kind.name);
                    // Level and orientation are set before the view is built, because its layers
                    // are read straight after construction with no update between.
                    state->level = level;
                    state->orientation = o;
                    Building view(nullptr, kind.description, state);
                    // The message puts orientation before level: "1_2" is orientation 1, level 2.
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
            // A walker's shadow need only exist, while its diffuse layer must also hold frames.
            for (const auto& o : human.orientations)
                require(o.diffuse && !o.diffuse->frames().empty() && o.shadow, name + " lacks a layer");
        };
        for (const auto* kinds : {&city.human_kinds(), &city.trader_kinds()})
            for (const auto& kind : *kinds) walker(kind.name, *kind.node);
        for (const auto& kind : city.special_human_kinds()) walker(kind.first, *kind.second);
        const auto characters = kx::xml_parser::common_xml_file("scenario_characters.xml");
        // Without the file, its root or this element, the characters are passed over and no check
        // fails.
        if (characters && characters->root() && characters->root()->child("characters")) {
            for (const auto& element : characters->root()->child("characters")->children()) {
                ScenarioCharacter character(nullptr);
                character.load(*element);
                require(character.diffuse_layer && !character.diffuse_layer->frames().empty(), element->name());
            }
        }
        BirdsControl birds({1024, 768}, nullptr);
        // One update with no time passed; nothing is required of the birds beyond getting through
        // it.
        birds.update(0.0f);
        CloudsControl clouds({1024, 768}, nullptr, "city_clouds", {1, -0.2f}, 5, 10, 40, 70, 4);
        require(clouds.clouds.size() == 3u, "clouds: " + std::to_string(clouds.clouds.size()));
        CityParticle firework(nullptr, "fw60/fw60", {500, 400});
        kx::base_game::LayeredControls roads(nullptr, nullptr, kx::base_game::get_ui_scene_description("road_0"));
        require(roads.controls().size() == 16u, "road tiles: " + std::to_string(roads.controls().size()));
    };
    // The program stays on the menu (its create-profile dialog on a fresh folder): leave it there.
    steps.push_back({"create dialog over the menu", [](const Turn& t) { return create_dialog_on_view(t) != nullptr; },
                     [](const Turn& t) { t.application().quit(); }});
    const Result result = run(settings, steps);
    expect_clean(result);
}

