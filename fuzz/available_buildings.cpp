// Links: kx_xml_parser
// Sources: src/cells_game/city_dialogs/city_dialog_data.cpp
// "available_buildings.xml" through the XML reader, each entry the building
// dialogs ask for (every kind of the demo city, the architect's two steps and
// whatever the document names) read for its face and text key.
#include "support/fuzz_support.h"

#include "cells_game/city_dialogs/city_dialog_data.h"
#include "kx/xml_parser/XMLFile.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile document;
    document.load(*stream);
    if (document.read_failed()) return 0;
    std::vector<std::string> names = {"house",   "well",      "mill",           "mine",
                                      "statue",  "market",    "architect_trees", "architect_workers",
                                      "alchemist", "armory", ""};
    if (document.root()) {
        for (const auto& child : document.root()->children()) names.push_back(child->name());
    }
    for (const std::string& name : names) {
        const auto entry = kx::cells_game::available_buildings_entry(document, name);
        if (!entry) continue;
        KX_FUZZ_CHECK(entry->name() == name);
        kx::cells_game::available_building_face(*entry);
        kx::cells_game::available_building_text_key(*entry, "available_" + name);
    }
    return 0;
}
