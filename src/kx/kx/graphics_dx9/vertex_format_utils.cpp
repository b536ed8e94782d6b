/*
 * Turns a vertex format's bit mask into the element list of a Direct3D 9 vertex declaration.
 * Components come first in a fixed table order, then one element for each texture coordinate set,
 * then the end marker. Offsets come from the shared format helpers, so the order of the elements
 * has no bearing on the memory layout.
 */
#include "kx/graphics_dx9/vertex_format_utils.h"

#include "kx/Exception.h"
#include "kx/graphics/vertex_format.h"

namespace kx {
namespace graphics_dx9 {

namespace d3d = platform::direct3d9;

uint8_t vertex_format_component_usage(uint32_t component) {
    switch (component) {
    // Both kinds of position share one usage; the element type, kFloat3 or kShort4N, tells them
    // apart.
    case graphics::kPosition:
    case graphics::kPackedPosition:
        return d3d::declaration_usage::kPosition;
    case graphics::kNormal:
        return d3d::declaration_usage::kNormal;
    case graphics::kTangent:
        return d3d::declaration_usage::kTangent;
    case graphics::kBinormal:
        return d3d::declaration_usage::kBinormal;
    case graphics::kDiffuse:
        return d3d::declaration_usage::kColor;
    case graphics::kBlendWeights:
        return d3d::declaration_usage::kBlendWeight;
    case graphics::kBlendIndices:
        return d3d::declaration_usage::kBlendIndices;
    default:
        throw make_unreachable(
            "vertex_format_utils", 94,
            "D3DDECLUSAGE vertex_format_component_usage(const graphics::VertexFormatComponents component)");
    }
}

std::vector<d3d::VertexElement> vertex_declaration_elements(graphics::VertexFormat format) {
    struct Component {
        uint32_t bit;
        uint8_t type;
    };
    // The order of the elements, which is not the order in memory.
    static const Component kOrder[] = {
        {graphics::kPosition, d3d::declaration_type::kFloat3},
        {graphics::kPackedPosition, d3d::declaration_type::kShort4N},
        {graphics::kNormal, d3d::declaration_type::kUByte4N},
        {graphics::kBinormal, d3d::declaration_type::kUByte4N},
        {graphics::kTangent, d3d::declaration_type::kUByte4N},
        {graphics::kBlendWeights, d3d::declaration_type::kUByte4N},
        {graphics::kBlendIndices, d3d::declaration_type::kUByte4},
        {graphics::kDiffuse, d3d::declaration_type::kColor},
    };
    std::vector<d3d::VertexElement> elements;
    for (const Component& c : kOrder) {
        if (!(format & c.bit)) continue;
        d3d::VertexElement e;
        // The offset is looked up by component bit rather than summed in this loop, because the
        // table does not follow memory order.
        e.offset = static_cast<uint16_t>(graphics::vertex_format_offset(format, c.bit));
        e.type = c.type;
        e.usage = vertex_format_component_usage(c.bit);
        elements.push_back(e);
    }
    uint32_t offset = graphics::vertex_format_offset(format, graphics::kTextureCoordinates);
    const uint32_t sets = graphics::vertex_format_texture_set_count(format);
    for (uint32_t k = 0; k < sets; ++k) {
        d3d::VertexElement e;
        e.offset = static_cast<uint16_t>(offset);
        e.type = d3d::declaration_type::kShort2;
        e.usage = d3d::declaration_usage::kTextureCoordinate;
        // All sets share one usage, so the index is what tells set 0 from set 1.
        e.usage_index = static_cast<uint8_t>(k);
        elements.push_back(e);
        // Sets lie one after another at two bytes a coordinate: if the first starts at 20 and has
        // two coordinates, the next starts at 24.
        offset += 2 * graphics::vertex_format_coordinate_count(format, k);
    }
    // Direct3D reads elements up to this marker, so it is added even when no component matched.
    elements.push_back(d3d::kDeclarationEnd);
    return elements;
}

} // namespace graphics_dx9
} // namespace kx
