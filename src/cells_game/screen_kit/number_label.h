#pragma once

#include "kx/image/Color4.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace cells_game {

class NumericTextControl;

// Turns a scene panel into a number: the panel shows and loses its picture,
// and a "text" child in "Lithos Pro" of the panel's size shows the value at once.
std::shared_ptr<NumericTextControl> attach_number_label(user_interface::BaseControl& panel, int32_t pixel_size,
                                                        bool numeric_only, uint8_t alignment,
                                                        const image::Color4f& colour, int32_t value);

// A move preview's count reads over the cell it lands on only on a plate of
// its own: the plate of the scene (by default "preview_count"), centred on the
// point, is added to the holder (before the count, so it is drawn beneath),
// the scene's other layers kept where they lie around it.
void add_preview_count_plate(user_interface::BaseControl& holder, const mathematics::Vector2f& centre,
                             const std::string& scene = "preview_count");

// Where a move preview's count stands for the cell it lands on: beside the
// cell, to its right, so that the cell (which a tutorial page may point at)
// stays in view under the pointer.
mathematics::Vector2f preview_count_centre(const mathematics::Vector2f& cell);

} // namespace cells_game
} // namespace kx
