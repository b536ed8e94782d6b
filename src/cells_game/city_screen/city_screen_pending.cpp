#include "cells_game/city_screen/CityScreen.h"

// The operations of the city screen's second part (context menu, walkers and
// traders, signs and effects, hero look). Until that part
// is built they do nothing.

namespace kx {
namespace cells_game {

void CityScreen::rebuild_resource_effects() {}
void CityScreen::setup_resource_sign(const std::shared_ptr<Building>&) {}
void CityScreen::play_new_mark_effects() {}
void CityScreen::play_chapter_sign_effect() {}
void CityScreen::play_level_sign_effect() {}

} // namespace cells_game
} // namespace kx
