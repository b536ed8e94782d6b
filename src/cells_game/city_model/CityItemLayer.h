#pragma once

#include "cells_game/city_model/BaseZOrderedControl.h"

#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// The layer every city view draws through (one for a picture, one for its shadow).
class CityItemLayer : public BaseZOrderedControl {
public:
    CityItemLayer(const std::string& name, user_interface::UserInterfaceContext* context);

    // A layer loaded from the frame list of that name (no frames when it is missing).
    static std::shared_ptr<CityItemLayer> from_frame_list(const std::string& name,
                                                          user_interface::UserInterfaceContext* context);

    // Anchor = point + layer offset; stores the box; then place_at_anchor.
    void set_position(const mathematics::Vector2f& box_max, const mathematics::Vector2f& box_min,
                      const mathematics::Vector2f& point);
    using BaseZOrderedControl::set_position;

    mathematics::Vector2f layer_offset;
};

// Loads the frame list of that name into the control; false when there is none.
bool load_frame_list(FrameListControl& control, const std::string& name);

} // namespace cells_game
} // namespace kx
