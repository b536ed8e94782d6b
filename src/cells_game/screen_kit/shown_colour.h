#pragma once

#include "kx/image/Color4.h"

namespace kx {
namespace cells_game {

// The game names colours by the red, green and blue they show; the devices
// take a colour's floats as blue, green, red, alpha.
inline image::Color4f shown_colour(float red, float green, float blue, float alpha) {
    return image::Color4f(blue, green, red, alpha);
}

} // namespace cells_game
} // namespace kx
