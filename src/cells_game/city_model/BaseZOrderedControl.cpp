/*
 * Places a frame-list picture at its anchor plus its picture offset; set both before calling
 * place_at_anchor, which stores no link to them.
 */
#include "cells_game/city_model/BaseZOrderedControl.h"

namespace kx {
namespace cells_game {

BaseZOrderedControl::BaseZOrderedControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : FrameListControl(context, name) {}

BaseZOrderedControl::~BaseZOrderedControl() = default;

void BaseZOrderedControl::place_at_anchor() { set_position(anchor + picture_offset); }

} // namespace cells_game
} // namespace kx
