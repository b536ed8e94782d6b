// Links: kx_base_game
// Sources: src/cells_game/city_model/BuildingDescription.cpp src/cells_game/city_model/BuildingLevelCost.cpp src/cells_game/city_model/City.cpp src/cells_game/city_model/CityMap.cpp src/cells_game/city_model/CityMapResourceContext.cpp src/cells_game/city_model/Road.cpp src/cells_game/city_model/RoadConnectionPoint.cpp src/cells_game/city_model/city_errors.cpp src/cells_game/city_model/city_resources.cpp
// "city.xml" through the XML reader into the city's kinds (a document that
// is missing an element raises kx::Exception), then every kind asked for
// its rules as the city screen asks, and a fresh grid and save made.
#include "support/fuzz_support.h"

#include "cells_game/city_model/City.h"
#include "kx/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    auto document = std::make_shared<kx::xml_parser::XMLFile>();
    document->load(*stream);
    if (document->read_failed() || !document->root()) return 0;
    std::unique_ptr<kx::cells_game::City> city;
    try {
        city = std::make_unique<kx::cells_game::City>(document);
    } catch (const kx::Exception&) {
        return 0;
    }
    for (const auto& kind : city->building_kinds()) {
        if (!kind.description) continue;
        const std::string& name = kind.description->name;
        for (int32_t level : {0, 1, 64}) {
            try {
                city->dependencies_met(name, level);
                city->cumulative_level_cost(name, level);
            } catch (const kx::Exception&) {
            }
        }
        city->group_of_building(name);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(city->human_kinds().size()) + 1; ++i) city->human_dependency(i);
    try {
        city->free_peoples();
        city->free_trees();
        city->advance_production();
    } catch (const kx::Exception&) {
    }
    kx::xml_parser::XMLNode saved("city");
    city->save(saved);
    return 0;
}
