/*
 * Keeps flocks of ravens crossing the city view from left to right. Each update of the container
 * drops the flocks that are wholly past the right edge, counts down to the next release, and then
 * hides the birds above sky_top. A bird moves itself by its own velocity in its own update. Every
 * bird is held both in flocks and as a child control, so the two must be changed together.
 */
#include "cells_game/city_model/BirdsControl.h"

#include "cells_game/city_model/CityItemLayer.h"
#include "kx/base_game/random_up_to.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace {

float f() { return base_game::random_up_to(1.0f); }

mathematics::Vector2f bird_position(const user_interface::BaseControl& control) {
    // The translation sits in row 3 of the transform.
    return {control.local_transform()(3, 0), control.local_transform()(3, 1)};
}

} // namespace

Bird::Bird(const mathematics::Vector2f& velocity_, user_interface::UserInterfaceContext* context,
           const std::string& frame_list)
    : AnimatedControl(context, "bird"), velocity(velocity_) {
    const std::string name = frame_list + "/" + frame_list + "30";
    auto flapping = std::make_shared<FrameListControl>(context, name);
    load_frame_list(*flapping, name);
    // Birds of one flock flap out of step.
    flapping->update(f() * 0.5f);
    frames.push_back(flapping);
    add_child(flapping);
}

void Bird::on_update(float dt) {
    AnimatedControl::on_update(dt);
    set_position(bird_position(*this) + velocity * dt);
}

BirdsControl::BirdsControl(const mathematics::Vector2f& size, user_interface::UserInterfaceContext* context)
    : AnimatedControl(context, "birds") {
    disable();
    set_size(size);
    // Loads the raven frames in advance.
    Bird(mathematics::Vector2f(0.0f, 10.0f), context, "raven_c");
}

void BirdsControl::release_flock() {
    const float radius = 80.0f + 80.0f * f();
    // The flock starts in a disc whose right edge touches x = 0, so its birds' positions begin
    // left of the view: with radius 120 they lie between -240 and 0.
    const float x0 = -radius;
    const float y0 = radius + f() * (size().y + 400.0f);
    const float speed = 80.0f + 16.0f * f();
    // One direction is drawn for the whole flock, so it keeps its shape. It points right and
    // slightly upwards, y growing downwards.
    float dx = 55.0f, dy = 20.0f * f() - 32.0f;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Brought to unit length so that speed alone decides how fast the birds fly.
    dx /= length;
    dy /= length;
    std::vector<std::shared_ptr<Bird>> flock;
    for (int i = 0; i < kFlockSize; ++i) {
        const float angle = 6.2831855f * f();
        const float d = f() * radius;
        auto bird = std::make_shared<Bird>(mathematics::Vector2f(dx * speed, dy * speed), context(), "raven_c");
        flock.push_back(bird);
        bird->set_position({x0 + d * std::cos(angle), y0 + d * std::sin(angle)});
        add_child(bird);
    }
    flocks.push_back(std::move(flock));
}

void BirdsControl::on_update(float dt) {
    AnimatedControl::on_update(dt);
    const float right = size().x + kCullMargin;
    flocks.erase(std::remove_if(flocks.begin(), flocks.end(),
                                [&](const std::vector<std::shared_ptr<Bird>>& flock) {
                                    // One bird short of the limit keeps the whole flock; in a view
                                    // 1000 wide the limit is 1160.
                                    for (const auto& bird : flock)
                                        if (bird_position(*bird).x < right) return false;
                                    for (const auto& bird : flock) remove_child(bird.get());
                                    return true;
                                }),
                 flocks.end());
    flock_timer -= dt;
    // The timer starts at zero, so the first flock comes with the first update.
    if (flock_timer <= 0.0f) {
        flock_timer = 10.0f + 5.0f * f();
        release_flock();
    }
    // Comes after the release so that new birds are judged too, and uses world coordinates because
    // sky_top is a screen row.
    for (const auto& flock : flocks)
        for (const auto& bird : flock) bird->set_visible(bird->world_transform()(3, 1) >= sky_top);
}

} // namespace cells_game
} // namespace kx
