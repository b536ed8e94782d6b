/*
 * Holds pixels in memory and moves them to and from picture files, leaving the formats to the
 * codec functions. Loading checks the type, decodes into a temporary DecodedPicture and touches
 * the image only after that has succeeded; load takes over the whole buffer, load_alpha just one
 * channel. Refused types, mismatched sizes and failed decoding end in KX_THROW_UNREACHABLE,
 * whereas a failed write in save marks the stream as bad and returns 0.
 */
#include "kx/image/Image.h"

#include "kx/Exception.h"
#include "kx/image/image_codecs.h"
#include "kx/resource_manager/stream_length.h"

#include <algorithm>

namespace kx {
namespace image {

namespace {

DecodedPicture decode(std::istream& stream, ImageType type) {
    DecodedPicture picture;
    bool decoded = false;
    if (type == ImageType::Png) {
        decoded = decode_png(stream, picture);
    } else if (type == ImageType::Jpeg) {
        decoded = decode_jpeg(stream, picture);
    }
    if (!decoded) {
        KX_THROW_UNREACHABLE("void Image::load");
    }
    return picture;
}

void require_readable(ImageType type) {
    if (type != ImageType::Png && type != ImageType::Jpeg) {
        KX_THROW_UNREACHABLE("void Image::load");
    }
}

} // namespace

Image::Image(const mathematics::Vector2l& size) { reset(size.x, size.y, 4); }

void Image::reset(int32_t width, int32_t height, uint8_t depth) {
    // Clamped before the conversion to size_t, where -1 would turn into a huge count.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    depth_ = depth;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * depth_, 0);
}

void Image::set_pixel(int32_t column, int32_t row, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) {
        return;
    }
    // Byte offset of the pixel: in a picture 10 wide of depth 3, column 2 of row 1 starts at (1 *
    // 10 + 2) * 3 = 36.
    const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column)) * depth_;
    switch (depth_) {
    case 4:
        pixels_[at + 3] = alpha;
        [[fallthrough]];
    case 3:
        pixels_[at] = red;
        pixels_[at + 1] = green;
        pixels_[at + 2] = blue;
        break;
    case 1:
        pixels_[at] = alpha;
        break;
    default:
        break;
    }
}

void Image::load(std::istream& stream, ImageType type) {
    require_readable(type);
    DecodedPicture picture = decode(stream, type);
    width_ = picture.width;
    height_ = picture.height;
    depth_ = 4;
    pixels_.swap(picture.rgba);
}

void Image::load_alpha(std::istream& stream, ImageType type) {
    require_readable(type);
    DecodedPicture picture = decode(stream, type);
    // The loop below uses the same offsets in both buffers, so size and depth must agree before it
    // starts. A decoded pixel of 80, 80, 80, 255 sets alpha to 80.
    if (picture.width != width_ || picture.height != height_ || depth_ != 4) {
        KX_THROW_UNREACHABLE("void Image::load");
    }
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    for (size_t i = 0; i < count; ++i) {
        pixels_[i * 4 + 3] = picture.rgba[i * 4];
    }
}

uint32_t Image::save(std::ostream& stream, ImageType type) const {
    bool written = false;
    if (type == ImageType::Png) {
        // Called for its check alone: a depth other than 1, 3 or 4 throws here, before anything is
        // written.
        byte_depth_to_png_color_type(depth_);
        written = encode_png(stream, width_, height_, depth_, pixels_.data());
    } else if (type == ImageType::Bmp && (depth_ == 3 || depth_ == 4)) {
        written = encode_bmp(stream, width_, height_, depth_, pixels_.data());
    } else {
        KX_THROW_UNREACHABLE("void Image::load");
    }
    if (!written) {
        stream.setstate(std::ios::badbit);
        return 0;
    }
    return resource_manager::stream_length(stream);
}

int byte_depth_to_png_color_type(uint8_t depth) {
    switch (depth) {
    case 1: return 0;
    case 3: return 2;
    case 4: return 6;
    default: KX_THROW_UNREACHABLE("UInt byte_depth_to_png_color_type");
    }
}

} // namespace image
} // namespace kx
