// Links: kx_base_game
// Sources: src/cells_game/city_model/BuildingDescription.cpp src/cells_game/city_model/BuildingLevelCost.cpp src/cells_game/city_model/City.cpp src/cells_game/city_model/CityMap.cpp src/cells_game/city_model/CityMapResourceContext.cpp src/cells_game/city_model/Road.cpp src/cells_game/city_model/RoadConnectionPoint.cpp src/cells_game/city_model/city_errors.cpp src/cells_game/city_model/city_resources.cpp src/cells_game/city_screen/CityBuildRules.cpp src/cells_game/city_screen/CityScenarioChecks.cpp src/cells_game/city_screen/CityMinigameOffers.cpp
// "minigames.xml" and "available_buildings.xml" through the XML reader into
// the city's offer choice and its building and resource checks, over a
// small city with a house, a well and a mill standing.
#include "support/city_documents.h"
#include "support/fuzz_support.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/city_screen/CityScenarioChecks.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

// Reads the input once and uses its root in three roles: as the list of minigame offers, as the
// list of available buildings and as the list of needed resources. The offers are played for up to
// three rounds, with progress carried from one round to the next, and then the city checks run on
// the same document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, so the silent sink is installed by the first
    // input and serves the later ones too.
    static const kx::cells_game::CityWarningSink quiet =
        kx::cells_game::set_city_warning_sink([](const std::string&) {});
    (void)quiet;
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile document;
    document.load(*stream);
    if (document.read_failed() || !document.root()) return 0;
    using namespace kx::cells_game;
    City city(std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(kx_fuzz::city_description_text())));
    for (const char* kind : {"house", "mill"}) {
        auto state = std::make_shared<BuildingState>(kind);
        city.buildings().push_back(state);
    }
    CityMinigameOffers::Progress progress;
    CityMinigameOffers offers;
    for (int round = 0; round < 3; ++round) {
        const auto offer = CityMinigameOffers::choose(document.root(), city, progress);
        if (!offer) break;
        // The last two arguments are false and true in round 0, true and true in round 1, false
        // and false in round 2.
        const auto answer = offers.answer(progress, *offer, round == 1, round != 2);
        KX_FUZZ_CHECK(answer.launch != answer.continue_scenario);
        // An answer moves the stored step one past the offered one: an offer at step 0 leaves 1.
        KX_FUZZ_CHECK(progress[offer->name].step == offer->step + 1);
    }
    const CityScenarioChecks checks(city, 10, 10);
    const auto candidates = checks.available_buildings(document.root());
    const std::string chosen = CityScenarioChecks::choose_available_building(candidates, 57);
    KX_FUZZ_CHECK(candidates.empty() == chosen.empty());
    const CityScenarioChecks::Shortage shortage = checks.missing_resources(document.root());
    KX_FUZZ_CHECK(shortage.key.empty() == (shortage.amount == 0));
    return 0;
}
