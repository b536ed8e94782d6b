#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game
namespace user_interface {
class UserInterfaceContext;
} // namespace user_interface
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class Building;
class BuildingDescription;
class City;
class CityHuman;
class CityMap;
class CityStandHuman;
class CityTrader;
class Road;
class RoadConnectionPoint;
class ZOrderingControlsContainer;
struct BuildingState;

// The roads, buildings and people of a city stored in a game snapshot, drawn
// into layers its host makes. The kinds of buildings and people, the walker
// limit and the market come from the live city, which is only read.
class SavedCityLayout {
public:
    using Cell = mathematics::Vector2l;
    using Point = std::shared_ptr<RoadConnectionPoint>;
    // Called for each building read, before its view is made.
    using BuildingHook = std::function<void(const BuildingState&, const BuildingDescription&)>;

    // Longest list of roads, trade roads or buildings read from a snapshot.
    static constexpr size_t kMaxEntries = 3600;

    SavedCityLayout(user_interface::UserInterfaceContext* context, const City* city,
                    std::shared_ptr<xml_parser::XMLNode> saved_city);
    ~SavedCityLayout();
    SavedCityLayout(const SavedCityLayout&) = delete;
    SavedCityLayout& operator=(const SavedCityLayout&) = delete;

    // The four steps in their order, on the layers set by the host.
    void build();
    void load_roads();
    void place_road_tiles();
    void load_buildings();
    void place_standing_people();

    Point road_point_at(const Cell& cell) const;
    // Clipped to the grid.
    void mark_road_cells(const Cell& a, const Cell& b);
    bool has_saved_building(const std::string& name) const;
    void spawn_random_walker();
    void spawn_walker(size_t kind);
    void spawn_trader();
    void update_people(float dt);

    user_interface::UserInterfaceContext* context;
    const City* city;
    std::shared_ptr<xml_parser::XMLNode> saved_city;
    std::shared_ptr<CityMap> grid;
    std::shared_ptr<base_game::AnimatedControl> road_layer;
    std::shared_ptr<base_game::AnimatedControl> shadow_layer;
    std::shared_ptr<ZOrderingControlsContainer> depth_layer;
    std::shared_ptr<base_game::LayeredControls> road_tiles;
    std::vector<std::shared_ptr<CityHuman>> walkers;
    std::vector<std::shared_ptr<CityStandHuman>> standing_people;
    std::vector<std::shared_ptr<CityTrader>> traders;
    float walker_timer = 0.0f;
    float trader_timer = 0.0f;
    std::vector<std::shared_ptr<Building>> buildings;
    std::vector<Point> entrances;
    std::vector<std::shared_ptr<Road>> roads;
    std::vector<std::shared_ptr<Road>> trade_roads;
    BuildingHook on_building;
};

} // namespace cells_game
} // namespace kx
