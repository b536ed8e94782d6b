#pragma once

#include "kx/image/ImageType.h"

#include <string>

namespace kx {
namespace image {

// From the name's last three characters, case-sensitively: "png", "jpg" or
// "tga"; anything else is an engine error, a name under three characters
// std::out_of_range.
ImageType image_type(const std::string& file_name);

} // namespace image
} // namespace kx
