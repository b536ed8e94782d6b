/*
 * Runs two sounds as one music theme. Volume, update, play and stop are small functions handed to
 * each, which alone decides which of the two sounds are reached.
 */
#include "kx/base_game/PairMusicTheme.h"

#include <algorithm>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(PairMusicTheme);

PairMusicTheme::PairMusicTheme(std::shared_ptr<sound_system::BaseSound2D> first,
                               std::shared_ptr<sound_system::BaseSound2D> second, bool looping)
    : first_(std::move(first)), second_(std::move(second)), looping_(looping) {}

int32_t PairMusicTheme::type_id() const { return s_type_id; }

template <class F>
void PairMusicTheme::each(F&& f) {
    // A second sound without a first is skipped too.
    if (!first_) return;
    f(*first_);
    if (second_) f(*second_);
}

void PairMusicTheme::apply_volume() {
    // Both sounds get the same product: level 0.5 and volume 0.8 give 0.4.
    const float v = level() * volume();
    each([v](sound_system::BaseSound2D& s) { s.set_volume(v); });
}

void PairMusicTheme::update(float) {
    each([](sound_system::BaseSound2D& s) { s.update(); });
}

void PairMusicTheme::play() {
    each([this](sound_system::BaseSound2D& s) {
        s.set_looping(looping_);
        s.play();
    });
}

void PairMusicTheme::stop() {
    each([](sound_system::BaseSound2D& s) { s.stop(); });
}

void PairMusicTheme::resume() {
    if (first_) {
        play();
        // play sets no volume itself, so the current one is applied after it.
        apply_volume();
    }
}

void PairMusicTheme::on_fade_out() {}

float PairMusicTheme::length() {
    if (!first_) return 1.0f;
    return second_ ? std::max(first_->length(), second_->length()) : first_->length();
}

// The result has two entries and either may be null. The pointers are borrowed from the theme.
std::vector<const sound_system::BaseSound2D*> PairMusicTheme::sounds() const {
    return {first_.get(), second_.get()};
}

} // namespace base_game
} // namespace kx
