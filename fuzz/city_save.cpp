// Links: kx_base_game
// Sources: src/cells_game/city_model/BuildingDescription.cpp src/cells_game/city_model/BuildingLevelCost.cpp src/cells_game/city_model/City.cpp src/cells_game/city_model/CityMap.cpp src/cells_game/city_model/CityMapResourceContext.cpp src/cells_game/city_model/Road.cpp src/cells_game/city_model/RoadConnectionPoint.cpp src/cells_game/city_model/city_errors.cpp src/cells_game/city_model/city_resources.cpp
// A saved city element through the XML reader into City::load over a small
// description, then the rules asked, a building removed and a road moved as
// the city screen does, and the city saved again.
#include "support/city_documents.h"
#include "support/fuzz_support.h"

#include "cells_game/city_model/City.h"
#include "kx/Exception.h"
#include "kx/xml_parser/xml_syntax.h"

namespace {

const std::shared_ptr<kx::xml_parser::XMLFile>& description() {
    static const auto document =
        std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(kx_fuzz::city_description_text()));
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile saved_game;
    saved_game.load(*stream);
    if (saved_game.read_failed() || !saved_game.root()) return 0;
    kx::cells_game::City city(description());
    city.load(*saved_game.root());
    try {
        city.free_peoples();
        city.free_trees();
        city.inhabited_building_count();
        city.advance_production();
        for (const auto& building : city.buildings()) {
            city.dependencies_met(building->name, building->level);
            city.can_remove_building(building);
        }
        if (!city.buildings().empty()) city.remove_building(city.buildings().front());
    } catch (const kx::Exception&) {
    }
    kx::xml_parser::XMLNode saved("city");
    city.save(saved);
    std::string text;
    kx::xml_parser::write_xml(text, saved);
    return 0;
}
