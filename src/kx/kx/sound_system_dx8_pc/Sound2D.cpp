/*
 * Connects the 2D sound interface to a SoundVoices object, which does the loading, playing and
 * locking. The streamed and looping settings are read anew for each call that needs them, so a
 * change to looping reaches the voices with the next play, stop or update.
 */
#include "kx/sound_system_dx8_pc/Sound2D.h"

#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"

namespace kx {
namespace sound_system_dx8_pc {

namespace ps = platform::sound;

namespace {
// Carries the name used when a failure is raised and the buffer flags for each way of loading. The
// final false means no 3D side is requested from the buffer.
const SoundVoices::Kind kSound2D{
    "Sound2D",
    ps::kBufferGetCurrentPosition2 | ps::kBufferCtrlVolume | ps::kBufferCtrlPan | ps::kBufferCtrlFrequency,
    ps::kBufferCtrlVolume | ps::kBufferCtrlPan,
    ps::Algorithm3D::Default,
    false,
};
} // namespace

Sound2D::Sound2D(DX8SoundDevice* device) : DXSound2D(device), voices_(device, kSound2D) {}

void Sound2D::load_sound(std::shared_ptr<std::istream> stream, bool) {
    voices_.load_sound(std::move(stream), streamed(), looping());
}

void Sound2D::play() { voices_.play(streamed(), looping()); }

void Sound2D::stop() { voices_.stop(streamed(), looping()); }

void Sound2D::pause() { voices_.pause(); }

void Sound2D::update() { voices_.update(streamed(), looping()); }

void Sound2D::set_volume(float volume) { voices_.set_volume(volume); }

float Sound2D::volume() { return voices_.volume(); }

float Sound2D::length() { return voices_.length(); }

void Sound2D::set_pan(float pan) { voices_.set_pan(pan); }

float Sound2D::pan() { return voices_.pan(); }

} // namespace sound_system_dx8_pc
} // namespace kx
