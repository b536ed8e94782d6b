#pragma once
// A mahjong board cleared by clicks as a player clears it, shared by the
// walks that reach a mahjong game from the menu or from a city offer.
#include "Walk.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
class BaseMahjongLevelScreen;
} // namespace cells_game
} // namespace kx

namespace walk {

std::shared_ptr<kx::cells_game::BaseMahjongLevelScreen> mahjong_on_view(const Turn& t);
// The mini-games' result dialog on view and taking clicks.
bool minigame_result_shown(const Turn& t);
// `clicks` steps, each the next tile of a free pair (or the reshuffle message
// answered), until the result shows; the steps left then wait on the result.
// The first reshuffle message is saved as `reshuffle_shot` when one is given.
std::vector<Step> clear_mahjong_steps(const std::string& what, int clicks, const std::string& reshuffle_shot = std::string());

} // namespace walk
