#pragma once

#include "kx/sound_system/BaseSound2D.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {

// The effects volume (1.0 full); start-up stores "sound.sfx_volume" in it, the options
// screen changes it. Every effect is played at it.
float& sfx_volume();

// Loads an effect ahead of its first use; empty when there is no such sound.
std::shared_ptr<sound_system::BaseSound2D> get_sound(const std::string& name);

// Restarts the shared effect of that name from its beginning at the volume, once
// (not looping). Nothing happens, and the result is empty, when there is no such sound.
std::shared_ptr<sound_system::BaseSound2D> play_sound(float volume, const std::string& name);

} // namespace base_game
} // namespace kx
