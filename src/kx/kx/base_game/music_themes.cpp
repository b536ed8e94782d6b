/*
 * Builds looping themes from sound names and hands them to the shared theme manager.
 */
#include "kx/base_game/music_themes.h"

#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/PairMusicTheme.h"
#include "kx/base_game/SimpleMusicTheme.h"
#include "kx/sound_system/sound_resources.h"

namespace kx {
namespace base_game {

void play_music_theme(const std::string& name) {
    // Loaded before the manager's lock is taken.
    auto theme = std::make_shared<SimpleMusicTheme>(sound_system::get_streamed_sound_2d(name), true);
    MusicThemeManager::instance().push(theme);
}

void play_music_theme_pair(const std::string& first, const std::string& second) {
    auto theme = std::make_shared<PairMusicTheme>(sound_system::get_streamed_sound_2d(first),
                                                  sound_system::get_streamed_sound_2d(second), true);
    // Both sounds are fetched before the pop, so the old theme stays on top while they load. The
    // pop must come before the push, or it would take off the new pair.
    MusicThemeManager& manager = MusicThemeManager::instance();
    manager.pop();
    manager.push(theme);
}

} // namespace base_game
} // namespace kx
