// Links: kx_base_game
// Sources: src/cells_game/city_model/SavedCityLayout.cpp src/cells_game/city_model/road_tile_cells.cpp src/cells_game/screen_kit/layered_buttons.cpp src/cells_game/city_model/BaseZOrderedControl.cpp src/cells_game/city_model/BirdsControl.cpp src/cells_game/city_model/Building.cpp src/cells_game/city_model/BuildingDescription.cpp src/cells_game/city_model/BuildingLevelCost.cpp src/cells_game/city_model/City.cpp src/cells_game/city_model/CityHuman.cpp src/cells_game/city_model/CityItemLayer.cpp src/cells_game/city_model/CityMap.cpp src/cells_game/city_model/CityMapResourceContext.cpp src/cells_game/city_model/CityParticle.cpp src/cells_game/city_model/CityScrollControl.cpp src/cells_game/city_model/CityStandHuman.cpp src/cells_game/city_model/CloudsControl.cpp src/cells_game/city_model/Road.cpp src/cells_game/city_model/RoadConnectionPoint.cpp src/cells_game/city_model/ZOrderingControlsContainer.cpp src/cells_game/city_model/city_cell_position.cpp src/cells_game/city_model/city_errors.cpp src/cells_game/city_model/city_fades.cpp src/cells_game/city_model/city_resources.cpp  src/cells_game/screen_kit/FrameListControl.cpp src/cells_game/screen_kit/frame_list_resources.cpp src/cells_game/player/game_resources.cpp src/cells_game/player/Hiscores.cpp src/cells_game/screen_kit/unsigned_text.cpp src/cells_game/player/CellsLevelDescription.cpp src/cells_game/player/FriendsList.cpp
// A stored city (a game snapshot) through the XML reader into the previews'
// saved layout against a live city: roads, tiles, buildings, standing people,
// then walkers and traders moved for a while. Nothing is written outside the
// 60 x 60 grid and the lists keep their bound.
#include "support/city_documents.h"
#include "support/fuzz_support.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/SavedCityLayout.h"
#include "kx/Exception.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto city = std::make_shared<kx::cells_game::City>(std::make_shared<kx::xml_parser::XMLFile>(
        kx::xml_parser::read_xml(kx_fuzz::city_description_text())));
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile snapshot;
    snapshot.load(*stream);
    if (snapshot.read_failed() || !snapshot.root()) return 0;
    kx::system_tools::seed_random(7);
    using kx::cells_game::SavedCityLayout;
    SavedCityLayout layout(nullptr, city.get(), snapshot.root());
    layout.grid = std::make_shared<kx::cells_game::CityMap>();
    layout.road_layer = std::make_shared<kx::base_game::AnimatedControl>(nullptr, "roads");
    layout.shadow_layer = std::make_shared<kx::base_game::AnimatedControl>(nullptr, "shadow_z_orderer");
    layout.depth_layer = std::make_shared<kx::cells_game::ZOrderingControlsContainer>("z_orderer", nullptr);
    try {
        layout.build();
        for (int i = 0; i < 20; ++i) layout.update_people(0.5f);
    } catch (const kx::Exception&) {
        return 0;
    }
    KX_FUZZ_CHECK(layout.grid->cells.size() == 3600u);
    KX_FUZZ_CHECK(layout.roads.size() <= SavedCityLayout::kMaxEntries);
    KX_FUZZ_CHECK(layout.buildings.size() <= SavedCityLayout::kMaxEntries);
    return 0;
}
