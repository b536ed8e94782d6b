// Links: kx_base_game
// Sources: src/cells_game/city_model/BuildingDescription.cpp src/cells_game/city_model/BuildingLevelCost.cpp src/cells_game/city_model/City.cpp src/cells_game/city_model/CityMap.cpp src/cells_game/city_model/CityMapResourceContext.cpp src/cells_game/city_model/Road.cpp src/cells_game/city_model/RoadConnectionPoint.cpp src/cells_game/city_model/city_errors.cpp src/cells_game/city_model/city_resources.cpp src/cells_game/player/Hero.cpp src/cells_game/player/progression_money.cpp src/cells_game/player/GameConfig.cpp src/cells_game/player/Hiscores.cpp src/cells_game/screen_kit/unsigned_text.cpp src/cells_game/player/game_resources.cpp src/cells_game/player/CellsLevelDescription.cpp src/cells_game/player/FriendsList.cpp
// The game data of a profile ("game" element) through the XML reader: its
// hero (with the city inside) loaded as the game screen loads it, dressed,
// and saved again.
#include "support/city_documents.h"
#include "support/fuzz_support.h"

#include "cells_game/city_model/City.h"
#include "cells_game/player/Hero.h"
#include "kx/Exception.h"
#include "kx/xml_parser/xml_syntax.h"

namespace {

std::shared_ptr<kx::xml_parser::XMLFile> document(const std::string& text) {
    return std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto hero_description = document(kx_fuzz::hero_description_text());
    static const auto city_description = document(kx_fuzz::city_description_text());
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile saved_game;
    saved_game.load(*stream);
    if (saved_game.read_failed() || !saved_game.root()) return 0;
    const auto hero_node = saved_game.root()->child("hero");
    if (!hero_node) return 0;
    kx::cells_game::Hero hero(hero_description, std::make_shared<kx::cells_game::City>(city_description));
    try {
        hero.load(*hero_node);
    } catch (const kx::Exception&) {
        return 0;
    }
    for (int i = -1; i < static_cast<int>(hero.wears.size()) + 1; ++i) {
        if (const auto wear = hero.wear_at(i)) hero.dress_wear(wear->name);
    }
    for (const auto& bonus : hero.bonuses) hero.bonus_count(bonus.first);
    auto saved = std::make_shared<kx::xml_parser::XMLNode>("hero");
    hero.save(*saved);
    hero.save_short(*saved);
    return 0;
}
