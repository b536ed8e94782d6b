// Links: kx_core
// Sources: src/kx/kx/graphics_dx/dds_format.cpp
// A DDS texture file as the Direct3D 9 texture reads it: the header, then
// every row of every level copied out of the file.
#include "support/fuzz_support.h"

#include "kx/graphics_dx/dds_format.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kx::graphics_dx::DdsImage image;
    if (!kx::graphics_dx::parse_dds(data, size, kx::graphics_dx::kDx9DdsFormats, image)) return 0;
    KX_FUZZ_CHECK(!image.levels.empty() && image.width > 0 && image.height > 0);
    std::vector<uint8_t> row;
    for (const auto& level : image.levels) {
        KX_FUZZ_CHECK(level.row_bytes > 0 && level.row_count > 0);
        KX_FUZZ_CHECK(level.offset <= size &&
                      uint64_t(level.row_bytes) * level.row_count <= size - level.offset);
        row.resize(level.row_bytes);
        const uint8_t* from = data + level.offset;
        for (uint32_t r = 0; r < level.row_count; ++r, from += level.row_bytes) {
            if (level.row_bytes != 0) std::memcpy(row.data(), from, level.row_bytes);
        }
    }
    return 0;
}
