#include "cells_game/city_screen/CityScreen.h"

// The operations of the city screen's second part (context menu, walkers and
// traders, signs and effects, hero look). Until that part
// is built they do nothing.

namespace kx {
namespace cells_game {

void CityScreen::on_building_clicked(const std::shared_ptr<Building>&) {}
void CityScreen::close_context_menu() {}
void CityScreen::spawn_random_human() {}
void CityScreen::spawn_trader() {}
void CityScreen::spawn_standing_humans() {}
void CityScreen::refresh_hero_look() {}
void CityScreen::place_landmark_characters() {}
void CityScreen::start_festival() {}

} // namespace cells_game
} // namespace kx
