#pragma once

#include "support/fuzz_support.h"

#include "kx/Exception.h"
#include "kx/image/Image.h"

namespace kx_fuzz {

// A picture as the texture loader reads it: decoded whole, or the engine
// error with the image left as it was.
inline void load_picture(const uint8_t* data, size_t size, kx::image::ImageType type) {
    auto stream = stream_of(data, size);
    kx::image::Image image;
    try {
        image.load(*stream, type);
    } catch (const kx::Exception&) {
        KX_FUZZ_CHECK(image.width() == 0 && image.pixels().empty());
        return;
    }
    KX_FUZZ_CHECK(image.pixels().size() == size_t(image.width()) * size_t(image.height()) * image.depth());
}

} // namespace kx_fuzz
