/*
 * Computes vertex layouts from a packed format word: one bit per component, then eight three-bit
 * coordinate counts from bit 10. The size is the offset just past the components plus four bytes
 * per coordinate, so sizes and offsets rest on the same component order.
 */
#include "kx/graphics/vertex_format.h"

namespace kx {
namespace graphics {

uint32_t vertex_component_size(uint32_t component) {
    switch (component) {
    case kPosition:
        return 12;
    case kPackedPosition:
        return 8;
    case kNormal:
    case kTangent:
    case kBinormal:
    case kDiffuse:
    case kBlendWeights:
    case kBlendIndices:
        return 4;
    default:
        return 0;
    }
}

uint32_t vertex_format_coordinate_count(VertexFormat format, uint32_t set) {
    if (set >= 8) return 0;
    // Field k starts at bit 10 + 3k; only bit 31 of the last field fits.
    const uint64_t wide = format;
    return static_cast<uint32_t>((wide >> (10 + 3 * set)) & 7);
}

// A position, a diffuse colour and one set of two coordinates give 12 + 4 + 4 * 2 = 24 bytes.
uint32_t vertex_format_size(VertexFormat format) {
    uint32_t size = vertex_format_offset(format, kTextureCoordinates);
    for (uint32_t set = 0; set < 8; ++set) size += 4 * vertex_format_coordinate_count(format, set);
    return size;
}

uint32_t vertex_format_offset(VertexFormat format, uint32_t component) {
    uint32_t offset = 0;
    // The second bound ends the walk at the last component bit when the argument lies above it.
    for (uint32_t bit = 1; bit < component && bit <= kBlendIndices; bit <<= 1) {
        if (format & bit) offset += vertex_component_size(bit);
    }
    return offset;
}

uint32_t vertex_format_texture_set_count(VertexFormat format) {
    uint32_t count = 0;
    while (count < 8 && vertex_format_coordinate_count(format, count) != 0) ++count;
    return count;
}

} // namespace graphics
} // namespace kx
