#pragma once

#include "kx/graphics/BasePrimitive.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/graphics_types.h"
#include "kx/graphics/vertex_format_add_texcoord2.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace kx {
namespace graphics {

// Position, diffuse colour and one pair of texture coordinates: 0x821.
inline VertexFormat ui_vertex_format() { return vertex_format_add_texcoord2(kPosition | kDiffuse); }

// Geometry kept in memory and drawn from there every frame; nothing lives on
// the device, so device loss does not concern it.
template <typename Vertex>
class DynamicPrimitive : public BasePrimitive {
    KX_DECLARE_TYPE_ID();

public:
    // Indices are 16-bit: a larger store is drawn in parts of this many
    // vertices. Quads never straddle a part, and builders that go beyond one
    // part index each quad relative to the start of its part.
    static constexpr uint32_t kPartVertices = 65532;

    explicit DynamicPrimitive(GraphicsDevice* device) : BasePrimitive(device) {}

    int32_t type_id() const override { return s_type_id; }

    void draw() override {
        GraphicsDevice* d = device();
        if (!d) return;
        const VertexFormat format = ui_vertex_format();
        const uint32_t vertex_count = static_cast<uint32_t>(vertices.size());
        const void* vertex_data = vertices.empty() ? nullptr : vertices.data();
        if (indices.empty()) {
            d->draw_primitive(PrimitiveType::TriangleList, vertex_count / 3, vertex_data, format);
            return;
        }
        if (vertex_count <= kPartVertices) {
            d->draw_indexed_primitive(PrimitiveType::TriangleList, static_cast<uint32_t>(indices.size()) / 3,
                                      vertex_count, indices.data(), vertex_data, format);
            return;
        }
        // Six indices for every four vertices of a part.
        for (uint32_t first = 0; first < vertex_count; first += kPartVertices) {
            const uint32_t count = std::min(kPartVertices, vertex_count - first);
            const size_t first_index = size_t(first) / 4 * 6;
            if (first_index >= indices.size()) break;
            const size_t index_count = std::min(indices.size() - first_index, size_t(count) / 4 * 6);
            d->draw_indexed_primitive(PrimitiveType::TriangleList, static_cast<uint32_t>(index_count / 3), count,
                                      indices.data() + first_index, &vertices[first], format);
        }
    }

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

template <typename Vertex>
const int32_t DynamicPrimitive<Vertex>::s_type_id =
    ::kx::system_tools::type_id_of(typeid(typename DynamicPrimitive<Vertex>::TypeIdDummy).name());

} // namespace graphics
} // namespace kx
