#pragma once

#include <string>

namespace kx {
namespace base_game {
class AnimationInstance;
} // namespace base_game

namespace cells_game {

// Plays on from where the instance stands to the marker; without the marker,
// to the end (forwards) or to the start (backwards).
void play_to_marker(base_game::AnimationInstance& instance, const std::string& marker, bool reverse);

} // namespace cells_game
} // namespace kx
