/*
 * Keeps a drifting set of clouds, each a clone of a randomly chosen layer of a scene. The
 * constructor scatters a first batch over the whole view, as if the drift had long been running;
 * after that on_update adds one at an upwind edge whenever the spawn timer runs out. The same
 * update moves every cloud and drops those that have passed the edge they head for. A cloud is
 * held both in the clouds list and as a child control, and the two are kept in step.
 */
#include "cells_game/city_model/CloudsControl.h"

#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/random_up_to.h"
#include "kx/system_tools/random.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace {

float random_unit() { return base_game::random_up_to(1.0f); }

} // namespace

CloudsControl::CloudsControl(const mathematics::Vector2f& size, user_interface::UserInterfaceContext* context,
                             const std::string& scene, const mathematics::Vector2f& direction_, float interval_min_,
                             float interval_max_, float speed_min_, float speed_max_, float scale_)
    : AnimatedControl(context, "clouds"),
      interval_min(interval_min_),
      interval_max(interval_max_),
      speed_min(speed_min_),
      speed_max(speed_max_),
      scale(scale_) {
    set_size(size);
    spawn_timer = interval_min + random_unit() * (interval_max - interval_min);
    // Scaled to unit length so that the speed alone sets how fast a cloud moves: (3, 4) becomes
    // (0.6, 0.8). A direction too short to divide by becomes straight left.
    const float length = std::sqrt(direction_.x * direction_.x + direction_.y * direction_.y);
    direction = length < 0.0001f ? mathematics::Vector2f(-1.0f, 0.0f)
                                 : mathematics::Vector2f(direction_.x / length, direction_.y / length);
    const int n = initial_count(size, interval_min, interval_max, speed_min, speed_max);
    // Must be loaded before the loop below, because spawn_cloud does nothing without prototypes.
    prototypes = std::make_shared<base_game::LayeredControls>(context, nullptr,
                                                              base_game::get_ui_scene_description(scene));
    for (int i = 0; i < n; ++i) spawn_cloud(true);
}

CloudsControl::~CloudsControl() = default;

int CloudsControl::initial_count(const mathematics::Vector2f& size, float interval_min, float interval_max,
                                 float speed_min, float speed_max) {
    const float mean_speed = (speed_min + speed_max) / 2.0f;
    const float mean_interval = (interval_min + interval_max) / 2.0f;
    if (!(mean_speed > 0.0f) || !(mean_interval > 0.0f)) return 0;
    const float diagonal = std::sqrt(size.x * size.x + size.y * size.y);
    // Crossing time divided by spawn interval: a 300 by 400 view has a diagonal of 500, which at
    // mean speed 20 takes 25 s, and a mean interval of 2.5 s gives 10 clouds.
    const float n = diagonal / mean_speed / mean_interval;
    if (!(n > 0.0f)) return 0;
    // The cap is tested before the cast, since converting a float too large for int is undefined.
    return n >= static_cast<float>(kMaxInitialClouds) ? kMaxInitialClouds : static_cast<int>(n);
}

void CloudsControl::spawn_cloud(bool initial) {
    if (!prototypes || prototypes->controls().empty()) return;
    const auto& layers = prototypes->controls();
    // The cast to an unsigned type comes before the remainder, so even a negative random number
    // gives a valid index.
    const auto& prototype = layers[static_cast<size_t>(system_tools::random_int()) % layers.size()];
    std::shared_ptr<user_interface::BaseControl> cloud = prototype->clone();
    mathematics::Matrix4x4f transform = cloud->local_transform();
    // Replaces any rotation or scale of the prototype with the uniform scale; the removal test in
    // on_update relies on it when it multiplies the cloud's size.
    transform(0, 0) = scale;
    transform(0, 1) = 0.0f;
    transform(1, 0) = 0.0f;
    transform(1, 1) = scale;
    cloud->set_transform(transform);
    add_child(cloud);
    const float w = size().x, h = size().y;
    const mathematics::Vector2f own = cloud->size();
    if (initial) {
        const float y = random_unit() * h;
        cloud->set_position({random_unit() * w, y});
    } else {
        // One draw along width plus height picks the edge in proportion to its length. In an 800
        // by 600 view, 300 means the top or bottom edge at x 300, and 900 means a side edge at y
        // 100. Clouds entering from the top or left start back by their scaled size, just out of
        // view.
        const float t = random_unit() * (w + h);
        if (t < w)
            cloud->set_position({t, direction.y > 0.0f ? -(own.y * scale) : h});
        else
            cloud->set_position({direction.x > 0.0f ? -(own.x * scale) : w, t - w});
    }
    const float speed = speed_min + random_unit() * (speed_max - speed_min);
    clouds.push_back({direction.x * speed, direction.y * speed, cloud});
}

void CloudsControl::on_update(float dt) {
    AnimatedControl::on_update(dt);
    spawn_timer -= dt;
    if (spawn_timer < 0.0f) {
        // The timer is set afresh, not added to, so a long frame still spawns a single cloud.
        spawn_timer = interval_min + random_unit() * (interval_max - interval_min);
        spawn_cloud(false);
    }
    const float w = size().x, h = size().y;
    clouds.erase(std::remove_if(clouds.begin(), clouds.end(),
                                [&](const Cloud& cloud) {
                                    // The position is kept in the matrix's translation row. Moving
                                    // the cloud inside the predicate works because remove_if
                                    // applies it exactly once to each element.
                                    const mathematics::Matrix4x4f& m = cloud.control->local_transform();
                                    const float x = m(3, 0) + cloud.vx * dt;
                                    const float y = m(3, 1) + cloud.vy * dt;
                                    cloud.control->set_position({x, y});
                                    const mathematics::Vector2f own = cloud.control->size();
                                    // A cloud drifting right is tested only against the right
                                    // edge, so one just spawned beyond the left edge is not
                                    // dropped at once; the other directions work alike.
                                    const bool stays = (cloud.vx > 0.0f || x + own.x * scale > 0.0f) &&
                                                       (cloud.vy > 0.0f || y + own.y * scale > 0.0f) &&
                                                       (cloud.vx <= 0.0f || x < w) && (cloud.vy <= 0.0f || y < h);
                                    if (!stays) remove_child(cloud.control.get());
                                    return !stays;
                                }),
                 clouds.end());
}

} // namespace cells_game
} // namespace kx
