// Links: kx_image
// A PNG picture as the texture loader reads it.
#include "support/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kx_fuzz::load_picture(data, size, kx::image::ImageType::Png);
    return 0;
}
