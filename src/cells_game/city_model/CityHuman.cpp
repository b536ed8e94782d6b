/*
 * Moves people along the city's roads: a route becomes a list of timed keys, and each update turns
 * elapsed time into a position and a facing. A description supplies the speed and the picture
 * layers, and belongs before a walk because key times are fixed when the walk starts. Reaching the
 * last key empties the list and runs the end callback, which may start the next walk. A turn
 * raises pending; the containers keep the old layers until they are removed and the current ones
 * added, which clears the flag.
 */
#include "cells_game/city_model/CityHuman.h"

#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_fades.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/random_up_to.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>

namespace kx {
namespace cells_game {

namespace {

using mathematics::Vector2f;

float distance(const Vector2f& a, const Vector2f& b) { return std::hypot(b.x - a.x, b.y - a.y); }

std::shared_ptr<CityItemLayer> make_layer(const xml_parser::XMLNode* element, user_interface::UserInterfaceContext* context,
                                          const Vector2f& jitter, float stretch) {
    // A missing element gives a null layer, so an orientation may lack its picture or its shadow.
    if (!element) return nullptr;
    auto layer = CityItemLayer::from_frame_list(element->attribute_string("resource", ""), context);
    layer->disable();
    layer->layer_offset = jitter;
    layer->picture_offset = {element->attribute_float("x", 0.0f), element->attribute_float("y", 0.0f)};
    layer->place_at_anchor();
    layer->scale_frame_times(stretch);
    layer->hidden_when_feet_covered = true;
    return layer;
}

struct RouteSearch {
    const RoadConnectionPoint* to = nullptr;
    std::vector<CityHuman::Route> routes;
    CityHuman::Route path;
    size_t entered = 0;

    // Simple routes can multiply exponentially with the number of crossings, so both bounds are
    // needed: one for many routes found, the other for long searches that find few.
    bool exhausted() const { return routes.size() >= CityHuman::kMaxRoutes || entered >= CityHuman::kMaxPointsEntered; }
    bool on_path(const Vector2f& point) const { return std::find(path.begin(), path.end(), point) != path.end(); }

