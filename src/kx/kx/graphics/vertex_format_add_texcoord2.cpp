#include "kx/graphics/vertex_format_add_texcoord2.h"

#include <cstdint>

namespace kx {
namespace graphics {

VertexFormat vertex_format_add_texcoord2(VertexFormat format) {
    for (uint32_t set = 0; set < 8; ++set) {
        const uint32_t shift = 10 + 3 * set;
        // The last field has only its lowest bit inside the word.
        const uint64_t field = (uint64_t(format) >> shift) & 0x7u;
        if (field == 0) {
            return static_cast<VertexFormat>((uint64_t(format) | (uint64_t(2) << shift)) & 0xFFFFFFFFu);
        }
    }
    return format;
}

} // namespace graphics
} // namespace kx
