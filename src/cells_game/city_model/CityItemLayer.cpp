/*
 * Creates the city's picture layers from named frame lists and places them at a ground point with
 * their depth box.
 */
#include "cells_game/city_model/CityItemLayer.h"

#include "cells_game/screen_kit/frame_list_resources.h"
#include "kx/xml_parser/XMLFile.h"

namespace kx {
namespace cells_game {

CityItemLayer::CityItemLayer(const std::string& name, user_interface::UserInterfaceContext* context)
    : BaseZOrderedControl(context, name) {}

std::shared_ptr<CityItemLayer> CityItemLayer::from_frame_list(const std::string& name,
                                                              user_interface::UserInterfaceContext* context) {
    auto layer = std::make_shared<CityItemLayer>(name, context);
    // The result is ignored: a name without a document still yields a layer, just with nothing
    // loaded into it.
    load_frame_list(*layer, name);
    return layer;
}

void CityItemLayer::set_position(const mathematics::Vector2f& max, const mathematics::Vector2f& min,
                                 const mathematics::Vector2f& point) {
    // The anchor is worked out afresh from the bare point, so the offset does not add up over
    // repeated calls.
    anchor = point + layer_offset;
    box_max = max;
    box_min = min;
    place_at_anchor();
}

bool load_frame_list(FrameListControl& control, const std::string& name) {
    const std::shared_ptr<xml_parser::XMLFile> document = get_frame_list_xml(name);
    if (!document) return false;
    control.load(*document);
    return true;
}

} // namespace cells_game
} // namespace kx