    // Depth-first, with path holding the points from the start to here. With links A-B, A-C and
    // B-C and the target C, it stores A B C, steps back, then stores A C. The target is never
    // entered, so no route runs through it and it does not count towards entered.
    void visit(const RoadConnectionPoint* point) {
        for (const RoadConnectionPoint* next : point->neighbours) {
            if (exhausted()) return;
            if (!next || on_path(next->screen_position)) continue;
            if (next == to) {
                routes.push_back(path);
                routes.back().push_back(to->screen_position);
                continue;
            }
            ++entered;
            path.push_back(next->screen_position);
            visit(next);
            path.pop_back();
        }
    }
};

} // namespace

CityHuman::CityHuman(user_interface::UserInterfaceContext* context_) : CityHuman(context_, true) {}

CityHuman::CityHuman(user_interface::UserInterfaceContext* context_, bool draw_jitter) : context(context_) {
    if (!draw_jitter) return;
    // load_description hands this one offset to every layer it builds, so a person's picture and
    // shadow shift together.
    jitter.y = base_game::random_up_to(16.0f) - 8.0f;
    jitter.x = base_game::random_up_to(16.0f) - 8.0f;
}

CityHuman::~CityHuman() {
    end_callback = nullptr;
    orientations.clear();
}

void CityHuman::load_description(const xml_parser::XMLNode& element) {
    const auto& children = element.children();
    // A negative count is clamped to zero before the cast, which would otherwise make it huge.
    // Four declared with two children gives two.
    const int32_t declared = element.attribute_int("orientations", 1);
    // No more orientations than the element describes.
    const size_t n = static_cast<size_t>(std::clamp<int64_t>(declared, 0, static_cast<int64_t>(children.size())));
    // One draw serves both the speed and the frame times. A draw of 0.5 with a factor of 0.2 gives
    // 1.1, so a walk speed of 10 becomes 11.
    const float stretch = 1.0f + base_game::random_up_to(1.0f) * element.attribute_float("factor", 0.0f);
    speed = element.attribute_float("walk_speed", 10.0f) * stretch;
    // Key times are distances divided by speed, so zero, negative or non-finite values must not
    // get through.
    if (!std::isfinite(speed) || speed <= 0.0f) speed = 10.0f;
    const float frame_stretch = std::isfinite(stretch) && stretch > 0.0f ? stretch : 1.0f;
    orientations.assign(n, Orientation());
    for (size_t i = 0; i < n; ++i) {
        orientations[i].diffuse = make_layer(children[i]->child("diffuse_layer").get(), context, jitter, frame_stretch);
        orientations[i].shadow = make_layer(children[i]->child("shadow_layer").get(), context, jitter, frame_stretch);
    }
}

std::vector<CityHuman::Route> CityHuman::collect_routes(const RoadConnectionPoint* from, const RoadConnectionPoint* to) {
    RouteSearch search;
    if (!from || !to) return {};
    search.to = to;
    search.path.push_back(from->screen_position);
    search.visit(from);
    // The routes are a member of a local object, so without the explicit move they would be
    // copied.
    return std::move(search.routes);
}

// Dijkstra's search, with screen distance as the cost. From (0, 0) to (60, 0), a direct link costs
// 60 and beats the way through (30, 40), which costs 100.
CityHuman::Route CityHuman::shortest_route(const RoadConnectionPoint* from, const RoadConnectionPoint* to) {
    if (!from || !to || from == to) return {};
    std::map<const RoadConnectionPoint*, float> best;
    std::map<const RoadConnectionPoint*, const RoadConnectionPoint*> previous;
    using Item = std::pair<float, const RoadConnectionPoint*>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    best[from] = 0.0f;
    open.push({0.0f, from});
    while (!open.empty()) {
        const auto [cost, point] = open.top();
        open.pop();
        // A point is queued again whenever a cheaper way to it turns up; its older, dearer entries
        // are skipped here.
        if (cost > best[point]) continue;
        // Distances are not negative, so the first time the target leaves the queue its cost is
        // final.
        if (point == to) break;
        for (const RoadConnectionPoint* next : point->neighbours) {
            if (!next) continue;
            const float through = cost + distance(point->screen_position, next->screen_position);
            const auto known = best.find(next);
            if (known != best.end() && known->second <= through) continue;
            best[next] = through;
            previous[next] = point;
            open.push({through, next});
        }
    }
    // Only points reached over a link have a predecessor; without one for the target there is no
    // chain to follow back.
    if (!previous.count(to)) return {};
    Route route;
    for (const RoadConnectionPoint* point = to; point; point = point == from ? nullptr : previous[point])
        route.push_back(point->screen_position);
    std::reverse(route.begin(), route.end());
    return route;
}

// Drops any walk under way without calling its callback. Until the caller adds keys, the person
// counts as standing still.
void CityHuman::start_walk(std::function<void()> callback) {
    end_callback = std::move(callback);
    keys.clear();
    elapsed = 0.0f;
    total = 0.0f;
}

void CityHuman::walk_random_route(std::function<void()> callback, const RoadConnectionPoint* from,
                                  const RoadConnectionPoint* to) {
    start_walk(std::move(callback));
    std::vector<Route> routes = collect_routes(from, to);
    Route route;
    if (!routes.empty())
        route = routes[static_cast<size_t>(system_tools::random_int()) % routes.size()];
    else if (from != to)
        route = shortest_route(from, to); // the bounded search found nothing on a large network
    // With no keys, update returns at once, so the callback is stored but not called for this
    // walk.
    if (route.empty()) return;
    float time = 0.0f;
    keys.push_back({0.0f, route[0].x, route[0].y});
    for (size_t i = 1; i < route.size(); ++i) {
        // At speed 10 the points (0, 0), (30, 40) and (30, 90) get the times 0, 5 and 10. A later
        // change of speed does not alter these keys.
        time += distance(route[i - 1], route[i]) / speed;
        keys.push_back({time, route[i].x, route[i].y});
    }
    total = time;
}

bool CityHuman::advance(float dt, Vector2f& p, Vector2f& q, Vector2f& at) {
    if (keys.empty()) return false;
    elapsed += dt;
    if (elapsed >= total) {
        set_position({keys.back().x, keys.back().y});
        // The walk is cleared before the callback runs; clearing it afterwards would wipe out a
        // walk the callback had just started.
        keys.clear();
        elapsed = 0.0f;
        total = 0.0f;
        if (end_callback) {
            // The callback may replace end_callback by starting a walk; running a copy keeps the
            // function alive until it returns.
            const std::function<void()> callback = end_callback;
            callback();
        }
        return false;
    }
    // Finds the last key not later than elapsed. With keys at 0, 5 and 10 and elapsed 7, that is
    // the key at 5, and t is 0.4 of the way to the next.
    size_t i = keys.size() - 1;
    while (i > 0 && keys[i].time > elapsed) --i;
    const Key& from = keys[i];
    const Key& next = keys[std::min(i + 1, keys.size() - 1)];
    p = {from.x, from.y};
    q = {next.x, next.y};
    const float span = next.time - from.time;
    const float t = span > 0.0f ? (elapsed - from.time) / span : 0.0f;
    at = p + (q - p) * t;
    return true;
}

// No fade: a walker steps out of one door and in at another whole; caught
// half see-through he read as a grey ghost standing in the street.
void CityHuman::update(float dt) {
    if (keys.empty()) return;
    Vector2f p, q, at;
    if (advance(dt, p, q, at)) {
        // A step from (10, 10) to (4, 15) goes left and down, so it picks 2. No change along an
        // axis counts as right or down.
        const bool right = q.x - p.x >= 0.0f;
        const bool down = q.y - p.y >= 0.0f;
        const int wanted = right ? (down ? 0 : 1) : (down ? 2 : 3);
        // The turn comes before the move because set_position places only the current
        // orientation's layers.
        if (wanted != orientation) set_orientation(wanted);
        set_position(at);
    }
}

// When no orientation has a picture, the result may lie past the end of the list, so it must be
// checked against the size before use, as current does.
size_t CityHuman::drawn_orientation(int index) const {
    const size_t wanted = index < 0 ? 0 : static_cast<size_t>(index);
    if (wanted < orientations.size() && orientations[wanted].diffuse) return wanted;
    for (size_t i = orientations.size(); i-- > 0;)
        if (orientations[i].diffuse) return i;
    return wanted;
}

const CityHuman::Orientation* CityHuman::current() const {
    const size_t i = drawn_orientation(orientation);
    return i < orientations.size() ? &orientations[i] : nullptr;
}

void CityHuman::set_orientation(int index) {
    pending = true;
    const Orientation* old = current();
    // The frame time passes to the new picture, so the stride goes on instead of restarting at
    // each turn.
    const float time = old && old->diffuse ? old->diffuse->elapsed : 0.0f;
    orientation = index;
    const Orientation* now = current();
    if (!now || !now->diffuse) return;
    now->diffuse->elapsed = time;
    if (const auto& fade = now->diffuse->animation_instance) {
        if (fade->animation) fade->time = fade->animation->marker_time("default_end");
        fade->apply_at(fade->time);
    }
}

void CityHuman::set_position(const Vector2f& point) {
    const Orientation* now = current();
    if (!now) return;
    if (now->diffuse) now->diffuse->set_position(box_max_, box_min_, point);
    if (now->shadow) now->shadow->set_position(box_max_, box_min_, point);
}

void CityHuman::add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent) {
    if (const Orientation* now = current()) {
        if (container && now->diffuse) container->add_item(now->diffuse);
        if (shadow_parent && now->shadow) shadow_parent->add_child(now->shadow);
    }
    pending = false;
}

void CityHuman::remove_from_containers(ZOrderingControlsContainer* container) {
    // The orientation may have changed since the layers were added, so removing just the current
    // picture could leave the old one behind.
    for (const Orientation& entry : orientations)
        if (container && entry.diffuse) container->remove_item(entry.diffuse);
    const Orientation* now = current();
    if (!now || !now->shadow) return;
    for (const Orientation& entry : orientations)
        if (entry.shadow) user_interface::BaseControl::detach_from_parent(entry.shadow.get());
}

void CityHuman::play_all(bool forward) {
    for (const Orientation& entry : orientations) {
        for (const auto& layer : {entry.diffuse, entry.shadow}) {
            const auto fade = attach_city_fade(layer);
            if (!fade) continue;
            // Playing backward has to start from the end marker, so the time is set before the
            // fade is played.
            if (!forward && fade->animation) fade->time = fade->animation->marker_time("default_end");
            play_fade(layer.get(), forward);
            fade->apply_at(fade->time);
        }
    }
}

void CityHuman::appear() {
    shown = true;
    play_all(true);
}

void CityHuman::disappear() {
    // Once this is cleared, CityTrader::update does not start the fade-out again on the following
    // frames.
    shown = false;
    play_all(false);
}

// A trader sorts by its feet, as a walker does: a depth box stretched across
// the road reached under the houses beside it and drew the trader on their roofs.
CityTrader::CityTrader(user_interface::UserInterfaceContext* context_) : CityHuman(context_, false) { speed = 50.0f; }

// Traffic to the right keeps 5 units below the line and traffic to the left 5 above, whichever way
// a and b are given. For a (0, 0) and b (100, 0), one trader goes from (100, -5) to (0, -5), the
// other from (0, 5) to (100, 5). A one-way road is walked from b to a.
void CityTrader::walk_trade_road(std::function<void()> callback, const Vector2f& a, const Vector2f& b, bool both_ways) {
    start_walk(std::move(callback));
    const float duration = distance(a, b) / speed;
    const float lane = a.x - b.x > 0.0f ? 5.0f : -5.0f;
    const bool odd = (system_tools::random_int() & 1) != 0;
    const Vector2f shift(0.0f, lane);
    const Vector2f start = odd || !both_ways ? b + shift : a - shift;
    const Vector2f end = odd || !both_ways ? a + shift : b - shift;
    keys.push_back({0.0f, start.x, start.y});
    keys.push_back({duration, end.x, end.y});
    total = duration;
}

void CityTrader::update(float dt) {
    if (keys.empty()) return;
    Vector2f p, q, at;
    if (advance(dt, p, q, at)) {
        // Traders use just two pictures, 1 for right and 0 for left. Unlike set_orientation, this
        // turn leaves the fade's time alone.
        const int wanted = q.x - p.x >= 0.0f ? 1 : 0;
        if (wanted != orientation) {
            const Orientation* old = current();
            const float time = old && old->diffuse ? old->diffuse->elapsed : 0.0f;
            orientation = wanted;
            pending = true;
            if (const Orientation* now = current())
                if (now->diffuse) now->diffuse->elapsed = time;
        }
        set_position(at);
    }
    // At speed 50 the fade covers the last 15 units. If the walk has just ended with no new one,
    // both times are zero, so a trader still shown fades now.
    if (shown && total - elapsed < kFadeTime) disappear();
}

} // namespace cells_game
} // namespace kx
