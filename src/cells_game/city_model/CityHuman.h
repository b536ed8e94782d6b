#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kx {
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class CityItemLayer;
class RoadConnectionPoint;
class ZOrderingControlsContainer;

// A walker of the city: follows a random route over the road graph from one
// building's door to another's and turns to its direction of travel.
class CityHuman {
public:
    struct Key {
        float time = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Orientation {
        std::shared_ptr<CityItemLayer> diffuse;
        std::shared_ptr<CityItemLayer> shadow;
    };
    using Route = std::vector<mathematics::Vector2f>;

    // The search ends after this many routes or points entered and draws among what it found.
    static constexpr size_t kMaxRoutes = 64;
    static constexpr size_t kMaxPointsEntered = 10000;
    // A trader fades out this long before the end of its road.
    static constexpr float kFadeTime = 0.3f;
    // Half the side of a person's depth box, in units along the grid axes. A
    // point would let the sort take a person beside a building's corner for
    // clear of it while the person's picture, wider than a point, overlaps it.
    // The sort shrinks both boxes by 3 units: the building's side corner then
    // lies about 6 px inside its picture, so the box, after its own shrink,
    // spans the figure (24 px) and those 6 px besides (a walker just behind a
    // house's side corner was drawn over the house's wall).
    static constexpr float kFeetHalfBox = 12.0f;

    explicit CityHuman(user_interface::UserInterfaceContext* context);
    ~CityHuman();
    CityHuman(const CityHuman&) = delete;
    CityHuman& operator=(const CityHuman&) = delete;

    void load_description(const xml_parser::XMLNode& element);
    void walk_random_route(std::function<void()> end_callback, const RoadConnectionPoint* from,
                           const RoadConnectionPoint* to);
    void update(float dt);
    void add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent);
    void remove_from_containers(ZOrderingControlsContainer* container);
    void appear();
    void disappear();
    void set_position(const mathematics::Vector2f& point);
    void set_orientation(int index);

    // Every simple route (no screen position twice), in the order a depth-first search finds them, within the bounds.
    static std::vector<Route> collect_routes(const RoadConnectionPoint* from, const RoadConnectionPoint* to);
    // The shortest route by screen distance; empty when the points are not connected.
    static Route shortest_route(const RoadConnectionPoint* from, const RoadConnectionPoint* to);

    // The orientation whose layers are drawn for an index: the last with layers when it has none.
    size_t drawn_orientation(int index) const;
    const Orientation* current() const;

    user_interface::UserInterfaceContext* context;
    float elapsed = 0.0f;
    float total = 0.0f;
    std::vector<Key> keys;
    float speed = 40.0f;
    std::function<void()> end_callback;
    mathematics::Vector2f jitter;
    bool shown = false;
    std::vector<Orientation> orientations;
    int orientation = 0;
    bool pending = true;

protected:
    // Traders stand in the middle of their lane: no jitter is drawn.
    CityHuman(user_interface::UserInterfaceContext* context, bool draw_jitter);
    void start_walk(std::function<void()> callback);
    // Advances the walk; false when there is none. Gives the segment's ends.
    bool advance(float dt, mathematics::Vector2f& p, mathematics::Vector2f& q, mathematics::Vector2f& at);
    void play_all(bool forward);
    mathematics::Vector2f box_min_{-kFeetHalfBox, -kFeetHalfBox};
    mathematics::Vector2f box_max_{kFeetHalfBox, kFeetHalfBox};
};

// A trader walking a straight trade road, keeping to the lane of its direction.
class CityTrader : public CityHuman {
public:
    explicit CityTrader(user_interface::UserInterfaceContext* context);

    void walk_trade_road(std::function<void()> end_callback, const mathematics::Vector2f& a,
                         const mathematics::Vector2f& b, bool both_ways);
    void update(float dt);
};

} // namespace cells_game
} // namespace kx
