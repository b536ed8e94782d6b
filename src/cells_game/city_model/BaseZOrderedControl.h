#pragma once

#include "cells_game/screen_kit/FrameListControl.h"
#include "kx/mathematics/Vector2.h"

#include <string>

namespace kx {
namespace cells_game {

// A frame-list picture that takes part in the city's depth order: an anchor on
// the screen and a box on the ground plane, in units along the two grid axes
// measured from the anchor.
class BaseZOrderedControl : public FrameListControl {
public:
    BaseZOrderedControl(user_interface::UserInterfaceContext* context, const std::string& name);
    ~BaseZOrderedControl() override;

    // Position (not rounded) = anchor + picture offset.
    void place_at_anchor();

    mathematics::Vector2f anchor;
    mathematics::Vector2f picture_offset;
    mathematics::Vector2f box_min;
    mathematics::Vector2f box_max;
    // A person is left out while a picture drawn over it covers its feet (the
    // anchor): shown from the waist up over a roof's edge, a walker on the
    // road behind a house reads as one standing on the roof.
    bool hidden_when_feet_covered = false;
};

} // namespace cells_game
} // namespace kx
