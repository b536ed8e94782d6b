#pragma once

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game
namespace cells_game {

class CityScreen;
class GameRun;

// Loads what the city's dialogs, markers, effects and sounds will need, inside
// the screen's resource group, so they are resident while the screen lives.
void warm_up_city_resources(CityScreen& screen, GameRun* game, const base_game::LayeredControls* building_previews);

} // namespace cells_game
} // namespace kx
