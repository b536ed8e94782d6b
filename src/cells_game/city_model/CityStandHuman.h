#pragma once

#include "kx/mathematics/Vector2.h"

#include <memory>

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
class ZOrderingControlsContainer;

// A picture layer with its "city_human" fade, from a "diffuse_layer" or
// "shadow_layer" element; nothing for an absent element.
std::shared_ptr<CityItemLayer> make_faded_layer(const xml_parser::XMLNode* element,
                                                user_interface::UserInterfaceContext* context);

// A person standing beside a building, fading in and out; left out of the
// drawing while a building in front covers its feet.
class CityStandHuman {
public:
    // An orientation beyond the description's children gives a person without layers, never active.
    CityStandHuman(user_interface::UserInterfaceContext* context, int orientation,
                   const xml_parser::XMLNode& description, const mathematics::Vector2f& point);
    ~CityStandHuman();
    CityStandHuman(const CityStandHuman&) = delete;
    CityStandHuman& operator=(const CityStandHuman&) = delete;

    // The description's layer ("diffuse_layer" or "shadow_layer") for the orientation, placed
    // as a person standing at the point shows it; nothing for an absent one.
    static std::shared_ptr<CityItemLayer> placed_layer(user_interface::UserInterfaceContext* context, int orientation,
                                                       const xml_parser::XMLNode& description,
                                                       const mathematics::Vector2f& point, const char* layer);

    void add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent);
    void remove_from_containers(ZOrderingControlsContainer* container);
    void show();
    void hide();

    user_interface::UserInterfaceContext* context;
    bool active = false;
    std::shared_ptr<CityItemLayer> diffuse_layer;
    std::shared_ptr<CityItemLayer> shadow_layer;
};

// A story character the city scenario shows, hides and moves.
class ScenarioCharacter {
public:
    explicit ScenarioCharacter(user_interface::UserInterfaceContext* context) : context(context) {}
    ~ScenarioCharacter();
    ScenarioCharacter(const ScenarioCharacter&) = delete;
    ScenarioCharacter& operator=(const ScenarioCharacter&) = delete;

    void load(const xml_parser::XMLNode& element);
    void add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent);
    void remove_from_containers(ZOrderingControlsContainer* container);
    void set_position(const mathematics::Vector2f& point);
    // The point last given to set_position; the origin before any.
    mathematics::Vector2f position() const;
    void show();
    void hide();

    user_interface::UserInterfaceContext* context;
    std::shared_ptr<CityItemLayer> diffuse_layer;
    std::shared_ptr<CityItemLayer> shadow_layer;
    mathematics::Vector2f box_min;
    mathematics::Vector2f box_max;
};

} // namespace cells_game
} // namespace kx
