#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface
namespace cells_game {
class BirdsControl;
class Building;
class City;
class CityHuman;
class CityParticle;
class CityStandHuman;
class CityTrader;
class CloudsControl;
class Road;
class RoadConnectionPoint;
class ZOrderingControlsContainer;
} // namespace cells_game
} // namespace kx

namespace city_demo {

constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr int32_t kWalkers = 30;
constexpr uint32_t kSeed = 23;
constexpr float kStep = 1.0f / 30.0f;

// Lays the demo city: the new-game city, or (full) that city with a road
// lattice around its centre and every kind placed where it fits.
void fill_city(kx::cells_game::City& city, bool full);

// The city's scenery drawn as the city screen draws it, in a 1024 x 768 view
// centred on the city: ground, road tiles, shadows, the depth-sorted items,
// birds and clouds, with walkers on the roads, traders, stand people and a firework.
class CityScene {
public:
    // The seed sets where the walkers go (and every other random choice of the scene).
    CityScene(kx::user_interface::UserInterfaceContext* context, const kx::cells_game::City& city,
              uint32_t seed = kSeed);
    ~CityScene();
    CityScene(const CityScene&) = delete;
    CityScene& operator=(const CityScene&) = delete;

    // One step of every moving thing; walkers at a route's end take another.
    void update(float dt);
    // Moves the view by a number of screen units (the scroll of the city screen).
    void scroll(const kx::mathematics::Vector2f& by);

    std::shared_ptr<kx::user_interface::BaseControl> root;    // the view
    std::shared_ptr<kx::user_interface::BaseControl> world;   // scrolled by the view
    std::shared_ptr<kx::user_interface::BaseControl> ground;
    std::shared_ptr<kx::user_interface::BaseControl> roads;
    std::shared_ptr<kx::user_interface::BaseControl> shadows;
    std::shared_ptr<kx::cells_game::ZOrderingControlsContainer> depth;
    std::shared_ptr<kx::cells_game::BirdsControl> birds;
    std::shared_ptr<kx::cells_game::CloudsControl> clouds;

    std::vector<std::shared_ptr<kx::cells_game::RoadConnectionPoint>> points;
    std::vector<std::unique_ptr<kx::cells_game::Road>> road_graph;
    std::vector<std::unique_ptr<kx::cells_game::Building>> buildings;
    std::vector<std::unique_ptr<kx::cells_game::CityHuman>> walkers;
    std::vector<std::unique_ptr<kx::cells_game::CityTrader>> traders;
    std::vector<std::unique_ptr<kx::cells_game::CityStandHuman>> stand_people;
    std::unique_ptr<kx::cells_game::CityParticle> firework;

private:
    void plan(kx::cells_game::CityHuman& walker, size_t from);
    kx::user_interface::UserInterfaceContext* context_;
    kx::mathematics::Vector2f offset_;
    std::vector<std::pair<kx::mathematics::Vector2f, kx::mathematics::Vector2f>> trade_lanes_;
};

} // namespace city_demo
