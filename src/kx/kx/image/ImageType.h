#pragma once

#include <cstdint>

namespace kx {
namespace image {

// The kind of a picture file. TGA is recognised by name only; BMP is written only.
enum class ImageType : int32_t {
    Png = 0,
    Jpeg = 1,
    Tga = 2,
    Bmp = 3,
};

} // namespace image
} // namespace kx
