// Links: kx_base_game
// Sources: src/cells_game/previews/saved_hero_look.cpp src/cells_game/player/LevelsManager.cpp
// A stored game (a game snapshot) through the XML reader into what the hero
// preview reads of it: gender, face parts, dressed wears and the trophy count,
// against a catalogue of chapters 0 to 4 and a name without a chapter, and
// without a catalogue.
#include "support/fuzz_support.h"

#include "cells_game/player/LevelsManager.h"
#include "cells_game/previews/saved_hero_look.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx::cells_game;
    static const std::shared_ptr<const LevelsManager> catalogue = [] {
        auto levels = std::make_shared<LevelsManager>();
        levels->load(std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(
            "<root><levels><l name='1_1'/><l name='2_1'/><l name='4_3'/><l name='0_2'/><l name='x'/></levels></root>")));
        return levels;
    }();
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile snapshot;
    snapshot.load(*stream);
    if (snapshot.read_failed() || !snapshot.root()) return 0;
    const kx::xml_parser::XMLNode& saved = *snapshot.root();
    const auto wears = saved.child("dressed_wears");
    for (const LevelsManager* levels : {catalogue.get(), static_cast<const LevelsManager*>(nullptr)}) {
        const SavedHeroLook look = read_saved_hero_look(saved, levels);
        KX_FUZZ_CHECK(look.trophies >= 0 && look.trophies <= 3);
        KX_FUZZ_CHECK(levels || look.trophies == 0);
        KX_FUZZ_CHECK(look.dressed_wears.size() == (wears ? wears->children().size() : 0u));
    }
    return 0;
}
