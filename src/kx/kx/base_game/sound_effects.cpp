/*
 * Fetches effects by name, starts them, and holds the one effects volume of the process.
 */
#include "kx/base_game/sound_effects.h"

#include "kx/sound_system/sound_resources.h"

namespace kx {
namespace base_game {

float& sfx_volume() {
    static float volume = 1.0f;
    return volume;
}

std::shared_ptr<sound_system::BaseSound2D> get_sound(const std::string& name) {
    return sound_system::get_sound_2d(name);
}

std::shared_ptr<sound_system::BaseSound2D> play_sound(float volume, const std::string& name) {
    std::shared_ptr<sound_system::BaseSound2D> sound = sound_system::get_sound_2d(name);
    if (sound) {
        sound->set_volume(volume);
        // An earlier call may have left this shared sound playing, so it is stopped before it
        // starts again.
        sound->stop();
        sound->set_looping(false);
        sound->play();
    }
    return sound;
}

} // namespace base_game
} // namespace kx
