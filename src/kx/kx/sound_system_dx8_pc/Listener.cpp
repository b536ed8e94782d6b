/*
 * Passes the inherited listener fields on to the output's listener. Changing a field sends nothing
 * by itself; the matching apply has to follow. The answers of the output's setters are not looked
 * at.
 */
#include "kx/sound_system_dx8_pc/Listener.h"

namespace kx {
namespace sound_system_dx8_pc {

namespace {
platform::sound::Vector3 to_output(const mathematics::Vector3<float>& v) { return {v.x, v.y, v.z}; }
} // namespace

Listener::Listener(std::shared_ptr<platform::sound::SoundListener> listener) : listener_(std::move(listener)) {}

void Listener::apply_position() { listener_->set_position(to_output(position)); }

void Listener::apply_velocity() { listener_->set_velocity(to_output(velocity)); }

// Front and top travel in one call, so a change to either one sends both.
void Listener::apply_orientation() { listener_->set_orientation(to_output(front), to_output(top)); }

void Listener::apply_front_and_top() { apply_orientation(); }

void Listener::apply_distance_factor() { listener_->set_distance_factor(distance_factor); }

void Listener::apply_doppler_factor() { listener_->set_doppler_factor(doppler_factor); }

void Listener::apply_rolloff_factor() { listener_->set_rolloff_factor(rolloff_factor); }

} // namespace sound_system_dx8_pc
} // namespace kx
