#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace kx {
namespace image {

// A picture as the decoders give it: 8-bit RGBA, top row first.
struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Each decoder answers false for a damaged, truncated, unsupported or
// oversized picture; the libraries' errors never leave them otherwise.
bool decode_png(std::istream& stream, DecodedPicture& picture);
bool decode_jpeg(std::istream& stream, DecodedPicture& picture);

// Rows are written from the last to the first, so row 0 ends up at the bottom.
bool encode_png(std::ostream& stream, int32_t width, int32_t height, uint8_t depth, const uint8_t* pixels);
bool encode_bmp(std::ostream& stream, int32_t width, int32_t height, uint8_t depth, const uint8_t* pixels);

} // namespace image
} // namespace kx
