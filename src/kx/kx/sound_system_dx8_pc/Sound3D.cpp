/*
 * Connects the 3D sound interface to a SoundVoices object and sends the stored 3D values to the
 * output. Loading and playback are passed straight on, while the position, velocity, distance and
 * cone applies go through a shared helper that reaches the buffer's 3D side. That side comes into
 * being during load_sound, so on a device with an output the sound must be loaded before those
 * applies are called.
 */
#include "kx/sound_system_dx8_pc/Sound3D.h"

#include "kx/Exception.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"

namespace kx {
namespace sound_system_dx8_pc {

namespace ps = platform::sound;

namespace {
const SoundVoices::Kind kSound3D{
    "Sound3D",
    ps::kBufferGetCurrentPosition2 | ps::kBufferMute3DAtMaxDistance | ps::kBufferCtrlVolume | ps::kBufferCtrl3D,
    ps::kBufferMute3DAtMaxDistance | ps::kBufferCtrlVolume | ps::kBufferCtrl3D,
    ps::Algorithm3D::HrtfFull,
    true,
};

ps::Vector3 to_output_3d(const mathematics::Vector3<float>& v) { return {v.x, v.y, v.z}; }

// Whole degrees; angles no count holds become ones the output refuses.
uint32_t whole_degrees(float angle) {
    // Written as a negated test so that NaN, which fails every comparison, gives 0 just as
    // negative angles do.
    if (!(angle >= 0.0f)) {
        return 0;
    }
    // Checked before the cast, because converting a float too large for uint32_t is undefined. An
    // angle of 45.9 becomes 45.
    return angle >= 100000.0f ? 100000u : static_cast<uint32_t>(angle);
}
} // namespace

Sound3D::Sound3D(DX8SoundDevice* device) : DXSound3D(device), voices_(device, kSound3D) {}

// Runs f on the 3D side. The caller passes its own line and operation name, so the exception
// points at the apply that failed and not at this helper.
template <class F>
void Sound3D::apply(const char* what, int line, F&& f) {
    if (!voices_.has_output()) {
        return;
    }
    if (!voices_.with_sound_3d(f)) {
        throw make_unreachable("Sound3D", line, what);
    }
}

void Sound3D::load_sound(std::shared_ptr<std::istream> stream, bool) {
    voices_.load_sound(std::move(stream), streamed(), looping());
    const ps::Vector3 at = to_output_3d(position);
    // The answer is ignored on purpose: without an output no 3D side exists after loading, and
    // that must not make the load raise.
    voices_.with_sound_3d([&](ps::SoundBuffer3D& side) { side.set_position(at); });
}

void Sound3D::play() { voices_.play(streamed(), looping()); }

void Sound3D::stop() { voices_.stop(streamed(), looping()); }

void Sound3D::pause() { voices_.pause(); }

void Sound3D::update() { voices_.update(streamed(), looping()); }

void Sound3D::apply_position() {
    const ps::Vector3 at = to_output_3d(position);
    apply("set_emitter_pos", __LINE__, [&](ps::SoundBuffer3D& side) { side.set_position(at); });
}

void Sound3D::apply_velocity() {
    const ps::Vector3 v = to_output_3d(velocity);
    apply("set_velocity", __LINE__, [&](ps::SoundBuffer3D& side) { side.set_velocity(v); });
}

void Sound3D::apply_max_distance() {
    apply("set_max_dist", __LINE__, [&](ps::SoundBuffer3D& side) { side.set_max_distance(max_distance); });
}

void Sound3D::apply_min_distance() {
    apply("set_min_dist", __LINE__, [&](ps::SoundBuffer3D& side) { side.set_min_distance(min_distance); });
}

void Sound3D::apply_cone() {
    const uint32_t inside = whole_degrees(cone_inside_angle);
    const uint32_t outside = whole_degrees(cone_outside_angle);
    const ps::Vector3 orientation = to_output_3d(cone_orientation);
    // Angles, direction and outside volume are sent together, so changing one cone field sends the
    // others as they currently stand.
    apply("set_cone", __LINE__, [&](ps::SoundBuffer3D& side) {
        side.set_cone_angles(inside, outside);
        side.set_cone_orientation(orientation);
        side.set_cone_outside_volume(cone_outside_volume);
    });
}

// Volume belongs to the voice and not to its 3D side, so this does nothing on an unloaded sound
// instead of raising.
void Sound3D::apply_volume() { voices_.set_volume(volume); }

void Sound3D::apply_doppler_factor() { KX_THROW_NOT_IMPLEMENTED(); }

void Sound3D::apply_mode() { KX_THROW_NOT_IMPLEMENTED(); }

float Sound3D::length() { return voices_.length(); }

float Sound3D::volume_level() { return voices_.volume(); }

} // namespace sound_system_dx8_pc
} // namespace kx
