#pragma once

namespace kx {
namespace cells_game {

class CityScreen;

// Loads what the city's dialogs, markers, effects and sounds will need, inside
// the screen's resource group, so they are resident while the screen lives.
void warm_up_city_resources(CityScreen& screen);

} // namespace cells_game
} // namespace kx
