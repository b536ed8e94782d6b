#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/system_tools/type_id.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface
namespace xml_parser {
class XMLNode;
} // namespace xml_parser
namespace base_game {
class BaseScreenControl;
} // namespace base_game

namespace cells_game {

class BuildingDescription;
class CityItemLayer;
class RoadConnectionPoint;
struct BuildingState;
class ZOrderingControlsContainer;

// The picture of a placed building on the isometric city: a depth-sorted
// picture layer, an optional shadow layer and looping particle effects.
class Building {
    KX_DECLARE_TYPE_ID();

public:
    Building(user_interface::UserInterfaceContext* context, std::shared_ptr<BuildingDescription> description,
             std::shared_ptr<BuildingState> state);
    virtual ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    virtual int32_t type_id() const;

    void rebuild();
    void set_level_and_orientation(int32_t level, int32_t orientation);
    void set_cell(int32_t x, int32_t y);
    void set_screen_position(const mathematics::Vector2f& point);
    void add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent);
    void remove_from_containers(ZOrderingControlsContainer* container);
    mathematics::Vector2f resource_position() const;
    // The highest row any frame of the picture draws between the columns left
    // and right (units of the layer's parent); none when it draws nothing there.
    std::optional<float> drawn_top(float left, float right) const;
    // The lowest row it draws there, as far down as its lowest frame reaches.
    std::optional<float> drawn_foot(float left, float right) const;
    // A "building_tooltip" holder on the picture, its tooltip in the owner's
    // tooltips layer; replaces an earlier one. Defined with the city dialogs.
    void attach_tooltip(base_game::BaseScreenControl* owner);

    // The picture name of an orientation and level: "o_l", the orientation's parity with "ex".
    static std::string picture_name(int32_t orientation, int32_t level, bool parity_only);

    user_interface::UserInterfaceContext* context;
    std::shared_ptr<BuildingState> state;
    std::shared_ptr<BuildingDescription> description;
    std::shared_ptr<xml_parser::XMLNode> description_node;
    std::shared_ptr<CityItemLayer> diffuse_layer;
    std::shared_ptr<CityItemLayer> shadow_layer;
    mathematics::Vector2f resource_offset;
    // The road points at the building's doors; the city screen fills them.
    std::vector<std::shared_ptr<RoadConnectionPoint>> entrances;

private:
    std::optional<float> drawn_edge(float left, float right, bool top) const;
};

} // namespace cells_game
} // namespace kx
