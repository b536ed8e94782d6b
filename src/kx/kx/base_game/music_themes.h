#pragma once

#include <string>

namespace kx {
namespace base_game {

// Pushes a looping theme of the streamed sound of that name on the process-wide manager.
void play_music_theme(const std::string& name);
// Replaces the top theme by a looping pair of two streamed sounds played together.
void play_music_theme_pair(const std::string& first, const std::string& second);

} // namespace base_game
} // namespace kx
