/*
 * Chooses the picture type from the name's ending alone; the dot is not checked, so "xpng" counts
 * as Png.
 */
#include "kx/image/image_utils.h"

#include "kx/Exception.h"

namespace kx {
namespace image {

ImageType image_type(const std::string& file_name) {
    // For a shorter name the unsigned subtraction wraps round, so substr throws.
    const std::string ending = file_name.substr(file_name.size() - 3);
    if (ending == "png") {
        return ImageType::Png;
    }
    if (ending == "jpg") {
        return ImageType::Jpeg;
    }
    if (ending == "tga") {
        return ImageType::Tga;
    }
    KX_THROW_UNREACHABLE("const ImageType image_type");
}

} // namespace image
} // namespace kx
