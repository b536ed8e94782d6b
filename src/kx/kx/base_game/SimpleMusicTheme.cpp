/*
 * Plays a single sound as a music theme, passing each theme call on to it when there is one.
 */
#include "kx/base_game/SimpleMusicTheme.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(SimpleMusicTheme);

SimpleMusicTheme::SimpleMusicTheme(std::shared_ptr<sound_system::BaseSound2D> sound, bool looping)
    : sound_(std::move(sound)), looping_(looping) {}

int32_t SimpleMusicTheme::type_id() const { return s_type_id; }

void SimpleMusicTheme::apply_volume() {
    // A level of 0.5 and a theme volume of 0.8 set the sound to 0.4.
    if (sound_) sound_->set_volume(level() * volume());
}

void SimpleMusicTheme::update(float) {
    if (sound_) sound_->update();
}

void SimpleMusicTheme::play() {
    if (sound_) {
        sound_->set_looping(looping_);
        sound_->play();
    }
}

void SimpleMusicTheme::stop() {
    if (sound_) sound_->stop();
}

void SimpleMusicTheme::resume() {
    if (sound_) {
        play();
        // Brings the restarted sound to the current level and volume.
        apply_volume();
    }
}

void SimpleMusicTheme::on_fade_out() {}

float SimpleMusicTheme::length() { return sound_ ? sound_->length() : 1.0f; }

// Has one entry even without a sound; that entry is then null.
std::vector<const sound_system::BaseSound2D*> SimpleMusicTheme::sounds() const { return {sound_.get()}; }

} // namespace base_game
} // namespace kx
