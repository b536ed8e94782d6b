/*
 * Plays a firework show built from one main layer with the bursts as its children, so putting the
 * main layer into a container or taking it out carries the bursts along. Adding the show starts
 * it; update then counts a timer down, replays everything while repeats remain, and at last calls
 * stop. The active flag stays true through the closing fade and drops when that fade ends, which
 * tells the owner that the show is over.
 */
#include "cells_game/city_model/CityParticle.h"

#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_fades.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/random_up_to.h"

namespace kx {
namespace cells_game {

namespace {

constexpr float kBurstDelays[CityParticle::kBursts] = {0.96f, 1.2f, 1.4f};
const mathematics::Vector2f kBurstPositions[CityParticle::kBursts] = {{-49.0f, -85.0f}, {-68.0f, -50.0f}, {-8.0f, 0.0f}};

float next_interval() { return 5.0f + base_game::random_up_to(2.0f); }

// Rewinds the frames but leaves start_delay alone, so update has to set the bursts' delays again
// itself.
void replay(FrameListControl& frames) {
    frames.elapsed = 0.0f;
    frames.playing = true;
    frames.repeats = 0;
}

} // namespace

CityParticle::CityParticle(user_interface::UserInterfaceContext* context_, const std::string& frame_list,
                           const mathematics::Vector2f& point)
    : context(context_) {
    timer = next_interval();
    main_layer = CityItemLayer::from_frame_list(frame_list, context);
    main_layer->disable();
    main_layer->repeats = 0;
    main_layer->speed = 1.0f + base_game::random_up_to(0.25f);
    main_layer->picture_offset = {-73.0f, -206.0f};
    // Played out, a show leaves no spent sparks hanging in the air till its next play.
    main_layer->add_frame(nullptr);
    // Comes after add_frame so that the total is taken with the empty frame in the list.
    main_layer->update_total_time();
    main_layer->place_at_anchor();
    for (int i = 0; i < kBursts; ++i) {
        auto burst = std::make_shared<FrameListControl>(context, "particles");
        load_frame_list(*burst, "fw30/fw30");
        burst->add_frame(nullptr);
        burst->update_total_time();
        // Unlit until its rocket has risen.
        burst->set_visible(false);
        burst->disable();
        burst->repeats = 0;
        burst->start_delay = kBurstDelays[i];
        burst->set_position(kBurstPositions[i]);
        main_layer->add_child(burst);
        bursts[static_cast<size_t>(i)] = burst;
    }
    main_layer->set_position(mathematics::Vector2f(), mathematics::Vector2f(), point);
    if (const auto fade = attach_city_fade(main_layer)) fade->apply_at(fade->time);
}

// The callback given in stop captures this, and the shared layer may outlive the show, so it must
// not keep that callback.
CityParticle::~CityParticle() { clear_fade_callback(main_layer.get()); }

void CityParticle::add_to_containers(ZOrderingControlsContainer* container) {
    if (container) container->add_item(main_layer);
    start();
}

void CityParticle::remove_from_containers(ZOrderingControlsContainer* container) {
    if (container) container->remove_item(main_layer);
}

void CityParticle::start() {
    active = true;
    play_fade(main_layer.get(), true);
}

void CityParticle::stop() {
    // The flag is still true while the fade runs; only the end callback below clears it.
    if (!active) return;
    // Without its fade the show ends at once, or the screen would keep it for good.
    const auto& fade = main_layer ? main_layer->animation_instance : nullptr;
    if (!fade || !fade->animation) {
        active = false;
        return;
    }
    play_fade(main_layer.get(), false, [this] { active = false; });
}

void CityParticle::hold_back(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(seconds > 0.0f)) return;
    // The show's delay runs at its speed, its bursts' at theirs.
    main_layer->start_delay += seconds * main_layer->speed;
    for (const auto& burst : bursts) burst->start_delay += seconds;
    // The replay timer moves by the same amount, which keeps the gap between first and second
    // play. Held back 2 s at speed 1.25, the main layer's delay grows by 2.5, the bursts' delays
    // and the timer by 2.
    timer += seconds;
}

void CityParticle::update(float dt) {
    if (!active) return;
    // A show held back stands unseen on the ground, not as a rocket that never rises.
    main_layer->set_visible(main_layer->start_delay <= 0.0f);
    for (const auto& burst : bursts)
        if (burst) burst->set_visible(burst->start_delay <= 0.0f);
    timer -= dt;
    if (timer >= 0.0f) return;
    // The constructor sets up the first play and repeats starts at 2: the first two expiries
    // replay and leave 1, then 0, and the third ends the show.
    if (repeats > 0) {
        --repeats;
        timer = next_interval();
        replay(*main_layer);
        for (int i = 0; i < kBursts; ++i) {
            replay(*bursts[static_cast<size_t>(i)]);
            bursts[static_cast<size_t>(i)]->start_delay = kBurstDelays[i];
        }
    } else if (repeats == 0) {
        // At -1 neither branch matches, so the updates that run during the fade do not call stop
        // again.
        repeats = -1;
        stop();
    }
}

} // namespace cells_game
} // namespace kx
