// Links: kx_xml_parser
// Sources: src/cells_game/city_dialogs/city_dialog_data.cpp
// "tooltip_hints.xml" through the XML reader, each key the hint bubbles ask
// for placed on a centred and an uncentred screen: positions stay finite.
#include "support/fuzz_support.h"

#include "cells_game/city_dialogs/city_dialog_data.h"
#include "kx/xml_parser/XMLFile.h"

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile document;
    document.load(*stream);
    if (document.read_failed()) return 0;
    // These keys are looked up whether or not the input holds them, so the lookup also runs for
    // absent entries.
    std::vector<std::string> keys = {"more_peoples_res", "more_trees_res",   "more_trees_dep",
                                     "more_trees_dep_upgrade", "more_building_upgrade", "more_gold",
                                     "more_silver",      "more_shop_silver", "more_building_house",
                                     "more_building_house_rev"};
    // A document can pass the read check and still have no root, hence the test. Adding the root's
    // child names gets entries under other names placed too; a name that repeats a fixed key is
    // just looked up again.
    if (document.root()) {
        for (const auto& child : document.root()->children()) keys.push_back(child->name());
    }
    for (const std::string& key : keys) {
        const auto entry = kx::cells_game::tooltip_hint_entry(document, key);
        if (!entry) continue;
        for (const kx::mathematics::Vector2f centring : {kx::mathematics::Vector2f(0, 0),
                                                          kx::mathematics::Vector2f(128, 128)}) {
            const auto at = kx::cells_game::tooltip_hint_position(*entry, centring);
            // A plain range comparison could miss a NaN, since comparisons with NaN are false;
            // isfinite rejects NaN and both infinities. A failed check aborts the run.
            KX_FUZZ_CHECK(std::isfinite(at.x) && std::isfinite(at.y));
        }
    }
    return 0;
}
