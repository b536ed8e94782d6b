#pragma once

#include "kx/image/ImageType.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace kx {
namespace image {

// A decoded picture: rows of width × depth bytes with no gap, channels red,
// green, blue, alpha (depth 4), red, green, blue (depth 3) or one (depth 1).
// Readers store the top row first; the writers take row 0 as the bottom row,
// so pictures the system draws itself are kept bottom row first.
// Shared between the game program and the graphics plug-ins.
class Image {
public:
    // The largest picture a reader accepts, in pixels per side and in bytes.
    static constexpr int32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 28;

    Image() = default;
    // Depth 4, every byte 0; negative sizes count as 0.
    explicit Image(const mathematics::Vector2l& size);
    virtual ~Image() = default;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint8_t depth() const { return depth_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Any depth from 1 to 4, every byte 0.
    void reset(int32_t width, int32_t height, uint8_t depth);

    // Depth 4 takes all four bytes, depth 3 the first three, depth 1 the
    // alpha byte only. A pixel outside the picture is not written.
    void set_pixel(int32_t column, int32_t row, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

    // Replaces the picture by the decoded PNG or JPEG, always 8-bit RGBA
    // (grey becomes equal red, green and blue). A damaged or oversized
    // picture throws the engine error and leaves the image unchanged.
    void load(std::istream& stream, ImageType type);
    // Copies the first channel of a picture of this image's size into the alpha bytes.
    void load_alpha(std::istream& stream, ImageType type);
    // Writes PNG (depth 1, 3 or 4) or BMP (depth 3 or 4) and returns the
    // stream's length afterwards; 0 when writing failed (the stream is then
    // in a failed state). Other types or depths are an engine error.
    uint32_t save(std::ostream& stream, ImageType type) const;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
    uint8_t depth_ = 4;
};

// The PNG colour type of a depth: 1 grey (0), 3 colour (2), 4 colour with alpha (6).
int byte_depth_to_png_color_type(uint8_t depth);

} // namespace image
} // namespace kx
