#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class BaseScreenControl;
} // namespace base_game

namespace cells_game {

class GameRun;

// The mini-game screen of the kind (names compared exactly), built on the
// loader thread; empty for a kind without a screen, so the change is dropped.
std::shared_ptr<base_game::BaseScreenControl> build_minigame_screen(const std::string& kind, GameRun* game_screen,
                                                                    uint32_t level);
// Whether build_minigame_screen has a screen for the kind.
bool minigame_kind_has_screen(const std::string& kind);

} // namespace cells_game
} // namespace kx
